/*
 * Builds test fonts from glyph widths. Description writes the XML character and kerning
 * description that FontEx parses, and MakeFont pairs it with a blank picture so layout can run
 * without a drawing context.
 */
#include "FontFixture.h"

namespace TextTest {

std::string Description(const std::vector<GlyphSpec>& glyphs, int height,
                        const std::vector<PairSpec>& pairs) {
    std::string text = "<font><characters>";
    int x = 0;
    // Cells sit side by side in one row, each starting where the last ended, so {' ', 5} then
    // {'A', 10} gives x 0 and x 5. Font16's total of 527 stays inside the 1024-wide picture.
    for (const GlyphSpec& glyph : glyphs) {
        text += "<char code='" + std::to_string(glyph.code) + "' x='" + std::to_string(x) +
                "' y='0' width='" + std::to_string(glyph.width) + "' height='" + std::to_string(height) +
                "'/>";
        x += glyph.width;
    }
    text += "</characters><kerning>";
    // Each pair becomes one pair element; an empty list still writes an empty kerning element.
    for (const PairSpec& pair : pairs) {
        text += "<pair left='" + std::to_string(pair.left) + "' right='" + std::to_string(pair.right) +
                "' distance='" + std::to_string(pair.distance) + "'/>";
    }
    return text + "</kerning></font>";
}

Kiln::SmartPtr<Kiln::FontEx> MakeFont(const std::vector<GlyphSpec>& glyphs, int height,
                                      const std::vector<PairSpec>& pairs) {
    const std::string text = Description(glyphs, height, pairs);
    return Kiln::MakeShared<Kiln::FontEx>(text.data(), text.size(), Kiln::MakeShared<BlankPicture>(1024, 64),
                                          "test font");
}

} // namespace TextTest
