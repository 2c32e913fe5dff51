#pragma once

#include "textformat/Tokens.h"

#include <string>
#include <vector>

// What the checker reads in an author's text files, apart from what they name: the encoding of
// any text or XML file, and the bracket markup of dialog texts.
namespace StoryLint {

struct TextProblem {
    int line = 0; // 1-based
    std::string message;
};

// The first byte of `bytes` that is not part of well-formed UTF-8, as "not UTF-8 (byte 0xE9;
// saved as Latin-1?)" at its line; line 0 when the whole text is UTF-8 (a leading byte-order
// mark included).
TextProblem FindNonUtf8(const std::string& bytes);

// The markup of a dialog text (UTF-8) as the game's own tokenizer reads it: a tag that is not
// one of the game's (an unknown tag, or a colour that `colours` lacks), a closing tag that closes
// nothing and a tag left open at the end of the text, each at its line. When `coloursKnown` is
// false every "[c=name]" is taken as valid.
std::vector<TextProblem> FindMarkupProblems(const std::string& text,
                                            const std::vector<Echowood::TextFormat::NamedColour>& colours,
                                            bool coloursKnown);

} // namespace StoryLint
