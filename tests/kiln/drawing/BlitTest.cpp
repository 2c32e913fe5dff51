/*
 * Tests for blits: the 16 transforms, rotation with scaling, colour tints and surface alpha,
 * alpha-only pictures, masks, palette expansion, partial pixel uploads, and kept pixels. Drawing
 * into canvases, copying the screen, and the Surface helpers with inclusive corners are covered as
 * well. A 2 × 2 picture with a different colour in each corner is made in SetUp. Quarters()
 * samples the centre of each quarter of a 16 × 16 blit, so a transform shows up as an order of
 * four colours. TearDown clears OPTION_KEEP_PIXELS so the option set by one test stays off for the
 * others.
 */
#include "GlWindow.h"
#include "kiln/graphics/GlesContext.h"
#include "kiln/graphics/Surface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Kiln;
using GraphicsTest::ReadPixel;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kWhiteColor{255, 255, 255, 255};

class BlitTest : public testing::Test {
protected:
    void SetUp() override {
        window = &GraphicsTest::OpenWindow(64, 64);
        screen = window->screen.Get();
        // Red, green / blue, white: a corner of each colour.
        quarters = GraphicsTest::MakeRgbaImage(2, 2, {kRed, kGreen, kBlue, kWhiteColor});
    }
    void TearDown() override { window->device->SetOption(OPTION_KEEP_PIXELS, 0); }

    // The colours of the four 8 × 8 quarters of a 16 × 16 blit at (x, y): TL, TR, BL, BR.
    std::vector<Color> Quarters(int x, int y) {
        // Each sample is 4 pixels into its 8 × 8 quarter, away from the edges where quarters meet.
        return {ReadPixel(*screen, x + 4, y + 4), ReadPixel(*screen, x + 12, y + 4),
                ReadPixel(*screen, x + 4, y + 12), ReadPixel(*screen, x + 12, y + 12)};
    }

    GraphicsTest::Window* window = nullptr;
    GfxContext* screen = nullptr;
    SmartPtr<GfxContext> quarters;
};

TEST_F(BlitTest, TransformsShowTheSourceCornersOfTheirTable) {
    const Color R = kRed, G = kGreen, B = kBlue, W = kWhiteColor;
    struct Case {
        int transform;
        std::vector<Color> shown;
    } cases[] = {
        {0, {R, G, B, W}},  {1, {B, R, W, G}},  {2, {W, B, G, R}},  {3, {G, W, R, B}},
        {4, {G, R, W, B}},  {5, {W, G, B, R}},  {6, {B, W, R, G}},  {7, {R, B, G, W}},
        {8, {B, W, R, G}},  {9, {R, B, G, W}},  {10, {G, R, W, B}}, {11, {W, G, B, R}},
        {12, {W, B, G, R}}, {13, {G, W, R, B}}, {14, {R, G, B, W}}, {15, {B, R, W, G}},
    };
    for (const Case& c : cases) {
        BlitOptions options;
        options.transform = c.transform;
        options.blend = BLEND_OPAQUE;
        screen->Blit(Rect{8, 8, 16, 16}, *quarters, {0, 0, 2, 2}, options);
        EXPECT_EQ(Quarters(8, 8), c.shown) << "transform " << c.transform;
    }
}

TEST_F(BlitTest, OddTransformsSwapTheDestinationSize) {
    SmartPtr<GfxContext> wide = GraphicsTest::MakeRgbaImage(2, 1, {kRed, kGreen});
    screen->BlitTransformed({0, 0}, *wide, TRANSFORM_ROTATE_90, BLEND_OPAQUE);
    EXPECT_EQ(ReadPixel(*screen, 0, 0), kRed);
    // The 2 × 1 picture becomes 1 × 2, with its left pixel on top.
    EXPECT_EQ(ReadPixel(*screen, 0, 1), kGreen) << "turned clockwise, the row becomes a column";
    EXPECT_EQ(ReadPixel(*screen, 1, 0), kBlack);
}

