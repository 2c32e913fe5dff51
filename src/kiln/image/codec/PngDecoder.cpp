/*
 * Decodes PNG bytes with libpng into a PixelSink, in the format the picture naturally has. Decode
 * checks the signature. RunLibpng then reads from memory through ReadBytes, sets the transforms
 * with ChooseFormat, and reads the whole image into Decoding::pixels. Any libpng error goes
 * through Fail, which copies the message and jumps back to RunLibpng's setjmp. The sink is called
 * only after libpng has finished, and sub-byte palette indices are packed two per byte on the way.
 */
#include "kiln/image/codec/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Kiln::Png {

namespace {

// Everything the decoding keeps lives here, outside the frame that calls setjmp, so that a
// longjmp from libpng never skips a destructor or leaves a value indeterminate.
struct Decoding {
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The number of bytes of `data` consumed so far. It never passes `size`.
    size_t offset = 0;
    char message[160] = "";
    int width = 0;
    int height = 0;
    int format = PIXEL_RGBA;
    bool nibbles = false;        // palette indices to pack two per byte afterwards
    size_t rowBytes = 0;         // of the decoded rows
    std::vector<uint8_t> pixels; // all rows as libpng delivers them
    std::vector<png_bytep> rows; // pointers into `pixels`
    Palette palette;
};

void ReadBytes(png_structp png, png_bytep out, size_t count) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    // Compared against the remaining bytes, which cannot wrap because offset never passes size. A
    // short file leaves through png_error instead of reading past the end.
    if (count > decoding->size - decoding->offset) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, decoding->data + decoding->offset, count);
    decoding->offset += count;
}

// Keeps libpng's message, cut to fit the buffer, and jumps back to RunLibpng, since this handler
// must not return.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->message, sizeof(decoding->message), "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

// Warnings are ignored.
void Warn(png_structp, png_const_charp) {}

// Sets libpng's transforms for the natural format and notes the format. False for colour types
// that have none.
bool ChooseFormat(png_structp png, png_infop info, Decoding& decoding) {
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Applies to every colour type, so all rows reach the decoder with 8-bit channels.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        if (bitDepth < 8) {
            png_set_expand_gray_1_2_4_to_8(png);
        }
        // A grey picture with a transparent grey value can't be PIXEL_ALPHA, so it is widened to
        // RGBA.
        if (transparency) {
            png_set_tRNS_to_alpha(png);
            png_set_gray_to_rgb(png);
            decoding.format = PIXEL_RGBA;
        } else {
            decoding.format = PIXEL_ALPHA;
        }
        return true;
    case PNG_COLOR_TYPE_RGB:
        if (transparency) {
            png_set_tRNS_to_alpha(png);
            decoding.format = PIXEL_RGBA;
        } else {
            decoding.format = PIXEL_RGB;
        }
        return true;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        decoding.format = PIXEL_RGBA;
        return true;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        decoding.format = PIXEL_RGBA;
        return true;
    case PNG_COLOR_TYPE_PALETTE: {
        png_colorp entries = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &entries, &count)) {
            return false;
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (transparency) {
            png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
        }
        decoding.palette.clear();
        // Entries past 256 are dropped, and entries past the transparency chunk's count stay
        // opaque.
        for (int i = 0; i < count && i < 256; ++i) {
            uint8_t alpha = (alphas && i < alphaCount) ? alphas[i] : 255;
            decoding.palette.push_back({entries[i].red, entries[i].green, entries[i].blue, alpha});
        }
        // Indices of 1, 2 and 4 bits all become PIXEL_PALETTE4.
        if (bitDepth < 8) {
            png_set_packing(png); // one index per byte; packed into nibbles afterwards
            decoding.nibbles = true;
            decoding.format = PIXEL_PALETTE4;
        } else {
            decoding.format = PIXEL_PALETTE8;
        }
        return true;
    }
    default:
        return false;
    }
}

// The part that libpng may leave with a longjmp: only `png` and `info` live in this frame, and
// they do not change after setjmp.
bool RunLibpng(Decoding& decoding) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, Fail, Warn);
    if (!png) {
        std::snprintf(decoding.message, sizeof(decoding.message), "libpng cannot start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(decoding.message, sizeof(decoding.message), "libpng cannot start");
        return false;
    }
    // Every later libpng error lands here, including the png_error calls in ReadBytes and in this
    // function. png and info are set before setjmp and are not changed after it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &decoding, ReadBytes);
    // libpng refuses larger sides itself while it reads the header.
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    if (!ChooseFormat(png, info, decoding)) {
        png_error(png, "unsupported colour type");
    }
    // With interlace handling on, png_read_image runs every pass, so `pixels` ends up holding the
    // final picture.
    png_set_interlace_handling(png);
    // Must come after the transforms, so that the rowbytes read next describe the transformed
    // rows.
    png_read_update_info(png, info);
    decoding.width = static_cast<int>(png_get_image_width(png, info));
    decoding.height = static_cast<int>(png_get_image_height(png, info));
    decoding.rowBytes = png_get_rowbytes(png, info);
    // Unpacked palette-4 rows hold one index per byte, which is width bytes. Every other format
    // must match RowBytes exactly, or the sink would read rows of the wrong length.
    size_t expected = decoding.nibbles ? static_cast<size_t>(decoding.width)
                                       : Pixels::RowBytes(decoding.format, decoding.width);
    if (decoding.rowBytes != expected) {
        png_error(png, "unexpected row layout");
    }
    decoding.pixels.resize(decoding.rowBytes * static_cast<size_t>(decoding.height));
    decoding.rows.resize(static_cast<size_t>(decoding.height));
    for (int y = 0; y < decoding.height; ++y) {
        decoding.rows[y] = decoding.pixels.data() + decoding.rowBytes * y;
    }
    png_read_image(png, decoding.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool HasSignature(const uint8_t* data, size_t size) {
    // Only the first four bytes of the PNG signature are compared.
    static const uint8_t kSignature[4] = {0x89, 'P', 'N', 'G'};
    return size >= 4 && std::memcmp(data, kSignature, 4) == 0;
}

bool Decode(const uint8_t* data, size_t size, PixelSink& sink, NarrowString& error) {
    auto decoding = std::make_unique<Decoding>();
    decoding->data = data;
    decoding->size = size;
    if (!HasSignature(data, size) || !RunLibpng(*decoding)) {
        // A file without the signature leaves the message empty and gets the generic reason.
        error = decoding->message[0] ? decoding->message : "not a PNG file";
        return false;
    }
    if (!sink.Begin(decoding->width, decoding->height, decoding->format, decoding->palette)) {
        error = "the picture was refused";
        return false;
    }
    // Sized for palette-4 rows and used only when nibbles is set.
    std::vector<uint8_t> packed(Pixels::RowBytes(PIXEL_PALETTE4, decoding->width));
    for (int y = 0; y < decoding->height; ++y) {
        const uint8_t* row = decoding->rows[y];
        if (decoding->nibbles) {
            std::fill(packed.begin(), packed.end(), 0);
            for (int x = 0; x < decoding->width; ++x) {
                // Even pixels take the high nibble, so indices 3 and 10 become 0x3A. With an odd
                // width, the last low nibble stays zero.
                packed[x / 2] |= static_cast<uint8_t>((row[x] & 15) << (x % 2 == 0 ? 4 : 0));
            }
            row = packed.data();
        }
        sink.Row(y, row);
    }
    return true;
}

} // namespace Kiln::Png
