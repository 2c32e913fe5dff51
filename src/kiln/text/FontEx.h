#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/core/WeakRefCounter.h"
#include "kiln/graphics/Surface.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace Kiln {

class Xml;

// Where a glyph stands in its font's picture, in pixels. The width is also the advance.
struct Glyph {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The part of the cell that has coverage, relative to the cell: only that is drawn. The
    // whole cell unless the picture's pixels were read (an alpha-only PNG); empty for a blank
    // glyph such as the space.
    int32_t inkX = 0;
    int32_t inkY = 0;
    int32_t inkWidth = 0;
    int32_t inkHeight = 0;
};

// A bitmap font: a picture that holds every glyph (the PNG of the same name beside the
// description, as fontbake writes them) and an XML description of glyph cells and kerning pairs:
//
//   <font>                                       root element, any name
//     <characters>
//       <char code="65" x="0" y="0" width="14" height="24" />   "%u" kept as 16 bits; "%i"
//     </characters>
//     <kerning>
//       <pair left="65" right="86" distance="3" />   pixels the right glyph moves left
//     </kerning>
//   </font>
//
// All glyphs of a font have one height, the font's line height. Reading is forgiving but never
// trusts the file: glyphs are read in order until the first one that is incomplete, has a
// negative or oversized cell, or changes the height; each such stop is one "FONT ERROR" log line,
// and the glyphs before it stay. Kerning pairs are read the same way, at most kMaxKerningPairs.
// Once the picture is known, glyphs whose cell does not lie inside it are dropped (one line), so
// a laid-out quad never reaches outside its picture. A font without glyphs measures 0 and draws
// nothing.
//
// Main thread only.
class FontEx : public RefCounter, public WeakRefCounter {
public:
    // Limits of a sound description. No font of the game comes near them; they keep sums of
    // advances and kerning far from overflow and a hostile file from taking the memory.
    static constexpr int32_t kMaxCoordinate = 1 << 15; // of a glyph cell's corner
    static constexpr int32_t kMaxGlyphSize = 4096;     // of a cell's width and height
    static constexpr int32_t kMaxKerning = 4096;       // of a pair's distance, either way
    static constexpr size_t kMaxKerningPairs = 1 << 16;

    // Reads the description at the virtual `descriptionPath` and loads the picture at
    // `picturePath` through the image cache. Neither failure stops construction (see above).
    FontEx(const NarrowString& descriptionPath, const NarrowString& picturePath);
    // A font from description bytes in memory and a picture (which may be null); `name` is what
    // the log calls it.
    FontEx(const char* description, size_t size, SmartPtr<Surface> picture, const NarrowString& name);
    ~FontEx() override = default;

    // The glyph of `code`; when absent, the glyph of U+FFFD; when that is absent too, the glyph
    // with the smallest code. Null only for a font without glyphs.
    const Glyph* GetGlyph(uint16_t code) const;
    // Whether the font has a glyph of its own for `code`.
    bool HasGlyph(uint16_t code) const { return glyphs.count(code) != 0; }
    // Pixels by which `right` moves left after `left`; 0 for a pair that is not listed.
    int32_t GetKerning(uint16_t left, uint16_t right) const;
    // The height of every glyph; 0 for a font without glyphs.
    int32_t GetLineHeight() const;
    // The sum over the characters of advance minus the kerning with the one before.
    int32_t MeasureWidth(const WideString& text) const;

    // True when the font has glyphs and a picture to draw them from.
    bool IsUsable() const { return !glyphs.empty() && picture; }
    const SmartPtr<Surface>& GetPicture() const { return picture; }
    size_t GlyphCount() const { return glyphs.size(); }
    size_t KerningCount() const { return kerning.size(); }

private:
    void ReadDescription(const Xml& document, const NarrowString& name);
    void DropGlyphsOutsidePicture(const NarrowString& name);
    // Narrows each glyph's ink to its covered pixels when `picturePath` is an alpha-only PNG of
    // the picture's size: text then blends only the pixels that show.
    void FindInk(const NarrowString& picturePath);

    std::map<uint16_t, Glyph> glyphs;
    std::map<std::pair<uint16_t, uint16_t>, int32_t> kerning; // (left, right) → distance
    SmartPtr<Surface> picture;                                // null when it could not be loaded
};

} // namespace Kiln
