/*
 * Bakes a TrueType font into a greyscale glyph picture and a text description of it. Bake loads
 * the face through FreeType, renders each requested code, lays the glyphs out in rows of
 * line-high, advance-wide cells, copies their coverage into pixels and collects kerning for every
 * pair of rendered codes. It fills the glyphs, kerning, pixels and picture-size members, and Write
 * then reads those same members. Write therefore needs a successful Bake first; a failed Bake sets
 * error and returns before the picture is rebuilt.
 */
#include "FontBaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace FontBake {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Rows are packed left to right with one pixel of gap so that filtering never bleeds a neighbour in.
constexpr int kGap = 1;

} // namespace

FontBaker::FontBaker(Options bakeOptions) : options(std::move(bakeOptions)) {}

bool FontBaker::Bake(const std::vector<uint16_t>& codes) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        error = "cannot start the font renderer";
        return false;
    }
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), options.fontPath.c_str(), 0, &rawFace) != 0) {
        error = "cannot open font " + options.fontPath;
        return false;
    }
    // Declared after library, so on every return the face is released before the library.
    FaceHandle face(rawFace);
    // A width of 0 makes FreeType use the height for both dimensions, so pixelSize sets the em
    // height in pixels.
    FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(options.pixelSize));
    if (options.oblique) {
        // A shear of about 12 degrees, as synthetic italics commonly use.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(face.get(), &shear, nullptr);
    }

    // The metrics are 26.6 fixed point, so dividing by 64 gives pixels. Rounding the ascender up
    // and the negative descender down keeps the whole line inside the cell: 11.2 and -3.4 give 12
    // and -4, a line height of 16.
    const int ascender = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    const int descender = static_cast<int>(std::floor(face->size->metrics.descender / 64.0));
    const int lineHeight = ascender - descender;

    struct Rendered {
        uint16_t code;
        int advance;
        int left;
        int top;
        int bitmapWidth;
        int bitmapRows;
        std::vector<uint8_t> coverage;
    };
    std::vector<Rendered> rendered;
    for (uint16_t code : codes) {
        FT_UInt index = FT_Get_Char_Index(face.get(), code);
        // Index 0 is the font's missing-glyph shape. It is skipped for every code except 0xFFFD,
        // which takes that shape when the font has no replacement character of its own.
        if (index == 0 && code != 0xFFFD) {
            continue;
        }
        // A glyph that fails to load or render is left out, so it gets no cell and no kerning
        // pairs.
        if (FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            continue;
        }
        FT_GlyphSlot slot = face->glyph;
        // The advance is rounded from 26.6 and held at 1 or more, so even a zero-width glyph gets
        // a cell.
        Rendered glyph{code,
                       std::max(1, static_cast<int>(std::lround(slot->advance.x / 64.0))),
                       slot->bitmap_left,
                       slot->bitmap_top,
                       static_cast<int>(slot->bitmap.width),
                       static_cast<int>(slot->bitmap.rows),
                       {}};
        glyph.coverage.resize(static_cast<size_t>(glyph.bitmapWidth) * glyph.bitmapRows);
        // Copied row by row because each bitmap row is pitch bytes apart, which can be more than
        // its width.
        for (int row = 0; row < glyph.bitmapRows; ++row) {
            const uint8_t* source = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
            std::copy(source, source + glyph.bitmapWidth,
                      glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.bitmapWidth);
        }
        rendered.push_back(std::move(glyph));
    }
    if (rendered.empty()) {
        error = "the font has none of the requested characters";
        return false;
    }

    // Place the cells in rows.
    glyphs.clear();
    int x = 0;
    int y = 0;
    pictureWidth = 0;
    for (const Rendered& glyph : rendered) {
        // Wraps when the cell would cross maxPictureWidth, unless it is first in its row, so a
        // glyph wider than the limit is still placed. With a limit of 20 and advances of 8, the
        // cells sit at x 0 and 9, the third wraps to x 0 on the next row, and pictureWidth ends at
        // 18.
        if (x + glyph.advance > options.maxPictureWidth && x > 0) {
            x = 0;
            y += lineHeight + kGap;
        }
        glyphs.push_back({glyph.code, x, y, glyph.advance, lineHeight});
        x += glyph.advance + kGap;
        // Includes the gap after each row's last cell.
        pictureWidth = std::max(pictureWidth, x);
    }
    pictureHeight = y + lineHeight;
    pixels.assign(static_cast<size_t>(pictureWidth) * pictureHeight, 0);

    // glyphs[i] was pushed for rendered[i], so the same index pairs each bitmap with its cell.
    for (size_t i = 0; i < rendered.size(); ++i) {
        const Rendered& source = rendered[i];
        const Glyph& cell = glyphs[i];
        for (int row = 0; row < source.bitmapRows; ++row) {
            // The baseline sits ascender rows below the cell top, and bitmap_top counts rows up
            // from it; rows that fall outside the cell are dropped.
            int targetY = cell.y + ascender - source.top + row;
            if (targetY < cell.y || targetY >= cell.y + cell.height) {
                continue;
            }
            for (int column = 0; column < source.bitmapWidth; ++column) {
                int targetX = cell.x + source.left + column;
                // Ink outside the cell (italic overhang) is dropped: the cell is both the drawn
                // rectangle and the advance.
                if (targetX < cell.x || targetX >= cell.x + cell.width) {
                    continue;
                }
                uint8_t& pixel = pixels[static_cast<size_t>(targetY) * pictureWidth + targetX];
                pixel =
                    std::max(pixel, source.coverage[static_cast<size_t>(row) * source.bitmapWidth + column]);
            }
        }
    }

    kerning.clear();
    // Every ordered pair of rendered codes is looked up, n² lookups in all. A negative horizontal
    // delta, which pulls the glyphs together, becomes a positive count of pixels the right glyph
    // moves left, and zero results are not stored.
    if (FT_HAS_KERNING(face.get())) {
        for (const Rendered& left : rendered) {
            FT_UInt leftIndex = FT_Get_Char_Index(face.get(), left.code);
            for (const Rendered& right : rendered) {
                FT_UInt rightIndex = FT_Get_Char_Index(face.get(), right.code);
                FT_Vector delta{0, 0};
                if (FT_Get_Kerning(face.get(), leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta) != 0) {
                    continue;
                }
                int pixelsLeft = -static_cast<int>(std::lround(delta.x / 64.0));
                if (pixelsLeft != 0) {
                    kerning[{left.code, right.code}] = pixelsLeft;
                }
            }
        }
    }
    return true;
}

