/*
 * Decodes JPEG bytes with libjpeg into a PixelSink. RunLibjpeg does all of libjpeg's work inside
 * one setjmp frame, and libjpeg's error handler is replaced by Fail, which stores the message in
 * the shared Decoding and jumps back. RunLibjpeg either stops after the header (for Accepts) or
 * decodes every scanline into Decoding::pixels. Decode then picks the sink format from the
 * component count, hands the rows to the sink, and converts CMYK rows to RGB on the way. The
 * Decoding is kept on the heap so that it outlives the jump.
 */
#include "kiln/image/codec/JpegDecoder.h"

#include <cstdio>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace Kiln::Jpeg {

namespace {

// libjpeg's state and what the decoding keeps, outside the frame that calls setjmp (see
// PngDecoder.cpp).
struct Decoding {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = "";
    // When set, RunLibjpeg returns right after the header, before the size and component checks.
    bool headerOnly = false;
    int width = 0;
    int height = 0;
    int components = 0;
    // Taken from libjpeg's Adobe-marker flag, and Decode uses it to choose how inks become RGB.
    bool invertedCmyk = false;
    std::vector<uint8_t> pixels; // decoded rows, `components` bytes per pixel
};

// libjpeg's error_exit must not return, so this one formats the message into the Decoding found
// through client_data and jumps back into RunLibjpeg.
[[noreturn]] void Fail(j_common_ptr common) {
    auto* decoding = static_cast<Decoding*>(common->client_data);
    (*common->err->format_message)(common, decoding->message);
    std::longjmp(decoding->jump, 1);
}

// Warnings are dropped, so a file that is damaged but still decodable goes on decoding.
void Quiet(j_common_ptr, int) {}

// Installed as the progress monitor, which libjpeg calls while it decodes. Once the scan number
// passes kMaxScans, it leaves through the same jump an error uses.
void CountScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxScans) {
        auto* decoding = static_cast<Decoding*>(common->client_data);
        std::snprintf(decoding->message, sizeof(decoding->message), "too many scans");
        std::longjmp(decoding->jump, 1);
    }
}

bool RunLibjpeg(Decoding& decoding, const uint8_t* data, size_t size) {
    decoding.info.err = jpeg_std_error(&decoding.errors);
    decoding.errors.error_exit = Fail;
    decoding.errors.emit_message = Quiet;
    decoding.info.client_data = &decoding;
    // Set before jpeg_create_decompress, so a failure in any later libjpeg call lands here and the
    // decompressor is destroyed.
    if (setjmp(decoding.jump)) {
        jpeg_destroy_decompress(&decoding.info);
        return false;
    }
    jpeg_create_decompress(&decoding.info);
    decoding.progress.progress_monitor = CountScans;
    decoding.info.progress = &decoding.progress;
    jpeg_mem_src(&decoding.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&decoding.info, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(decoding.message, sizeof(decoding.message), "no image in the file");
        jpeg_destroy_decompress(&decoding.info);
        return false;
    }
    if (decoding.headerOnly) {
        jpeg_destroy_decompress(&decoding.info);
        return true;
    }
    int components = decoding.info.num_components;
    if (decoding.info.image_width > static_cast<unsigned>(kMaxPictureSide) ||
        decoding.info.image_height > static_cast<unsigned>(kMaxPictureSide)) {
        std::snprintf(decoding.message, sizeof(decoding.message), "the picture is too large");
        jpeg_destroy_decompress(&decoding.info);
        return false;
    }
    // Two components get JCS_UNKNOWN so libjpeg passes both channels through unconverted. Four
    // components stay CMYK for Decode to convert.
    switch (components) {
    case 1:
        decoding.info.out_color_space = JCS_GRAYSCALE;
        break;
    case 2:
        decoding.info.out_color_space = JCS_UNKNOWN;
        break;
    case 3:
        decoding.info.out_color_space = JCS_RGB;
        break;
    case 4:
        decoding.info.out_color_space = JCS_CMYK;
        decoding.invertedCmyk = decoding.info.saw_Adobe_marker;
        break;
    default:
        std::snprintf(decoding.message, sizeof(decoding.message), "%d components", components);
        jpeg_destroy_decompress(&decoding.info);
        return false;
    }
    jpeg_start_decompress(&decoding.info);
    decoding.width = static_cast<int>(decoding.info.output_width);
    decoding.height = static_cast<int>(decoding.info.output_height);
    decoding.components = decoding.info.output_components;
    // Rows are packed with no padding, one output scanline after another.
    size_t rowBytes = static_cast<size_t>(decoding.width) * decoding.components;
    decoding.pixels.resize(rowBytes * static_cast<size_t>(decoding.height));
    // jpeg_read_scanlines advances output_scanline, so each call writes the next row at its own
    // offset.
    while (decoding.info.output_scanline < decoding.info.output_height) {
        JSAMPROW row = decoding.pixels.data() + rowBytes * decoding.info.output_scanline;
        jpeg_read_scanlines(&decoding.info, &row, 1);
    }
    jpeg_finish_decompress(&decoding.info);
    jpeg_destroy_decompress(&decoding.info);
    return true;
}

} // namespace

bool Accepts(const uint8_t* data, size_t size) {
    // Every JPEG file starts with a start-of-image marker; anything else is not worth starting
    // the decoder for.
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        return false;
    }
    auto decoding = std::make_unique<Decoding>();
    decoding->headerOnly = true;
    return RunLibjpeg(*decoding, data, size);
}

bool Decode(const uint8_t* data, size_t size, PixelSink& sink, NarrowString& error) {
    auto decoding = std::make_unique<Decoding>();
    if (!RunLibjpeg(*decoding, data, size)) {
        // Falls back to a generic reason when no message was written.
        error = decoding->message[0] ? decoding->message : "not a JPEG file";
        return false;
    }
    // Four components also become PIXEL_RGB, because their rows are converted below.
    int format = decoding->components == 1   ? PIXEL_ALPHA
                 : decoding->components == 2 ? PIXEL_RGB565
                                             : PIXEL_RGB;
    if (!sink.Begin(decoding->width, decoding->height, format, {})) {
        error = "the picture was refused";
        return false;
    }
    size_t rowBytes = static_cast<size_t>(decoding->width) * decoding->components;
    // A single scratch row, reused for every converted CMYK row.
    std::vector<uint8_t> rgb(static_cast<size_t>(decoding->width) * 3);
    for (int y = 0; y < decoding->height; ++y) {
        const uint8_t* row = decoding->pixels.data() + rowBytes * y;
        if (decoding->components == 4) {
            for (int x = 0; x < decoding->width; ++x) {
                const uint8_t* cmyk = row + 4 * x;
                for (int channel = 0; channel < 3; ++channel) {
                    // Files with Adobe's marker store the inks inverted: 255 means no ink.
                    unsigned ink = decoding->invertedCmyk ? cmyk[channel] : 255u - cmyk[channel];
                    unsigned black = decoding->invertedCmyk ? cmyk[3] : 255u - cmyk[3];
                    rgb[3 * x + channel] = static_cast<uint8_t>(ink * black / 255);
                }
            }
            row = rgb.data();
        }
        // The sink gets either the raw decoded row or the converted RGB row.
        sink.Row(y, row);
    }
    return true;
}

} // namespace Kiln::Jpeg
