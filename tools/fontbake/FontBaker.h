#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace FontBake {

// One glyph cell in the font picture: every cell is as high as the line and as wide as the advance,
// because the engine's fonts use the cell width as the advance and need one height for all glyphs.
struct Glyph {
    uint16_t code = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Options {
    std::string fontPath;
    int pixelSize = 16;
    bool oblique = false;
    int maxPictureWidth = 512;
};

// Renders a TrueType font into a greyscale glyph picture (drawn tinted, as an alpha-only picture)
// and a description of glyph cells and kerning pairs.
class FontBaker {
public:
    explicit FontBaker(Options options);

    // Renders the given codes; codes the font lacks are skipped. Returns false with a message in
    // Error() when the font cannot be opened.
    bool Bake(const std::vector<uint16_t>& codes);

    // Writes NAME.png and NAME.xml; false when a file cannot be written.
    bool Write(const std::string& basePath) const;

    const std::string& Error() const { return error; }
    const std::vector<Glyph>& Glyphs() const { return glyphs; }
    const std::map<std::pair<uint16_t, uint16_t>, int>& Kerning() const { return kerning; }

private:
    bool WritePicture(const std::string& path) const;
    bool WriteDescription(const std::string& path) const;

    Options options;
    std::string error;
    std::vector<Glyph> glyphs;
    std::map<std::pair<uint16_t, uint16_t>, int>
        kerning;                 // (left, right) -> pixels the right glyph moves left
    std::vector<uint8_t> pixels; // greyscale coverage, pictureWidth x pictureHeight
    int pictureWidth = 0;
    int pictureHeight = 0;
};

} // namespace FontBake
