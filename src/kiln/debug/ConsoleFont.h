#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Surface.h"

#include <vector>

namespace Kiln::ConsoleFont {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kFirstCharacter = 32;
inline constexpr int kGlyphCount = 96; // the characters 32 to 127
// Drawn for a character outside 32 to 126 (a tab aside): the box of character 127.
inline constexpr int kUnknownGlyph = 95;

// The console's font: the 96 glyphs side by side in one 768 × 7 picture, white on black, built
// from the glyph table compiled into the program. Null without a graphics device.
SmartPtr<Surface> Make();
// The disk activity icon, a 14 × 14 picture compiled into the program.
SmartPtr<Surface> MakeDiskIcon();

// The X PixMap text of the font (header, two colours, seven rows), as Make hands it to the
// picture decoder.
std::vector<NarrowString> FontXpm();

// The glyph index of a byte of text (a tab has none: the caller advances by two cells).
inline int GlyphOf(unsigned char character) {
    if (character < kFirstCharacter || character > 127) {
        return kUnknownGlyph;
    }
    return character - kFirstCharacter;
}

} // namespace Kiln::ConsoleFont