bool FontBaker::Write(const std::string& basePath) const {
    // The && means the description is written only after the picture has been written.
    return WritePicture(basePath + ".png") && WriteDescription(basePath + ".xml");
}

bool FontBaker::WritePicture(const std::string& path) const {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point, which frees its structures and returns
    // false; the file closes through its deleter on either path.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    // Greyscale on purpose: the engine loads it as an alpha-only picture that text colours tint.
    png_set_IHDR(png, info, static_cast<png_uint_32>(pictureWidth), static_cast<png_uint_32>(pictureHeight),
                 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < pictureHeight; ++row) {
        // 8-bit greyscale is one byte per pixel, so each row is pictureWidth bytes.
        png_write_row(png, pixels.data() + static_cast<ptrdiff_t>(row) * pictureWidth);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool FontBaker::WriteDescription(const std::string& path) const {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    std::fprintf(file.get(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<font>\n  <characters>\n");
    for (const Glyph& glyph : glyphs) {
        std::fprintf(file.get(), "    <char code=\"%u\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" />\n",
                     static_cast<unsigned>(glyph.code), glyph.x, glyph.y, glyph.width, glyph.height);
    }
    std::fprintf(file.get(), "  </characters>\n  <kerning>\n");
    // The map is ordered, so the pairs come out sorted by left code, then by right code.
    for (const auto& [pair, distance] : kerning) {
        std::fprintf(file.get(), "    <pair left=\"%u\" right=\"%u\" distance=\"%d\" />\n",
                     static_cast<unsigned>(pair.first), static_cast<unsigned>(pair.second), distance);
    }
    std::fprintf(file.get(), "  </kerning>\n</font>\n");
    // Failures of the fprintf calls collect in the stream's error flag and are checked once here.
    return std::ferror(file.get()) == 0;
}

} // namespace FontBake
