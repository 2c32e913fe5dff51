#include "ListenerText.h"

#include <cctype>

namespace {

// The length of the markup tag at `at`, or 0; `breaks` tells whether it starts a new line.
size_t TagLength(const std::string& text, size_t at, bool& breaks) {
    breaks = false;
    for (const char* tag : {"[b]", "[/b]", "[i]", "[/i]", "[/c]", "[pre]", "[p]", "[br]"}) {
        const std::string name(tag);
        if (text.compare(at, name.size(), name) == 0) {
            breaks = name == "[p]" || name == "[br]";
            return name.size();
        }
    }
    // A colour: "[c=" and a name of letters, digits and underscores.
    if (text.compare(at, 3, "[c=") == 0) {
        size_t end = at + 3;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
            ++end;
        }
        if (end > at + 3 && end < text.size() && text[end] == ']') {
            return end + 1 - at;
        }
    }
    return 0;
}

} // namespace

std::string ListenerText(const std::string& text) {
    std::string result;
    bool space = false; // a space is owed before the next word on this line
    for (size_t i = 0; i < text.size();) {
        bool breaks = false;
        if (const size_t length = text[i] == '[' ? TagLength(text, i, breaks) : 0; length > 0) {
            if (breaks && !result.empty() && result.back() != '\n') {
                result += '\n';
                space = false;
            }
            i += length;
            continue;
        }
        const char c = text[i++];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !result.empty() && result.back() != '\n';
            continue;
        }
        if (space) {
            result += ' ';
            space = false;
        }
        result += c;
    }
    while (!result.empty() && result.back() == '\n') {
        result.pop_back();
    }
    return result;
}
