/*
 * Tests for the fixed-point helpers behind blits and for pixel row conversion. Angles go in as
 * 16.16 radians, and ToDegrees maps them to 16.16 degrees in 0..360. SinCos interpolates the sine
 * and cosine between whole degrees. DestinationCorners places the four corners of a blit from its
 * rectangle, transform, angle, scale and pivot, while SourceCorners gives each transform's corner
 * order. Pixels::ToRgba and FromRgba convert a row through RGBA in both directions.
 */
#include "kiln/graphics/PixelFormat.h"
#include "kiln/graphics/QuadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Kiln;
using namespace Kiln::QuadGeometry;

int32_t Radians(double value) {
    return static_cast<int32_t>(std::lround(value * 65536));
}

TEST(Rotation, AnglesBecomeWholeDegreesOfTheTable) {
    struct Case {
        double radians;
        double degrees;
    } cases[] = {{0, 0}, {M_PI / 2, 90}, {M_PI, 180}, {-M_PI / 2, 270}, {2 * M_PI, 0}, {5 * M_PI, 180}};
    for (const Case& c : cases) {
        // 0.01 is added before fmod, so a result just under 360 reads as 0. 2π reads 0, and 5π
        // wraps to 180.
        double degrees = ToDegrees(Radians(c.radians)) / 65536.0;
        EXPECT_NEAR(std::fmod(degrees + 0.01, 360.0), c.degrees, 0.02) << c.radians;
    }
    EXPECT_GE(ToDegrees(Radians(-0.001)), 0) << "negative angles wrap into 0 ... 360";
}

TEST(Rotation, SineAndCosineInterpolateBetweenWholeDegrees) {
    for (double degrees : {0.0, 30.0, 45.5, 90.0, 181.25, 270.0, 359.75}) {
        int32_t sine = 0;
        int32_t cosine = 0;
        SinCos(Radians(degrees * M_PI / 180), sine, cosine);
        // 45.5, 181.25 and 359.75 fall between whole degrees, so they test the interpolation.
        EXPECT_NEAR(sine / 65536.0, std::sin(degrees * M_PI / 180), 0.001) << degrees;
        EXPECT_NEAR(cosine / 65536.0, std::cos(degrees * M_PI / 180), 0.001) << degrees;
    }
}

TEST(Corners, OddTransformsSwapTheSizeAndTurnsGoAroundThePivot) {
    FixedRect destination{10 * kFixedOne, 20 * kFixedOne, 4 * kFixedOne, 2 * kFixedOne};
    WidePoint corners[4];
    BlitOptions plain;
    DestinationCorners(destination, plain, corners);
    EXPECT_EQ(corners[BOTTOM_RIGHT].x, 14 * kFixedOne);
    EXPECT_EQ(corners[BOTTOM_RIGHT].y, 22 * kFixedOne);

    BlitOptions turned;
    turned.transform = TRANSFORM_ROTATE_90;
    DestinationCorners(destination, turned, corners);
    // The 4 × 2 rectangle is 2 wide and 4 tall once turned: 10 + 2, 20 + 4.
    EXPECT_EQ(corners[BOTTOM_RIGHT].x, 12 * kFixedOne) << "2 wide once turned";
    EXPECT_EQ(corners[BOTTOM_RIGHT].y, 24 * kFixedOne);

    BlitOptions rotated;
    rotated.angle = Radians(M_PI / 2);
    rotated.pivot = {0, 0};
    DestinationCorners(destination, rotated, corners);
    // Clockwise on screen about the top left: the top right corner swings below it.
    EXPECT_NEAR(corners[TOP_RIGHT].x / 65536.0, 10, 0.01);
    // The top right corner at (14, 20) turns a quarter clockwise about (10, 20) and lands at (10,
    // 24).
    EXPECT_NEAR(corners[TOP_RIGHT].y / 65536.0, 24, 0.01);

    BlitOptions scaled;
    scaled.scale = 2 * kFixedOne;
    scaled.pivot = {2 * kFixedOne, kFixedOne}; // the centre
    DestinationCorners(destination, scaled, corners);
    // The centre is (12, 21), and doubling the half-size 2 × 1 gives 8 = 12 - 4 and 19 = 21 - 2.
    // On the right, 16 = 12 + 4.
    EXPECT_EQ(corners[TOP_LEFT].x, 8 * kFixedOne);
    EXPECT_EQ(corners[TOP_LEFT].y, 19 * kFixedOne);
    EXPECT_EQ(corners[BOTTOM_RIGHT].x, 16 * kFixedOne);
}

TEST(Corners, UpperTransformsRepeatTheLowerOnes) {
    const int pairs[][2] = {{14, 0}, {15, 1}, {12, 2}, {13, 3}, {10, 4}, {11, 5}, {8, 6}, {9, 7}};
    for (const auto& pair : pairs) {
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(SourceCorners(pair[0])[corner], SourceCorners(pair[1])[corner]) << pair[0];
        }
    }
    // A negative transform gives transform 0's corners.
    EXPECT_EQ(SourceCorners(-3), SourceCorners(0)) << "an unknown transform draws unchanged";
}

TEST(PixelRows, ConvertThroughRgba) {
    const Palette palette = {{1, 2, 3, 4}, {250, 251, 252, 253}};
    struct Case {
        int format;
        std::vector<uint8_t> row;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {PIXEL_PALETTE4, {0x10}, {250, 251, 252, 253, 1, 2, 3, 4}},
        {PIXEL_PALETTE8, {1, 7}, {250, 251, 252, 253, 0, 0, 0, 0}}, // past the palette: transparent
        {PIXEL_LUMINANCE, {9}, {9, 9, 9, 255}},
        {PIXEL_ALPHA, {9}, {255, 255, 255, 9}},
        {PIXEL_LUMINANCE_ALPHA, {9, 8}, {9, 9, 9, 8}},
        {PIXEL_RGB565, {0x00, 0xF8}, {255, 0, 0, 255}},
        {PIXEL_RGB565, {0xE0, 0x07}, {0, 255, 0, 255}},
        {PIXEL_RGBA4444, {0x3F, 0x12}, {0x11, 0x22, 0x33, 0xFF}},
        {PIXEL_RGBA5551, {0x01, 0xF8}, {255, 0, 0, 255}},
        {PIXEL_RGB, {1, 2, 3}, {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        int width = static_cast<int>(c.rgba.size() / 4);
        std::vector<uint8_t> rgba(c.rgba.size());
        Pixels::ToRgba(c.format, c.row.data(), width, palette, rgba.data());
        EXPECT_EQ(rgba, c.rgba) << "format " << c.format;
        // Palette formats are left out of the way back; the call on the last line shows converting
        // into one fails.
        if (!Pixels::IsPalette(c.format)) {
            std::vector<uint8_t> back(c.row.size());
            ASSERT_TRUE(Pixels::FromRgba(rgba.data(), width, c.format, back.data()));
            EXPECT_EQ(back, c.row) << "format " << c.format << " back";
        }
    }
    uint8_t out[4];
    EXPECT_FALSE(Pixels::ConvertRow(PIXEL_RGB, out, 1, palette, PIXEL_PALETTE8, out));
}

} // namespace