TEST_F(BlitTest, RotationThroughTheTableMatchesTheQuarterTurn) {
    // π/2 in 16.16 fixed point at scale 8 turns the 2 × 2 picture into 16 × 16 around (16, 16), so
    // it covers 8..24. The corners match transform 1 in the table above.
    screen->BlitRotated({16, 16}, *quarters, static_cast<int32_t>(std::lround(M_PI / 2 * 65536)),
                        8 * kFixedOne, TRANSFORM_NONE, BLEND_OPAQUE);
    // 2 × 2 scaled by 8 about its centre, turned clockwise: the quarter-turn's corners.
    EXPECT_EQ(Quarters(8, 8), (std::vector<Color>{kBlue, kRed, kWhiteColor, kGreen}));
}

TEST_F(BlitTest, ColourTintsAndSurfaceAlphaReplacesAnOpaqueAlpha) {
    SmartPtr<GfxContext> white = GraphicsTest::MakeRgbaImage(1, 1, {kWhiteColor});
    screen->Blit(Rect{0, 0, 4, 4}, *white, BLEND_ALPHA, Color{255, 0, 0, 255});
    EXPECT_EQ(ReadPixel(*screen, 1, 1), kRed);
    white->SetAlpha(128);
    screen->Blit(Rect{8, 0, 4, 4}, *white, BLEND_ALPHA, Color{0, 255, 0, 255});
    // The alpha of 255 becomes the surface's 128, so green over black reads 128.
    EXPECT_NEAR(ReadPixel(*screen, 9, 1).g, 128, 1) << "the opaque colour takes the surface alpha";
    screen->Blit(Rect{16, 0, 4, 4}, *white, BLEND_ALPHA, Color{0, 255, 0, 64});
    EXPECT_NEAR(ReadPixel(*screen, 17, 1).g, 64, 1) << "a translucent colour keeps its own";
    // With a surface alpha set, PlainBlend reports BLEND_ALPHA.
    EXPECT_EQ(GfxContext::PlainBlend(*white), BLEND_ALPHA);
}

TEST_F(BlitTest, AlphaPicturesAreTintedByTheColour) {
    SmartPtr<GfxContext> glyph = GraphicsTest::MakeImage(PIXEL_ALPHA, 2, 1, {255, 0});
    screen->Blit(Rect{0, 0, 2, 1}, *glyph, BLEND_ALPHA, Color{10, 200, 30, 255});
    // An alpha of 255 takes the colour whole, and an alpha of 0 leaves the black frame.
    EXPECT_EQ(ReadPixel(*screen, 0, 0), (Color{10, 200, 30, 255}));
    EXPECT_EQ(ReadPixel(*screen, 1, 0), kBlack);
}

TEST_F(BlitTest, MasksTakeTheirAlphaFromTheMask) {
    SmartPtr<GfxContext> mask = GraphicsTest::MakeImage(PIXEL_ALPHA, 2, 2, {255, 0, 0, 255});
    BlitOptions options;
    screen->Blit(Rect{0, 0, 16, 16}, *quarters, {0, 0, 2, 2}, *mask, options);
    // The mask keeps the top-left and bottom-right quarters. Its zeros leave the other two black.
    EXPECT_EQ(Quarters(0, 0), (std::vector<Color>{kRed, kBlack, kBlack, kWhiteColor}));
}

TEST_F(BlitTest, PalettesExpandAndPartialUploadsLandInPlace) {
    const Palette palette = {kBlack, kRed, kGreen, kBlue};
    // 4-bit indices, high nibble first: a row of red, green, blue, black.
    SmartPtr<GfxContext> nibbles = GraphicsTest::MakeImage(PIXEL_PALETTE4, 4, 1, {0x12, 0x30}, &palette);
    screen->Blit(Point{0, 0}, *nibbles, BLEND_OPAQUE);
    EXPECT_EQ(ReadPixel(*screen, 0, 0), kRed);
    EXPECT_EQ(ReadPixel(*screen, 1, 0), kGreen);
    EXPECT_EQ(ReadPixel(*screen, 2, 0), kBlue);

    SmartPtr<GfxContext> bytes = GraphicsTest::MakeImage(PIXEL_PALETTE8, 2, 2, {0, 0, 0, 0}, &palette);
    const uint8_t blue[] = {3};
    bytes->UpdatePixels(blue, {1, 1, 1, 1});
    const uint8_t outside[] = {1, 1, 1, 1};
    // The second upload writes index 1 (red) at (1, 1), over the blue from the first, so the
    // bottom-right quarter reads red.
    bytes->UpdatePixels(outside, {1, 1, 2, 2}); // only (1, 1) lies inside
    screen->Blit(Rect{8, 8, 16, 16}, *bytes, BLEND_OPAQUE);
    EXPECT_EQ(Quarters(8, 8), (std::vector<Color>{kBlack, kBlack, kBlack, kRed}));
}

