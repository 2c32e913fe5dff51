/*
 * Tests the picture decoders against files generated at run time. PNG and JPEG files come from
 * PictureFiles and go through the Decoding helpers into Png::Decode or Jpeg::Decode, and the
 * resulting format, pixels and palette are checked. The PNG cases cover each colour type, several
 * bit depths, both transparency forms and interlacing. Truncated or corrupted files must fail with
 * a reason. XPM pictures are decoded from arrays of lines, and animation descriptions are parsed
 * from XML text with frame times scaled by 65536/1000.
 */
#include "PictureFiles.h"
#include "kiln/image/codec/AnimationDescription.h"
#include "kiln/image/codec/JpegDecoder.h"
#include "kiln/image/codec/PngDecoder.h"
#include "kiln/image/codec/XpmDecoder.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using GraphicsTest::JpegFile;
using GraphicsTest::PngFile;

// Carries the decoder's return value together with the picture and reason, so a failing case can
// print the reason.
struct Decoding {
    bool ok = false;
    PictureBuffer picture;
    NarrowString error;
};

Decoding DecodePng(const std::string& file) {
    Decoding result;
    // A default PictureBuffer requests no format, so the decoder chooses one from the file.
    result.ok =
        Png::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), result.picture, result.error);
    return result;
}

Decoding DecodeJpeg(const std::string& file) {
    Decoding result;
    result.ok = Jpeg::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), result.picture,
                             result.error);
    return result;
}

TEST(PngDecoding, NaturalFormatsFollowTheColourType) {
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    struct Case {
        const char* what;
        std::string file;
        int format;
        std::vector<uint8_t> pixels;
        Palette palette;
    } cases[] = {
        {"grey is alpha", PngFile(PNG_COLOR_TYPE_GRAY, 8, 2, 1, {10, 200}), PIXEL_ALPHA, {10, 200}, {}},
        {"2-bit grey widens to 8", PngFile(PNG_COLOR_TYPE_GRAY, 2, 2, 1, {0xC0}), PIXEL_ALPHA, {255, 0}, {}},
        {"16-bit grey drops to 8",
         PngFile(PNG_COLOR_TYPE_GRAY, 16, 1, 1, {0x12, 0x34}),
         PIXEL_ALPHA,
         {0x12},
         {}},
        {"grey with a key becomes RGBA",
         PngFile(PNG_COLOR_TYPE_GRAY, 8, 2, 1, {10, 200}, {}, {10}),
         PIXEL_RGBA,
         {10, 10, 10, 0, 200, 200, 200, 255},
         {}},
        {"truecolour", PngFile(PNG_COLOR_TYPE_RGB, 8, 1, 1, {1, 2, 3}), PIXEL_RGB, {1, 2, 3}, {}},
        {"truecolour with a key",
         PngFile(PNG_COLOR_TYPE_RGB, 8, 2, 1, {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3}),
         PIXEL_RGBA,
         {1, 2, 3, 0, 4, 5, 6, 255},
         {}},
        {"grey with alpha widens to RGB",
         PngFile(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, 1, {9, 8}),
         PIXEL_RGBA,
         {9, 9, 9, 8},
         {}},
        {"truecolour with alpha",
         PngFile(PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, 1, {1, 2, 3, 4}),
         PIXEL_RGBA,
         {1, 2, 3, 4},
         {}},
        {"8-bit palette",
         PngFile(PNG_COLOR_TYPE_PALETTE, 8, 2, 1, {2, 0}, palette),
         PIXEL_PALETTE8,
         {2, 0},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}},
        {"2-bit palette packs into nibbles",
         PngFile(PNG_COLOR_TYPE_PALETTE, 2, 3, 1, {0x90}, palette),
         PIXEL_PALETTE4,
         {0x21, 0x00},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}},
        {"palette alphas stay",
         PngFile(PNG_COLOR_TYPE_PALETTE, 8, 1, 1, {1}, palette, {255, 0}),
         PIXEL_PALETTE8,
         {1},
         {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}}},
        {"interlaced",
         PngFile(PNG_COLOR_TYPE_GRAY, 8, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}, true),
         PIXEL_ALPHA,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {}},
    };
    // Worked values from the cases: 2-bit grey 0xC0 holds 3 and 0, which widen to 255 and 0.
    // 16-bit 0x1234 keeps its high byte, 0x12. In the 2-bit palette case, 0x90 holds indices 2, 1
    // and 0, repacked two per byte with the first pixel in the high nibble as 0x21 0x00.
    for (const Case& c : cases) {
        Decoding decoded = DecodePng(c.file);
        ASSERT_TRUE(decoded.ok) << c.what << ": " << decoded.error;
        EXPECT_EQ(decoded.picture.format, c.format) << c.what;
        EXPECT_EQ(decoded.picture.pixels, c.pixels) << c.what;
        // Keyed pixels come back with alpha 0 and all others with 255. A tRNS shorter than the
        // palette leaves the remaining entries opaque.
        EXPECT_EQ(decoded.picture.palette, c.palette) << c.what;
    }
}

