#include "LintText.h"

#include "kiln/core/String.h"
#include "textformat/Registry.h"

#include <cstdio>

namespace StoryLint {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when it is not one.
size_t Utf8Length(const std::string& bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (size_t i = at + 2; i < at + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The closing tag of an opening token, or null.
const char* ClosingOf(const Echowood::TextFormat::IToken* token) {
    using namespace Echowood::TextFormat;
    if (dynamic_cast<const TokenBold*>(token)) {
        return "[/b]";
    }
    if (dynamic_cast<const TokenItalic*>(token)) {
        return "[/i]";
    }
    if (dynamic_cast<const TokenColor*>(token)) {
        return "[/c]";
    }
    return nullptr;
}

// The tag that a closing token closes, or null.
const char* ClosedBy(const Echowood::TextFormat::IToken* token) {
    using namespace Echowood::TextFormat;
    if (dynamic_cast<const TokenUnBold*>(token)) {
        return "[/b]";
    }
    if (dynamic_cast<const TokenUnItalic*>(token)) {
        return "[/i]";
    }
    if (dynamic_cast<const TokenUnColor*>(token)) {
        return "[/c]";
    }
    return nullptr;
}

struct OpenTag {
    std::string tag;     // as written
    std::string closing; // what closes it
    int line;
    bool shown = false; // an unknown colour: shown as text, so never open in the game
};

} // namespace

TextProblem FindNonUtf8(const std::string& bytes) {
    int line = 1;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = Utf8Length(bytes, at);
        if (length == 0) {
            const unsigned char byte = static_cast<unsigned char>(bytes[at]);
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            // A file that starts with FF FE or FE FF is UTF-16; any other stray byte is most
            // often a letter of a one-byte Western encoding.
            const bool utf16 = at == 0 && bytes.size() > 1 &&
                               ((byte == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) ||
                                (byte == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF));
            return {line, std::string("not UTF-8 (byte ") + hex +
                              (utf16 ? "; saved as UTF-16?)" : "; saved as Latin-1?)")};
        }
        line += bytes[at] == '\n' ? 1 : 0;
        at += length;
    }
    return {};
}

std::vector<TextProblem> FindMarkupProblems(const std::string& text,
                                            const std::vector<Echowood::TextFormat::NamedColour>& colours,
                                            bool coloursKnown) {
    const Echowood::TextFormat::Registry registry(colours);
    std::vector<TextProblem> problems;
    std::vector<OpenTag> open;
    int line = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++line;
        const Kiln::WideString wide = Kiln::Utf8ToWide(text.substr(start, end - start));
        start = end + 1;
        for (const Kiln::SmartPtr<Echowood::TextFormat::IToken>& token : registry.Tokenize(wide)) {
            if (const char* closing = ClosingOf(token.Get())) {
                open.push_back({closing == std::string("[/b]")   ? "[b]"
                                : closing == std::string("[/i]") ? "[i]"
                                                                 : "[c=...]",
                                closing, line});
                continue;
            }
            if (const char* closing = ClosedBy(token.Get())) {
                // A closing tag closes the latest tag of its kind that is open.
                bool closed = false;
                for (size_t i = open.size(); i-- > 0;) {
                    if (open[i].closing == closing) {
                        open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                        closed = true;
                        break;
                    }
                }
                if (!closed) {
                    problems.push_back({line, std::string(closing) + " closes nothing"});
                }
                continue;
            }
            const auto* word = dynamic_cast<const Echowood::TextFormat::TokenWord*>(token.Get());
            if (word == nullptr || word->Text().empty() || word->Text()[0] != u'[') {
                continue;
            }
            const size_t bracket = word->Text().find(u']');
            if (bracket == Kiln::WideString::npos) {
                continue; // a lone "[" is text
            }
            const std::string tag = Kiln::WideToUtf8(word->Text().substr(0, bracket + 1));
            if (tag.compare(0, 3, "[c=") == 0) {
                // Taken as open either way: its [/c] is no second problem.
                open.push_back({tag, "[/c]", line, coloursKnown});
                if (coloursKnown) {
                    problems.push_back({line, "the colour " + tag.substr(3, tag.size() - 4) +
                                                  " is not in text_format.xml, so " + tag +
                                                  " is shown as text"});
                }
            } else {
                problems.push_back({line, "unknown tag " + tag + " (it is shown as text)"});
            }
        }
    }
    for (const OpenTag& tag : open) {
        if (tag.shown) {
            continue;
        }
        problems.push_back({tag.line, tag.tag + " is left open: no " + tag.closing + " after it"});
    }
    return problems;
}

} // namespace StoryLint

// The checker's own reading of text files.

#include "StoryLint.h"
#include "textformat/TextFormatFile.h"

namespace StoryLint {

void StoryLint::LoadTextColours() {
    // Where the interface is not checked its colour list may be absent: then any colour is taken.
    const std::string path = "res/res/xml/text_format.xml";
    textColoursKnown = Exists(path);
    if (textColoursKnown) {
        textColours = Echowood::TextFormat::TextFormatFile::Read(path).colours;
    }
}

bool StoryLint::CheckEncoding(const std::string& path, const std::string& bytes) {
    const TextProblem problem = FindNonUtf8(bytes);
    if (problem.line > 0) {
        Error({path, problem.line}, problem.message);
    }
    return problem.line == 0;
}

void StoryLint::CheckDialogText(const std::string& path) {
    std::string text;
    if (!Read(path, text)) {
        return;
    }
    if (!CheckEncoding(path, text)) {
        return; // its words are not known
    }
    for (const TextProblem& problem : FindMarkupProblems(text, textColours, textColoursKnown)) {
        Error({path, problem.line}, problem.message);
    }
}

std::string StoryLint::ListNames(const std::set<std::string>& catalogue) const {
    std::string names;
    auto found = listFiles.find(&catalogue);
    for (const std::string& name : found != listFiles.end() ? found->second : std::set<std::string>()) {
        names += (names.empty() ? "" : " or ") + name;
    }
    return names;
}

} // namespace StoryLint
