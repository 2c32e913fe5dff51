/*
 * Turns bracket-marked text into tokens and applies them to a layout state and a paragraph list.
 * The constructor builds one owned factory per tag kind and maps each exact tag string to it, with
 * every colour tag sharing one factory. Tokenize scans the text one character at a time against
 * those tags, and Format runs the resulting tokens in order, so each style switch affects only the
 * words after it.
 */
#include "textformat/Registry.h"

#include "textformat/LayoutState.h"

namespace Echowood::TextFormat {

Registry::Registry(std::vector<NamedColour> colours) {
    // Ownership stays in factories; the tag map keeps the raw pointer returned here.
    auto add = [this](std::unique_ptr<IFactoryToken> factory) {
        factories.push_back(std::move(factory));
        return factories.back().get();
    };
    Register(u"[b]", add(std::make_unique<FactoryBold>()));
    Register(u"[br]", add(std::make_unique<FactoryBreakLine>()));
    IFactoryToken* colourFactory = add(std::make_unique<FactoryColor>(colours));
    for (const NamedColour& colour : colours) {
        // Two colours with one name give a single tag, and the shared factory answers with the
        // first listed colour of that name.
        Register(u"[c=" + colour.name + u"]", colourFactory);
    }
    Register(u"[i]", add(std::make_unique<FactoryItalic>()));
    Register(u"[/b]", add(std::make_unique<FactoryUnBold>()));
    Register(u"[/c]", add(std::make_unique<FactoryUnColor>()));
    Register(u"[/i]", add(std::make_unique<FactoryUnItalic>()));
    Register(u"[p]", add(std::make_unique<FactoryParagraph>()));
    Register(u"[pre]", add(std::make_unique<FactoryIndent>()));
    Register(u" ", add(std::make_unique<FactorySpace>()));
}

void Registry::Register(const Kiln::WideString& tag, IFactoryToken* factory) {
    tags.emplace(tag, factory); // a tag already present keeps its first factory
}

const IFactoryToken* Registry::Find(const Kiln::WideString& tag) const {
    auto found = tags.find(tag);
    return found == tags.end() ? nullptr : found->second;
}

bool Registry::StartsAnyTag(char16_t c) const {
    for (const auto& factory : factories) {
        if (factory->StartsWith(c)) {
            return true;
        }
    }
    return false;
}

std::vector<Kiln::SmartPtr<IToken>> Registry::Tokenize(const Kiln::WideString& text) const {
    std::vector<Kiln::SmartPtr<IToken>> tokens;
    auto emitBuffer = [&](const Kiln::WideString& buffer) {
        Kiln::SmartPtr<IToken> token;
        if (const IFactoryToken* factory = Find(buffer)) {
            token = factory->CreateToken(buffer);
        }
        tokens.push_back(token ? token : wordFactory.CreateToken(buffer));
    };
    Kiln::WideString buffer;
    for (char16_t c : text) {
        // A '[' or a space closes whatever is pending. For "a[b]c", the '[' emits "a" as a word,
        // then "[b" grows to "[b]", which matches and clears, and "c" is emitted at the end.
        if (!buffer.empty() && StartsAnyTag(c)) {
            emitBuffer(buffer);
            buffer.clear();
        }
        buffer.push_back(c);
        // The buffer is matched after every character, so a tag is taken the moment it is
        // complete. A space matches at once and so is always a token of its own.
        if (const IFactoryToken* factory = Find(buffer)) {
            if (Kiln::SmartPtr<IToken> token = factory->CreateToken(buffer)) {
                tokens.push_back(token);
                buffer.clear();
            }
        }
    }
    if (!buffer.empty()) {
        emitBuffer(buffer);
    }
    // This gives the caller at least one token, so Format always yields a paragraph.
    if (tokens.empty()) {
        tokens.push_back(wordFactory.CreateToken(Kiln::WideString()));
    }
    return tokens;
}

void Registry::Format(const Kiln::WideString& text, LayoutState& state, Paragraphs& paragraphs) const {
    for (const Kiln::SmartPtr<IToken>& token : Tokenize(text)) {
        token->Apply(state, paragraphs);
    }
}

} // namespace Echowood::TextFormat
