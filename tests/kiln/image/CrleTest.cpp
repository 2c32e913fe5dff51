/*
 * Tests the CRLE codec against files assembled byte by byte. Each file has a 16-byte header: the
 * "CRLE" tag, then width, height and a data-size field, all little-endian. After the header, each
 * row is a three-byte prefix followed by its runs. Decoded wraps Crle::Decode and returns an empty
 * vector on any refusal, passing the reason out when asked, so tests can check both that damaged
 * files yield no pixels and that they give a reason. The round-trip tests check that Crle::Encode
 * output decodes close to its input, and that decoded pictures encode and decode to themselves
 * exactly.
 */
#include "kiln/image/codec/CrleDecoder.h"
#include "kiln/image/codec/CrleEncoder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Kiln;

// A CRLE file from its rows' runs; the size field is the runs' length unless given.
std::vector<uint8_t> CrleFile(int width, int height, const std::vector<std::vector<uint8_t>>& rows,
                              int64_t sizeField = -1) {
    std::vector<uint8_t> data;
    for (const auto& row : rows) {
        // The prefix is written as zeros and counts toward the size field.
        data.insert(data.end(), {0, 0, 0}); // the skipped row prefix
        data.insert(data.end(), row.begin(), row.end());
    }
    auto le32 = [](std::vector<uint8_t>& out, uint32_t value) {
        // Least significant byte first: 3 becomes 03 00 00 00.
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    std::vector<uint8_t> file = {'C', 'R', 'L', 'E'};
    le32(file, static_cast<uint32_t>(width));
    le32(file, static_cast<uint32_t>(height));
    // A negative sizeField means the actual length of the row data is used.
    le32(file, static_cast<uint32_t>(sizeField >= 0 ? sizeField : static_cast<int64_t>(data.size())));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

std::vector<uint8_t> Decoded(const std::vector<uint8_t>& file, NarrowString* error = nullptr) {
    PictureBuffer picture;
    NarrowString reason;
    if (!Crle::Decode(file.data(), file.size(), picture, reason)) {
        if (error) {
            *error = reason;
        }
        return {};
    }
    // Every successful decode is expected in RGBA, whatever the runs contain.
    EXPECT_EQ(picture.format, PIXEL_RGBA);
    return picture.pixels;
}

TEST(Crle, RunsExpandToRgba) {
    struct Case {
        const char* what;
        int width;
        std::vector<uint8_t> row;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {"one opaque run of the whole width",
         3,
         {4, 3, 0, 0x00, 0xF8},
         {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}},
        {"5-bit alpha 31 and 16",
         2,
         {1, 2, 0, 31, 0xE0, 0x07, 16, 0x1F, 0x00},
         {0, 255, 0, 255, 0, 0, 255, 132}},
        {"transparent", 2, {0, 2, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"opaque pixels", 2, {2, 2, 0, 0x00, 0xF8, 0x1F, 0x00}, {255, 0, 0, 255, 0, 0, 255, 255}},
        {"one translucent pixel repeated", 2, {3, 2, 0, 16, 0x00, 0xF8}, {255, 0, 0, 132, 255, 0, 0, 132}},
        {"alpha bits above 5 are ignored", 1, {3, 1, 0, 0xF0, 0x00, 0xF8}, {255, 0, 0, 132}},
        {"runs mixed", 3, {0, 1, 0, 4, 2, 0, 0x00, 0xF8}, {0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255}},
        {"a run of no pixels", 1, {0, 0, 0, 4, 1, 0, 0x00, 0xF8}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Each case is a single row, so the picture is width × 1 and the expected bytes come four
        // per pixel.
        EXPECT_EQ(Decoded(CrleFile(c.width, 1, {c.row})), c.rgba) << c.what;
    }
}

TEST(Crle, DamagedFilesAreRefusedWhole) {
    const std::vector<uint8_t> opaqueRow = {4, 2, 0, 0x00, 0xF8};
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"size field past the end", CrleFile(2, 1, {opaqueRow}, 9)},
        {"negative size field", CrleFile(2, 1, {opaqueRow}, 0xFFFFFFFF)},
        {"rows past the size field", CrleFile(2, 1, {opaqueRow}, 7)},
        {"rows ending before the size field",
         [&] {
             std::vector<uint8_t> file = CrleFile(2, 1, {opaqueRow}, 9);
             file.push_back(0);
             return file;
         }()},
        {"run past its row", CrleFile(1, 1, {opaqueRow})},
        {"runs short of the row", CrleFile(3, 1, {opaqueRow})},
        {"a row missing", CrleFile(2, 2, {opaqueRow})},
        {"an extra row", CrleFile(2, 1, {opaqueRow, opaqueRow})},
        {"unknown opcode", CrleFile(2, 1, {{5, 2, 0, 0, 0}})},
        {"pixel data past the end", CrleFile(2, 1, {{2, 2, 0, 0x00, 0xF8}})},
        {"zero width", CrleFile(0, 1, {})},
        {"negative height", CrleFile(2, -1, {})},
        {"too wide", CrleFile(kMaxPictureSide + 1, 1, {{0, 0xFF, 0xFF}})},
        {"huge and tiny", CrleFile(0x7FFFFFFF, 0x7FFFFFFF, {opaqueRow})},
    };
    // With the two-pixel opaque row, the data is 3 prefix bytes plus 5 run bytes, 8 in all. A size
    // field of 9 therefore points past the end, and 7 stops inside the row. 0xFFFFFFFF fills the
    // unsigned field and stands for the negative case.
    for (const Case& c : cases) {
        NarrowString error;
        EXPECT_TRUE(Decoded(c.file, &error).empty()) << c.what;
        // A refusal must come with a reason, not only with empty pixels.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Crle, EveryTruncationIsRefused) {
    std::vector<uint8_t> file =
        CrleFile(4, 2, {{1, 2, 0, 7, 1, 2, 9, 3, 4, 3, 2, 0, 5, 6, 7}, {4, 4, 0, 1, 2}});
    // The whole file must decode first, so every failure below comes from the cut alone.
    ASSERT_FALSE(Decoded(file).empty());
    // Every prefix is tried, from zero bytes (no header at all) up to one byte short.
    for (size_t length = 0; length < file.size(); ++length) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_TRUE(Decoded(cut).empty()) << length << " bytes";
    }
}

TEST(Crle, EncodedPicturesDecodeToTheirQuantisedPixels) {
    // A fixed seed makes the picture, and any failure, reproducible.
    std::mt19937 random(7);
    const int width = 37;
    const int height = 5;
    std::vector<uint8_t> rgba(width * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // About a quarter of the pixels are fully transparent and a quarter opaque; the rest get a
        // random alpha.
        int kind = static_cast<int>(random() % 4);
        uint8_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(random());
        for (int channel = 0; channel < 3; ++channel) {
            rgba[i + channel] = static_cast<uint8_t>(random());
        }
        rgba[i + 3] = alpha;
        // From the fifth pixel on, about a third copy the pixel before them, giving repeated
        // neighbours.
        if (i >= 16 && random() % 3 == 0) { // repeats, long enough for repeat runs
            std::copy(rgba.begin() + static_cast<ptrdiff_t>(i) - 4, rgba.begin() + static_cast<ptrdiff_t>(i),
                      rgba.begin() + static_cast<ptrdiff_t>(i));
        }
    }
    std::vector<uint8_t> once = Decoded(Crle::Encode(rgba.data(), width, height));
    ASSERT_EQ(once.size(), rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // A pixel that came back transparent only needs to have been almost invisible; its colour
        // is not compared.
        if (once[i + 3] == 0) {
            EXPECT_LT(rgba[i + 3], 5) << "only nearly invisible pixels become transparent";
            continue;
        }
        // Colour tolerances allow for quantisation and are tighter on the second channel than on
        // the first and third.
        EXPECT_NEAR(once[i], rgba[i], 7);
        EXPECT_NEAR(once[i + 1], rgba[i + 1], 3);
        EXPECT_NEAR(once[i + 2], rgba[i + 2], 7);
        EXPECT_NEAR(once[i + 3], rgba[i + 3], 5);
    }
    // Once quantised, values must survive a second encode and decode unchanged.
    std::vector<uint8_t> twice = Decoded(Crle::Encode(once.data(), width, height));
    EXPECT_EQ(twice, once) << "a decoded picture encodes to itself";
    // A zero width gives an empty encoding.
    EXPECT_TRUE(Crle::Encode(rgba.data(), 0, 1).empty());
}

TEST(Crle, EveryAlphaSurvivesTheRoundTrip) {
    // Walks every alpha code strictly between 0 and 31; each decoded pixel must re-encode to
    // exactly the same bytes.
    for (unsigned alpha5 = 1; alpha5 < 31; ++alpha5) {
        std::vector<uint8_t> file = CrleFile(1, 1, {{3, 1, 0, static_cast<uint8_t>(alpha5), 0, 0}});
        std::vector<uint8_t> pixel = Decoded(file);
        ASSERT_EQ(pixel.size(), 4u);
        EXPECT_EQ(Decoded(Crle::Encode(pixel.data(), 1, 1)), pixel) << alpha5;
    }
}

} // namespace
