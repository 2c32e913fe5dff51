/*
 * Encodes RGBA rows into an in-memory PNG that is 8-bit RGBA and not interlaced. EncodeRgba builds
 * row pointers into the caller's pixels, and RunLibpng has libpng write through WriteBytes into
 * Writing::bytes. Any libpng error jumps back to RunLibpng and makes the result empty.
 */
#include "kiln/image/codec/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <memory>

namespace Kiln::Png {

namespace {

// What libpng writes into, outside the frame that calls setjmp (see PngDecoder.cpp).
struct Writing {
    std::vector<uint8_t> bytes;
    // Each pointer is into the caller's buffer, width * 4 bytes apart, so the buffer has to stay
    // alive while writing.
    std::vector<png_const_bytep> rows;
};

void WriteBytes(png_structp png, png_bytep data, size_t count) {
    auto* writing = static_cast<Writing*>(png_get_io_ptr(png));
    writing->bytes.insert(writing->bytes.end(), data, data + count);
}

// The output is a vector in memory, so a flush has nothing to do.
void FlushNothing(png_structp) {}

// The message is dropped, and only the failure itself is reported.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

bool RunLibpng(Writing& writing, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // The jump target is set only once info exists. A jump lands here and frees both structures.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &writing, WriteBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The const is cast away to match libpng's parameter type.
    png_write_image(png, const_cast<png_bytepp>(writing.rows.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<uint8_t> EncodeRgba(const uint8_t* rgba, int width, int height) {
    if (width < 1 || height < 1) {
        return {};
    }
    auto writing = std::make_unique<Writing>();
    for (int y = 0; y < height; ++y) {
        writing->rows.push_back(rgba + static_cast<size_t>(y) * width * 4);
    }
    if (!RunLibpng(*writing, width, height)) {
        return {};
    }
    // The bytes are moved out of the heap-held Writing, not copied.
    return std::move(writing->bytes);
}

} // namespace Kiln::Png
