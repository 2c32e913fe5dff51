/*
 * Builds a bitmap font from an XML description of glyph cells and kerning pairs laid over one
 * picture. Both constructors read the description, then drop glyphs whose cells overrun the
 * picture; the path constructor also decodes the picture's PNG alpha to narrow each glyph to its
 * inked box. Each problem is reported and leaves a partial font instead of failing. Lookups fall
 * back from a missing code to the replacement glyph or another one, and MeasureWidth sums widths
 * less kerning.
 */
#include "kiln/text/FontEx.h"

#include "kiln/core/Log.h"
#include "kiln/image/Image.h"
#include "kiln/image/codec/PixelSink.h"
#include "kiln/image/codec/PngDecoder.h"
#include "kiln/vfs/CachedFile.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"

#include <algorithm>
#include <string>

namespace Kiln {

namespace {

void Report(const NarrowString& message) {
    KilnMsg(("FONT ERROR " + message + "\n").c_str());
}

// A zero line is taken as text that never arrived, so no position is given.
NarrowString Describe(const XmlError& error) {
    if (error.line == 0) {
        return ": cannot be read";
    }
    return ": not a font description (line " + std::to_string(error.line) + ": " + error.reason + ")";
}

// One attribute that must be present and non-empty.
template <class T>
bool Read(const XmlElement& element, const char* name, T& value) {
    return element.HasAttribute(name) && element.GetAttribute(name, value);
}

// Inclusive at both ends: InRange(5, 0, 5) is true.
bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// The Unicode replacement character, GetGlyph's first fallback.
constexpr uint16_t kReplacementCode = 0xFFFD;

} // namespace

FontEx::FontEx(const NarrowString& descriptionPath, const NarrowString& picturePath) {
    XmlError error;
    if (SmartPtr<Xml> document = Xml::Load(descriptionPath, &error)) {
        ReadDescription(*document, descriptionPath);
    } else {
        Report(descriptionPath + Describe(error));
    }
    // Loaded even when the description failed, so a missing picture is still reported.
    picture = Image::Get(picturePath);
    if (!picture) {
        Report(descriptionPath + ": its picture " + picturePath +
               " cannot be loaded, so nothing of it is drawn");
    }
    // Must precede FindInk, which indexes picture pixels by each cell.
    DropGlyphsOutsidePicture(descriptionPath);
    FindInk(picturePath);
}

// No ink search runs here, so each glyph's ink size stays its cell size.
FontEx::FontEx(const char* description, size_t size, SmartPtr<Surface> fontPicture, const NarrowString& name)
    : picture(std::move(fontPicture)) {
    XmlError error;
    if (SmartPtr<Xml> document = Xml::Parse(description, size, &error)) {
        ReadDescription(*document, name);
    } else {
        Report(name + Describe(error));
    }
    DropGlyphsOutsidePicture(name);
}

void FontEx::ReadDescription(const Xml& document, const NarrowString& name) {
    int index = 0;
    // Reading stops at the first bad glyph, keeping those before it; width may be 0 but height
    // must be at least 1.
    for (XmlElement item(XmlElement(document.Root(), "characters"), "char"); item.IsValid();
         item.Next(), ++index) {
        unsigned code = 0;
        Glyph glyph;
        if (!Read(item, "code", code) || !Read(item, "x", glyph.x) || !Read(item, "y", glyph.y) ||
            !Read(item, "width", glyph.width) || !Read(item, "height", glyph.height)) {
            Report(name + ": glyph " + std::to_string(index) +
                   " is incomplete; the glyphs after it are ignored");
            break;
        }
        if (!InRange(glyph.x, 0, kMaxCoordinate) || !InRange(glyph.y, 0, kMaxCoordinate) ||
            !InRange(glyph.width, 0, kMaxGlyphSize) || !InRange(glyph.height, 1, kMaxGlyphSize)) {
            Report(name + ": glyph " + std::to_string(index) +
                   " has a negative or oversized cell; the glyphs after it are ignored");
            break;
        }
        // The first glyph fixes the line height, as every later one must match it; a mismatch
        // returns instead of breaking, so kerning is never read.
        if (!glyphs.empty() && glyph.height != GetLineHeight()) {
            // One height is what makes a line height; kerning of such a file is not trusted.
            Report(name + ": glyph " + std::to_string(index) +
                   " is not as high as the others; the rest of the description is ignored");
            return;
        }
        glyph.inkWidth = glyph.width;
        glyph.inkHeight = glyph.height;
        glyphs.emplace(static_cast<uint16_t>(code), glyph); // a repeated code keeps its first glyph
    }

    index = 0;
    // Pairs likewise stop at the first bad one or once kMaxKerningPairs are stored, the check
    // coming before the insert.
    for (XmlElement item(XmlElement(document.Root(), "kerning"), "pair"); item.IsValid();
         item.Next(), ++index) {
        unsigned left = 0;
        unsigned right = 0;
        int32_t distance = 0;
        if (!Read(item, "left", left) || !Read(item, "right", right) || !Read(item, "distance", distance) ||
            !InRange(distance, -kMaxKerning, kMaxKerning)) {
            Report(name + ": kerning pair " + std::to_string(index) +
                   " is incomplete or out of range; the pairs after it are ignored");
            break;
        }
        if (kerning.size() >= kMaxKerningPairs) {
            Report(name + ": more than " + std::to_string(kMaxKerningPairs) +
                   " kerning pairs; the pairs after them are ignored");
            break;
        }
        kerning.emplace(std::make_pair(static_cast<uint16_t>(left), static_cast<uint16_t>(right)), distance);
    }
}

void FontEx::DropGlyphsOutsidePicture(const NarrowString& name) {
    if (!picture) {
        return;
    }
    const int32_t width = picture->GetWidth();
    const int32_t height = picture->GetHeight();
    size_t dropped = 0;
    // Example: in a 64 x 32 picture a glyph at x 60, 8 wide, ends at 68 > 64 and is dropped; one
    // ending at exactly 64 is kept.
    for (auto it = glyphs.begin(); it != glyphs.end();) {
        const Glyph& glyph = it->second;
        if (glyph.x + glyph.width > width || glyph.y + glyph.height > height) {
            it = glyphs.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped != 0) {
        Report(name + ": " + std::to_string(dropped) + " glyphs lie outside the picture (" +
               std::to_string(width) + " x " + std::to_string(height) + ") and are left out");
    }
}

void FontEx::FindInk(const NarrowString& picturePath) {
    if (!picture || glyphs.empty()) {
        return;
    }
    SmartPtr<CachedFile> file = Vfs::OpenCached(picturePath);
    // The file is decoded again for its raw alpha bytes; any failure here keeps the full cells.
    if (!file || !file->IsOpen() || !Png::HasSignature(file->Data(), static_cast<size_t>(file->Size()))) {
        return;
    }
    PictureBuffer buffer;
    NarrowString error;
    // Only alpha-only pixels of the loaded picture's exact size are used, so cell coordinates
    // address the same pixels.
    if (!Png::Decode(file->Data(), static_cast<size_t>(file->Size()), buffer, error) ||
        buffer.format != PIXEL_ALPHA || buffer.width != picture->GetWidth() ||
        buffer.height != picture->GetHeight()) {
        return; // drawn whole: nothing is lost, only blending time
    }
    for (auto& [code, glyph] : glyphs) {
        // Bounds start past the cell, so right stays -1 only when no pixel in the cell has nonzero
        // alpha.
        int32_t left = glyph.width;
        int32_t right = -1;
        int32_t top = glyph.height;
        int32_t bottom = -1;
        for (int32_t row = 0; row < glyph.height; ++row) {
            // Rows are buffer.width bytes apart, one byte per alpha pixel.
            const uint8_t* pixels = buffer.pixels.data() +
                                    static_cast<size_t>(glyph.y + row) * static_cast<size_t>(buffer.width) +
                                    glyph.x;
            for (int32_t column = 0; column < glyph.width; ++column) {
                if (pixels[column] != 0) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
        }
        // Example: an 8 x 10 cell inked in columns 2 to 5 and rows 1 to 8 gets ink at (2, 1), 4
        // wide and 8 high; a blank cell gets zero size.
        const bool blank = right < 0;
        glyph.inkX = blank ? 0 : left;
        glyph.inkY = blank ? 0 : top;
        glyph.inkWidth = blank ? 0 : right - left + 1;
        glyph.inkHeight = blank ? 0 : bottom - top + 1;
    }
}

// Falls back to the replacement glyph, then to the table's first glyph, so null comes only from an
// empty table.
const Glyph* FontEx::GetGlyph(uint16_t code) const {
    auto found = glyphs.find(code);
    if (found == glyphs.end()) {
        found = glyphs.find(kReplacementCode);
    }
    if (found == glyphs.end()) {
        found = glyphs.begin();
    }
    return found == glyphs.end() ? nullptr : &found->second;
}

int32_t FontEx::GetKerning(uint16_t left, uint16_t right) const {
    auto found = kerning.find(std::make_pair(left, right));
    return found == kerning.end() ? 0 : found->second;
}

// All stored glyphs share one height, so the first one's is the font's.
int32_t FontEx::GetLineHeight() const {
    return glyphs.empty() ? 0 : glyphs.begin()->second.height;
}

int32_t FontEx::MeasureWidth(const WideString& text) const {
    int64_t width = 0; // 64 bits: a long text of wide glyphs must not overflow
    // Starting at 0, the first character is kerned against code 0.
    uint16_t previous = 0;
    for (char16_t unit : text) {
        const uint16_t code = static_cast<uint16_t>(unit);
        const Glyph* glyph = GetGlyph(code);
        if (glyph) {
            // Kerning is subtracted: widths 10 and 8 with a pair distance of 2 measure 10 + 8 - 2
            // = 16.
            width += glyph->width - GetKerning(previous, code);
        }
        previous = code;
    }
    // Clamped to the int32 range rather than wrapped.
    return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

} // namespace Kiln