TEST(PngDecoding, ARequestedFormatConvertsEveryRow) {
    std::string file = PngFile(PNG_COLOR_TYPE_RGB, 8, 1, 1, {255, 0, 0});
    // Giving the buffer a format beforehand asks the decoder to convert every row to it.
    PictureBuffer picture(PIXEL_RGB565);
    NarrowString error;
    ASSERT_TRUE(Png::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), picture, error));
    EXPECT_EQ(picture.format, PIXEL_RGB565);
    EXPECT_EQ(picture.pixels, (std::vector<uint8_t>{0x00, 0xF8}));
    PictureBuffer toPalette(PIXEL_PALETTE8);
    // A truecolour file has no palette, so a palette format is refused.
    EXPECT_FALSE(Png::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), toPalette, error))
        << "a palette cannot be made up";
}

TEST(PngDecoding, DamagedFilesAreRefusedWithLibpngsReason) {
    std::string file = PngFile(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, 4, std::vector<uint8_t>(64, 7));
    // Every third prefix length, starting from empty, must be refused with libpng's message.
    for (size_t length = 0; length < file.size(); length += 3) {
        Decoding decoded = DecodePng(file.substr(0, length));
        EXPECT_FALSE(decoded.ok) << length << " bytes";
        EXPECT_FALSE(decoded.error.empty()) << length << " bytes";
    }
    std::string flipped = file;
    flipped[40] = static_cast<char>(flipped[40] ^ 0x55); // inside the image data: a CRC error
    EXPECT_FALSE(DecodePng(flipped).ok);
    // A 1-bit grey row keeps the file small while its width still exceeds kMaxPictureSide.
    std::string wide = PngFile(PNG_COLOR_TYPE_GRAY, 1, kMaxPictureSide + 8, 1, std::vector<uint8_t>(600, 0));
    Decoding tooWide = DecodePng(wide);
    EXPECT_FALSE(tooWide.ok);
    EXPECT_FALSE(tooWide.error.empty());
}

TEST(JpegDecoding, ComponentCountsGiveTheirFormats) {
    // JPEG is lossy, so values are compared within a margin. One component decodes to PIXEL_ALPHA,
    // like grey PNGs.
    Decoding grey = DecodeJpeg(JpegFile(1, 8, 8, std::vector<uint8_t>(64, 200)));
    ASSERT_TRUE(grey.ok) << grey.error;
    EXPECT_EQ(grey.picture.format, PIXEL_ALPHA);
    EXPECT_NEAR(grey.picture.pixels[0], 200, 2);

    std::vector<uint8_t> red;
    for (int i = 0; i < 64; ++i) {
        red.insert(red.end(), {250, 10, 10});
    }
    Decoding colour = DecodeJpeg(JpegFile(3, 8, 8, red));
    ASSERT_TRUE(colour.ok) << colour.error;
    EXPECT_EQ(colour.picture.format, PIXEL_RGB);
    EXPECT_NEAR(colour.picture.pixels[0], 250, 4);
    EXPECT_NEAR(colour.picture.pixels[1], 10, 4);
}