TEST_F(BlitTest, KeptPixelsWaitUntilTheTextureIsNeeded) {
    window->device->SetOption(OPTION_KEEP_PIXELS, 1);
    int option = 0;
    EXPECT_TRUE(window->device->GetOption(OPTION_KEEP_PIXELS, option));
    EXPECT_EQ(option, 1);
    // Option 1 is not one the device knows, so SetOption returns false.
    EXPECT_FALSE(window->device->SetOption(1, 1));
    SmartPtr<GfxContext> kept = GraphicsTest::MakeRgbaImage(1, 1, {kGreen});
    screen->Blit(Rect{0, 0, 4, 4}, *kept, BLEND_OPAQUE);
    // With the option on, the picture is uploaded at this blit, and it still shows green.
    EXPECT_EQ(ReadPixel(*screen, 1, 1), kGreen);
}

TEST_F(BlitTest, PicturesDrawnIntoShowUpright) {
    SmartPtr<GfxContext> canvas = window->device->CreateContext(kCanvasKind, PIXEL_RGBA, 8, 8, 0, nullptr);
    ASSERT_TRUE(canvas->Begin());
    canvas->Clear(kBlack);
    canvas->FillRect({0, 0, 8, 2}, kRed, BLEND_OPAQUE);
    // Source row 1 of the picture is blue then white, stretched over the canvas's bottom two rows.
    canvas->Blit(Rect{0, 6, 8, 2}, *quarters, {0, 1, 2, 1}, BLEND_OPAQUE); // blue, white
    EXPECT_EQ(ReadPixel(*canvas, 0, 0), kRed);
    canvas->EndDrawing();
    screen->Blit(Rect{0, 0, 8, 8}, *canvas, BLEND_OPAQUE);
    EXPECT_EQ(ReadPixel(*screen, 3, 0), kRed) << "the top stays at the top";
    EXPECT_EQ(ReadPixel(*screen, 1, 7), kBlue);
    EXPECT_EQ(ReadPixel(*screen, 6, 7), kWhiteColor);
    EXPECT_EQ(ReadPixel(*screen, 3, 4), kBlack);

    // Drawing into it again after the screen queued a blit from it: the queued blit shows what
    // the canvas held when it was queued.
    screen->Blit(Rect{16, 0, 8, 8}, *canvas, BLEND_OPAQUE);
    canvas->Clear(kGreen);
    // The first blit still shows red after the canvas is cleared.
    EXPECT_EQ(ReadPixel(*screen, 19, 0), kRed);
    screen->Blit(Rect{32, 0, 8, 8}, *canvas, BLEND_OPAQUE);
    EXPECT_EQ(ReadPixel(*screen, 35, 4), kGreen);
    // Switching between the canvas and the screen as targets is counted.
    EXPECT_EQ(window->device->Statistics().targetSwitches > 0, true);
}

