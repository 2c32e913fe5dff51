/*
 * Implements the tag factories and the tokens they make. Each fixed-tag factory accepts only its
 * exact tag text, the colour factory parses "[c=name]" against its list, and the word factory
 * accepts anything. Applying a token either switches a LayoutState field or appends to the last
 * paragraph, creating that paragraph on first need. Words capture the state in force at that
 * moment.
 */
#include "textformat/Tokens.h"

#include "textformat/LayoutState.h"

namespace Echowood::TextFormat {

namespace {

template <class T>
Kiln::SmartPtr<IToken> TokenFor(const Kiln::WideString& text, const char16_t* tag) {
    // Matching is exact: "[B]" or "[b ]" yields null, which leaves that text as plain text.
    return text == tag ? Kiln::SmartPtr<IToken>(new T()) : nullptr;
}

// The last paragraph, made first when there is none.
Paragraph& LastParagraph(Paragraphs& paragraphs) {
    // The paragraph is created lazily, so words before any "[p]" land in a first paragraph, and a
    // text starting with "[p]" gets no empty paragraph before it.
    if (paragraphs.empty()) {
        paragraphs.push_back(Kiln::MakeShared<Paragraph>());
    }
    return *paragraphs.back();
}

void AddWord(const LayoutState& state, Paragraphs& paragraphs, const Kiln::WideString& text, bool separator,
             bool lineBreak) {
    // The Word is built from the state as it is now, so a later "[b]" or "[c=...]" does not
    // restyle it.
    LastParagraph(paragraphs).words.push_back(Kiln::MakeShared<Word>(text, state, separator, lineBreak));
}

} // namespace

Kiln::SmartPtr<IToken> FactoryBold::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenBold>(text, u"[b]");
}
Kiln::SmartPtr<IToken> FactoryUnBold::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenUnBold>(text, u"[/b]");
}
Kiln::SmartPtr<IToken> FactoryItalic::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenItalic>(text, u"[i]");
}
Kiln::SmartPtr<IToken> FactoryUnItalic::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenUnItalic>(text, u"[/i]");
}
Kiln::SmartPtr<IToken> FactoryUnColor::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenUnColor>(text, u"[/c]");
}
Kiln::SmartPtr<IToken> FactoryParagraph::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenParagraph>(text, u"[p]");
}
Kiln::SmartPtr<IToken> FactoryIndent::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenIndent>(text, u"[pre]");
}
Kiln::SmartPtr<IToken> FactoryBreakLine::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenBreakLine>(text, u"[br]");
}
Kiln::SmartPtr<IToken> FactorySpace::CreateToken(const Kiln::WideString& text) const {
    return TokenFor<TokenSpace>(text, u" ");
}

FactoryColor::FactoryColor(std::vector<NamedColour> colourList) : colours(std::move(colourList)) {}

Kiln::SmartPtr<IToken> FactoryColor::CreateToken(const Kiln::WideString& text) const {
    const Kiln::WideString prefix = u"[c=";
    // At least one character must follow the prefix, so the name length computed below is never
    // negative; "[c=]" passes with an empty name.
    if (text.size() < prefix.size() + 1 || text.compare(0, prefix.size(), prefix) != 0 ||
        text.back() != u']') {
        return nullptr;
    }
    // For "[c=amber]" (9 characters) this is substr(3, 5), which gives "amber"; the first list
    // entry with that name wins.
    const Kiln::WideString name = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    for (const NamedColour& entry : colours) {
        if (entry.name == name) {
            return Kiln::SmartPtr<IToken>(new TokenColor(entry.colour));
        }
    }
    return nullptr;
}

Kiln::SmartPtr<IToken> FactoryWord::CreateToken(const Kiln::WideString& text) const {
    return Kiln::SmartPtr<IToken>(new TokenWord(text));
}

void TokenBold::Apply(LayoutState& state, Paragraphs& /*paragraphs*/) const {
    state.bold = true;
}
void TokenUnBold::Apply(LayoutState& state, Paragraphs& /*paragraphs*/) const {
    state.bold = false;
}
void TokenItalic::Apply(LayoutState& state, Paragraphs& /*paragraphs*/) const {
    state.italic = true;
}
void TokenUnItalic::Apply(LayoutState& state, Paragraphs& /*paragraphs*/) const {
    state.italic = false;
}
void TokenColor::Apply(LayoutState& state, Paragraphs& /*paragraphs*/) const {
    // Only red, green and blue are taken; alpha is set opaque.
    state.colour = {colour.r, colour.g, colour.b, 255};
}
void TokenUnColor::Apply(LayoutState& state, Paragraphs& /*paragraphs*/) const {
    // The colour returns to the state's default, not to a colour set by an earlier "[c=...]", so
    // colour tags do not nest.
    state.colour = state.defaultColour;
}
void TokenParagraph::Apply(LayoutState& /*state*/, Paragraphs& paragraphs) const {
    paragraphs.push_back(Kiln::MakeShared<Paragraph>());
}
void TokenIndent::Apply(LayoutState& /*state*/, Paragraphs& paragraphs) const {
    // "[pre]" marks whichever paragraph is last when it is applied, so it belongs after the "[p]"
    // it is meant for.
    LastParagraph(paragraphs).indented = true;
}
void TokenBreakLine::Apply(LayoutState& state, Paragraphs& paragraphs) const {
    // The break is an empty word flagged as both separator and line break.
    AddWord(state, paragraphs, Kiln::WideString(), true, true);
}
void TokenSpace::Apply(LayoutState& state, Paragraphs& paragraphs) const {
    // Authors write "[p] Text": a space before a paragraph's first word would push it right.
    if (paragraphs.empty() || paragraphs.back()->words.empty()) {
        return;
    }
    AddWord(state, paragraphs, u" ", true, false);
}
void TokenWord::Apply(LayoutState& state, Paragraphs& paragraphs) const {
    // A word is not a separator, so "a" and "c" around "[b]" in "a[b]c" form one unit and are
    // never put on different lines.
    AddWord(state, paragraphs, text, false, false);
}

} // namespace Echowood::TextFormat
