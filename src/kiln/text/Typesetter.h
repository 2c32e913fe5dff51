#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/text/FontSet.h"
#include "kiln/text/Format.h"
#include "kiln/text/ScreenText.h"

#include <cstdint>
#include <vector>

namespace Kiln {
class RichString;
}

namespace Kiln::Text {

// One character being typeset: its code, its resolved format and its advance in that format's
// font (0 when the format has no font).
struct Character {
    uint16_t code = 0;
    const Format* format = nullptr; // resolved; owned by the layout in progress
    const FontEx* font = nullptr;   // null: not drawn
    int32_t advance = 0;
};

// A run of non-space characters, a run of spaces, a run of line ends, or one CJK ideograph.
struct Word {
    std::vector<Character> characters;
    int32_t width = 0;  // advances − kerning between neighbours + letter spacing per character
    int32_t height = 0; // tallest glyph
    bool whiteSpace = false;
    bool lineBreak = false; // carriage returns and line feeds only
};

struct Line {
    std::vector<Word> words;
    int32_t width = 0;  // sum of the word widths
    int32_t height = 0; // tallest word
};

// Breaks styled text into words and lines inside a box and places every character as a glyph
// quad. The first run's format is the root: later runs inherit what they do not set from it,
// and it decides the white-space handling. Lines break at spaces; a word wider than the box that
// starts a line is split at the last character that fits (at least one per line); a wider word
// after others moves to a new line whole. Each line is aligned by its last word's alignment.
// Characters past the box's right edge are not placed (except a line's first); with a box
// height, lines stop once the space left is below one pixel.
//
// Main thread only.
class Typesetter : public RefCounter {
public:
    // `fonts` is the set that formats without a set of their own use; it may be empty.
    explicit Typesetter(SmartPtr<FontSet> fonts);
    ~Typesetter() override = default;

    // The quads of `text` laid out in a box `boxWidth` wide; `boxHeight` 0 means no limit.
    std::vector<GlyphQuad> Layout(const RichString& text, int32_t boxWidth, int32_t boxHeight) const;

    const SmartPtr<FontSet>& GetFontSet() const { return fonts; }

private:
    SmartPtr<FontSet> fonts;
};

} // namespace Kiln::Text