TEST_F(BlitTest, CopyToTakesTheScreenIntoAPicture) {
    screen->FillRect({0, 0, 4, 2}, kRed, BLEND_OPAQUE);
    screen->FillRect({0, 2, 4, 2}, kBlue, BLEND_OPAQUE);
    SmartPtr<GfxContext> copy = window->device->CreateContext(kImageKind, PIXEL_RGBA, 4, 4, 0, nullptr);
    screen->CopyTo(*copy);
    // The copy's rows are stored upside down, yet it blits upright: red at the top, blue below.
    EXPECT_TRUE(dynamic_cast<GlesContext&>(*copy).IsUpsideDown());
    screen->Blit(Rect{32, 32, 4, 4}, *copy, BLEND_OPAQUE);
    EXPECT_EQ(ReadPixel(*screen, 33, 32), kRed);
    EXPECT_EQ(ReadPixel(*screen, 33, 35), kBlue);
}

TEST_F(BlitTest, APictureNeverDrawsIntoItself) {
    SmartPtr<GfxContext> canvas = window->device->CreateContext(kCanvasKind, PIXEL_RGBA, 4, 4, 0, nullptr);
    ASSERT_TRUE(canvas->Begin());
    canvas->Clear(kRed);
    canvas->Blit(Point{0, 0}, *canvas, BLEND_OPAQUE);
    canvas->Flush(false);
    // A blit of the canvas into itself leaves it red.
    EXPECT_EQ(ReadPixel(*canvas, 1, 1), kRed);
}

TEST_F(BlitTest, SurfaceHelpersTakeInclusiveCorners) {
    Surface target(window->screen);
    target.FillRect(2, 2, 4, 3, kRed);
    // FillRect(2, 2, 4, 3) takes inclusive corners, covering x 2..4 and y 2..3.
    EXPECT_EQ(ReadPixel(*screen, 4, 3), kRed);
    EXPECT_EQ(ReadPixel(*screen, 5, 3), kBlack);
    EXPECT_EQ(ReadPixel(*screen, 4, 4), kBlack);
    target.FillRect(10, 10, 11, 11, Color{255, 255, 255, 128});
    // White at alpha 128 over black reads 128.
    EXPECT_NEAR(ReadPixel(*screen, 10, 10).r, 128, 1) << "a translucent colour blends";
    target.DrawLine(20, 20, 20, 25, kGreen);
    EXPECT_EQ(ReadPixel(*screen, 20, 23), kGreen);

    Surface picture(quarters);
    // {1, 0, 1, 2} is the picture's right column: green over white, one pixel wide.
    target.Blit(30, 30, picture, {1, 0, 1, 2});
    EXPECT_EQ(ReadPixel(*screen, 30, 30), kGreen);
    EXPECT_EQ(ReadPixel(*screen, 30, 31), kWhiteColor);
    EXPECT_EQ(ReadPixel(*screen, 31, 30), kBlack);
}

TEST(ScaledScreen, TheGameDrawsInItsOwnPixelsTimesTheScale) {
    GraphicsTest::Window& window = GraphicsTest::OpenWindow(64, 64, 2);
    // A 64-pixel window at scale 2 gives the game 32 × 32 pixels. ReadPixel below takes window
    // pixels.
    EXPECT_EQ(window.screen->GetWidth(), 32);
    EXPECT_EQ(window.screen->GetHeight(), 32);
    window.screen->FillRect({1, 1, 1, 1}, kRed, BLEND_OPAQUE);
    window.screen->SetClip({10, 10, 2, 2});
    window.screen->FillRect({0, 0, 32, 32}, kGreen, BLEND_OPAQUE);
    // Game pixel (1, 1) covers window pixels 2..3. The clip {10, 10, 2, 2} covers window pixels
    // 20..23.
    EXPECT_EQ(ReadPixel(*window.screen, 2, 2), kRed);
    EXPECT_EQ(ReadPixel(*window.screen, 3, 3), kRed);
    EXPECT_EQ(ReadPixel(*window.screen, 4, 4), kBlack);
    EXPECT_EQ(ReadPixel(*window.screen, 20, 20), kGreen);
    EXPECT_EQ(ReadPixel(*window.screen, 23, 23), kGreen);
    EXPECT_EQ(ReadPixel(*window.screen, 24, 24), kBlack);
    window.screen->ResetClip();
    // The window is opened again at scale 1 before the test ends.
    GraphicsTest::OpenWindow(64, 64, 1);
}

} // namespace