TEST(JpegDecoding, DamagedFilesAreRefused) {
    std::string file = JpegFile(3, 16, 16, std::vector<uint8_t>(16 * 16 * 3, 90));
    ASSERT_TRUE(Jpeg::Accepts(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    // Only lengths below 200 bytes, in steps of 7, are tried.
    for (size_t length = 0; length < 200 && length < file.size(); length += 7) {
        EXPECT_FALSE(DecodeJpeg(file.substr(0, length)).ok) << length << " bytes";
    }
    // Accepts must turn down both of these headers.
    EXPECT_FALSE(Jpeg::Accepts(reinterpret_cast<const uint8_t*>("\xFF\xD8\xFF\x00"), 4));
    EXPECT_FALSE(Jpeg::Accepts(reinterpret_cast<const uint8_t*>("GIF89a"), 6));
}

TEST(XpmDecoding, KeysBecomeRgbPixels) {
    // The XPM header gives width 3, height 2, two colours and one character per pixel. '.' maps to
    // 0, 0, 0 and '#' to 255, 128, 0, at three bytes per pixel row by row.
    const char* const picture[] = {"3 2 2 1", ". c #000000", "# c #FF8000", ".#.", "##."};
    PictureBuffer buffer;
    NarrowString error;
    ASSERT_TRUE(Xpm::Decode(picture, 5, buffer, error)) << error;
    EXPECT_EQ(buffer.format, PIXEL_RGB);
    EXPECT_EQ(buffer.pixels,
              (std::vector<uint8_t>{0, 0, 0, 255, 128, 0, 0, 0, 0, 255, 128, 0, 255, 128, 0, 0, 0, 0}));

    const char* const shortRow[] = {"3 1 1 1", ". c #000000", ".."};
    const char* const unknownKey[] = {"1 1 1 1", ". c #000000", "x"};
    const char* const badColour[] = {"1 1 1 1", ". c red", "."};
    const char* const tooFewLines[] = {"1 2 1 1", ". c #000000", "."};
    const char* const noHeader[] = {"one"};
    // Each of these is refused: a row shorter than the width, a key absent from the colour table,
    // a named colour instead of a # value, fewer rows than the height, and no usable header.
    EXPECT_FALSE(Xpm::Decode(shortRow, 3, buffer, error));
    EXPECT_FALSE(Xpm::Decode(unknownKey, 3, buffer, error));
    EXPECT_FALSE(Xpm::Decode(badColour, 3, buffer, error));
    EXPECT_FALSE(Xpm::Decode(tooFewLines, 3, buffer, error));
    EXPECT_FALSE(Xpm::Decode(noHeader, 1, buffer, error));
}

TEST(AnimationDescriptions, FramesTimesAndOptions) {
    const std::string text = "<?xml version=\"1.0\"?>\n"
                             "<anything loop=\"yes\" script=\"a.lua\">"
                             "<frame image=\"one.png\" time=\"100\"/>"
                             "<frame image=\"two.png\" time=\"200\" x=\"3\" y=\"-4\"/>"
                             "<frame time=\"5\"/>"
                             "<frame image=\"wrapped.png\" time=\"70000\"/>"
                             "</anything>";
    // The root element's name is not checked; the signature check sees the text starting with its
    // XML declaration.
    ASSERT_TRUE(
        AnimationDescription::HasSignature(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    AnimationDescription description;
    ASSERT_TRUE(AnimationDescription::Parse(text.data(), text.size(), description));
    EXPECT_TRUE(description.loop);
    EXPECT_EQ(description.script, "a.lua");
    // The third frame has no image, so the frames kept are one, two and wrapped.
    ASSERT_EQ(description.frames.size(), 3u) << "a frame without a picture is skipped";
    // Times are scaled by 65536/1000 and truncated: 100 gives 6553.6, kept as 6553, and 200 gives
    // 13107.
    EXPECT_EQ(description.frames[0].duration, 6553);
    EXPECT_EQ(description.frames[1].duration, 13107);
    EXPECT_EQ(description.frames[1].x, 3);
    EXPECT_EQ(description.frames[1].y, -4);
    // 70000 is first reduced to 16 bits, 70000 − 65536 = 4464, and then scaled the same way.
    EXPECT_EQ(description.frames[2].duration, int32_t{4464} * 65536 / 1000) << "70000 kept to 16 bits";
    // Text with an unclosed element fails to parse.
    EXPECT_FALSE(AnimationDescription::Parse("<a>", 3, description));
}

} // namespace
