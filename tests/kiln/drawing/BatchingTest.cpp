/*
 * Tests for how the GL drawer batches fills, blits and lines into draw calls, how each blend mode
 * mixes with the frame, and how outlines, points, gradients, clips, the origin and device
 * orientations place pixels. Each test draws into the 64 × 64 screen of a test window. Flushed()
 * draws what is pending and zeroes the device's counters, so every statistic counts from SetUp.
 * ReadPixel is given pending drawing; the tests that count draw calls flush on their own before
 * checking.
 */
#include "GlWindow.h"
#include "kiln/graphics/GlError.h"
#include "kiln/graphics/GlesDrawer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using GraphicsTest::ReadPixel;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

class BatchingTest : public testing::Test {
protected:
    void SetUp() override {
        window = &GraphicsTest::OpenWindow(64, 64);
        screen = window->screen.Get();
        Flushed();
    }
    // Draws what is pending and starts counting afresh.
    void Flushed() {
        screen->Flush(false);
        // Statistics() is a reference, so assigning {} zeroes every counter in place.
        window->device->Statistics() = {};
    }
    DrawStatistics& Statistics() { return window->device->Statistics(); }

    GraphicsTest::Window* window = nullptr;
    GfxContext* screen = nullptr;
};

TEST_F(BatchingTest, SixHundredRectanglesOfOneColourTakeTwoDrawCalls) {
    for (int i = 0; i < 600; ++i) {
        // The fills lay a 60-wide grid. Rectangle 599 lands at (59, 9), and row 10 stays
        // untouched.
        screen->FillRect({i % 60, i / 60, 1, 1}, kRed, BLEND_OPAQUE);
    }
    // Each rectangle takes 4 vertices and 6 indices, so 512 rectangles fill 2048 vertices. That
    // flushes one call of 512 × 6 = 3072 indices before the loop ends.
    EXPECT_EQ(Statistics().indexedDrawCalls, 1) << "the first 512 fill the vertex array";
    EXPECT_EQ(Statistics().vertices, GlesDrawer::kMaxVertices);
    EXPECT_EQ(Statistics().indices, 3072);
    screen->Flush(false);
    // The other 88 rectangles need the second call at the flush. 600 rectangles make 1200
    // triangles, and no non-indexed call is made.
    EXPECT_EQ(Statistics().indexedDrawCalls, 2);
    EXPECT_EQ(Statistics().drawCalls, 0);
    EXPECT_EQ(Statistics().triangles, 1200);
    EXPECT_EQ(ReadPixel(*screen, 59, 9), kRed);
    EXPECT_EQ(ReadPixel(*screen, 0, 10), kBlack);
}

TEST_F(BatchingTest, ColoursShareABatchAndStateChangesEndIt) {
    screen->FillRect({0, 0, 4, 4}, kRed, BLEND_OPAQUE);
    screen->FillRect({4, 0, 4, 4}, kGreen, BLEND_OPAQUE);           // another colour: the same batch
    screen->DrawLine({0, 8}, {8, 8}, kBlue, BLEND_OPAQUE);          // another primitive
    screen->FillRect({0, 12, 4, 4}, {0, 0, 255, 128}, BLEND_ALPHA); // another blend mode
    screen->Flush(false);
    // The two opaque rectangles share one indexed call, and the alpha rectangle needs another. The
    // line is drawn with the one plain call.
    EXPECT_EQ(Statistics().indexedDrawCalls, 2);
    EXPECT_EQ(Statistics().drawCalls, 1);
    EXPECT_EQ(Statistics().lines, 1);
    EXPECT_EQ(ReadPixel(*screen, 1, 1), kRed);
    EXPECT_EQ(ReadPixel(*screen, 5, 1), kGreen);
    EXPECT_EQ(ReadPixel(*screen, 3, 8), kBlue);
}

TEST_F(BatchingTest, AlternatingTexturesTakeOneDrawCallPerSwitch) {
    SmartPtr<GfxContext> red = GraphicsTest::MakeRgbaImage(1, 1, {kRed});
    SmartPtr<GfxContext> green = GraphicsTest::MakeRgbaImage(1, 1, {kGreen});
    for (int i = 0; i < 6; ++i) {
        screen->Blit(Rect{i * 4, 0, 4, 4}, i % 2 ? *green : *red, BLEND_OPAQUE);
    }
    screen->Flush(false);
    // The first blit counts as a switch too, since the counters start at zero. Every later blit
    // changes texture, so each of the 6 gets its own call.
    EXPECT_EQ(Statistics().indexedDrawCalls, 6);
    EXPECT_EQ(Statistics().textureSwitches, 6);
    EXPECT_EQ(ReadPixel(*screen, 1, 1), kRed);
    EXPECT_EQ(ReadPixel(*screen, 5, 1), kGreen);

    Flushed();
    for (int i = 0; i < 6; ++i) {
        screen->Blit(Rect{i * 4, 8, 4, 4}, *red, BLEND_OPAQUE);
    }
    screen->Flush(false);
    EXPECT_EQ(Statistics().indexedDrawCalls, 1) << "one texture, one batch";
}

TEST_F(BatchingTest, PresentingKeepsTheFrameStatisticsForTheOverlay) {
    screen->FillRect({0, 0, 2, 2}, kRed, BLEND_OPAQUE);
    screen->Present();
    // Present keeps the frame's counts in LastFrame: one rectangle made one call of 2 triangles.
    EXPECT_EQ(window->device->LastFrame().indexedDrawCalls, 1);
    EXPECT_EQ(window->device->LastFrame().triangles, 2);
    EXPECT_EQ(Statistics().indexedDrawCalls, 0) << "the next frame counts from 0";
    // Begin starts the next frame after Present, so later tests draw on a started screen.
    screen->Begin();
}

TEST_F(BatchingTest, BlendModes) {
    constexpr Color kGrey{100, 100, 100, 255};
    struct Case {
        int blend;
        Color color;
        Color expected; // over kGrey
        int tolerance;
    } cases[] = {
        {BLEND_OPAQUE, {200, 50, 0, 128}, {200, 50, 0, 128}, 0},
        {BLEND_ALPHA, {200, 0, 0, 128}, {150, 50, 50, 0}, 1},
        {BLEND_ADD_ALPHA, {200, 0, 0, 128}, {200, 100, 100, 0}, 1},
        {BLEND_ADD, {100, 10, 0, 0}, {200, 110, 100, 0}, 1},
        {BLEND_MULTIPLY, {255, 128, 0, 255}, {100, 50, 0, 0}, 1},
        {BLEND_DOUBLE_MULTIPLY, {255, 128, 0, 255}, {200, 100, 0, 0}, 1},
        {BLEND_PREMULTIPLIED, {200, 0, 0, 128}, {150, 50, 50, 0}, 1},
    };
    for (const Case& c : cases) {
        screen->FillRect({0, 0, 8, 8}, kGrey, BLEND_OPAQUE);
        screen->FillRect({0, 0, 8, 8}, c.color, c.blend);
        Color seen = ReadPixel(*screen, 4, 4);
        EXPECT_NEAR(seen.r, c.expected.r, c.tolerance) << "blend " << c.blend;
        EXPECT_NEAR(seen.g, c.expected.g, c.tolerance) << "blend " << c.blend;
        EXPECT_NEAR(seen.b, c.expected.b, c.tolerance) << "blend " << c.blend;
    }
}

TEST_F(BatchingTest, OutlinesPointsAndGradients) {
    screen->DrawRect({2, 2, 5, 4}, kRed, BLEND_OPAQUE);
    screen->DrawPoint({20, 20}, kGreen, BLEND_OPAQUE);
    EXPECT_EQ(ReadPixel(*screen, 2, 2), kRed);
    // The outline of {2, 2, 5, 4} covers x 2..6 and y 2..5. Column 7 and the inside stay black.
    EXPECT_EQ(ReadPixel(*screen, 6, 5), kRed) << "the corner x + w - 1, y + h - 1";
    EXPECT_EQ(ReadPixel(*screen, 4, 5), kRed);
    EXPECT_EQ(ReadPixel(*screen, 7, 5), kBlack);
    EXPECT_EQ(ReadPixel(*screen, 4, 3), kBlack) << "only the outline";
    EXPECT_EQ(ReadPixel(*screen, 20, 20), kGreen);

    struct Case {
        int type;
        Color topLeft, topRight, bottomLeft, bottomRight, centre;
    } cases[] = {
        {0, kRed, kGreen, kRed, kGreen, {}},
        {1, kRed, kRed, kGreen, kGreen, {}},
        {2, kRed, kGreen, kGreen, kBlue, {}},
        {3, kGreen, kRed, kBlue, kGreen, {}},
        {4, kRed, kGreen, kBlack, kBlue, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        Gradient gradient{c.type, {kRed, kGreen, kBlue, kBlack, {255, 255, 255, 255}}};
        screen->FillGradient({0, 0, 64, 64}, gradient, BLEND_OPAQUE);
        auto near = [&](Color seen, Color expected) {
            return std::abs(seen.r - expected.r) < 16 && std::abs(seen.g - expected.g) < 16 &&
                   std::abs(seen.b - expected.b) < 16;
        };
        EXPECT_TRUE(near(ReadPixel(*screen, 0, 0), c.topLeft)) << "type " << c.type;
        EXPECT_TRUE(near(ReadPixel(*screen, 63, 0), c.topRight)) << "type " << c.type;
        EXPECT_TRUE(near(ReadPixel(*screen, 0, 63), c.bottomLeft)) << "type " << c.type;
        EXPECT_TRUE(near(ReadPixel(*screen, 63, 63), c.bottomRight)) << "type " << c.type;
        if (c.type == 4) {
            EXPECT_TRUE(near(ReadPixel(*screen, 32, 32), c.centre));
        }
    }
    screen->FillGradient({0, 0, 8, 8}, Gradient{9, {kRed}}, BLEND_OPAQUE);
    screen->Flush(false);
    // Five indexed calls are counted from this test's drawing; the checked count stays at five
    // after the type 9 gradient is queued and flushed.
    EXPECT_EQ(Statistics().indexedDrawCalls, 5) << "an unknown gradient draws nothing";
}

TEST_F(BatchingTest, ClipRectanglesAndTheWholeContext) {
    // The clip {8, 8, 16, 16} covers pixels 8 to 23 on each axis.
    screen->SetClip({8, 8, 16, 16});
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    screen->FillRect({0, 0, 64, 64}, kRed, BLEND_OPAQUE);
    EXPECT_EQ(ReadPixel(*screen, 8, 8), kRed);
    EXPECT_EQ(ReadPixel(*screen, 23, 23), kRed);
    EXPECT_EQ(ReadPixel(*screen, 7, 8), kBlack);
    EXPECT_EQ(ReadPixel(*screen, 24, 23), kBlack);

    screen->SetClip({0, 0, 64, 64});
    // A clip covering the whole context, or one larger than it, turns the scissor test off.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the whole context is no clip";
    EXPECT_EQ(screen->GetClip(), (Rect{0, 0, 64, 64}));
    screen->SetClip({-5, -5, 100, 100});
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(BatchingTest, TheOriginMovesEverythingDrawn) {
    screen->SetOrigin({10, 20});
    screen->FillRect({0, 0, 2, 2}, kRed, BLEND_OPAQUE);
    screen->SetOrigin({0, 0});
    EXPECT_EQ(ReadPixel(*screen, 10, 20), kRed);
    EXPECT_EQ(ReadPixel(*screen, 0, 0), kBlack);
}

TEST_F(BatchingTest, OrientationsTurnTheScreenAndItsClip) {
    struct Case {
        int orientation;
        // Orientations 1, 2, 4 and 8 put the drawing's (0, 0) at the top left, top right, bottom
        // right and bottom left of the window.
        int x, y; // window pixel where the drawing's (0, 0) lands
    } cases[] = {{1, 0, 0}, {2, 63, 0}, {4, 63, 63}, {8, 0, 63}};
    for (const Case& c : cases) {
        window->device->SetOrientation(c.orientation);
        screen->Begin();
        screen->Clear(kBlack);
        screen->FillRect({0, 0, 2, 1}, kRed, BLEND_OPAQUE);
        EXPECT_EQ(ReadPixel(*screen, c.x, c.y), kRed) << "orientation " << c.orientation;
        // A clip keeps to the turned picture: only the drawing's top-left 2 × 2 stays.
        screen->Clear(kBlack);
        screen->SetClip({0, 0, 2, 2});
        screen->FillRect({0, 0, 64, 64}, kGreen, BLEND_OPAQUE);
        EXPECT_EQ(ReadPixel(*screen, c.x, c.y), kGreen) << "orientation " << c.orientation;
        EXPECT_EQ(ReadPixel(*screen, 32, 32), kBlack) << "orientation " << c.orientation;
        screen->ResetClip();
    }
    // Orientation 1 is set back, and Begin is called again after the change, as it was in the
    // loop.
    window->device->SetOrientation(1);
    screen->Begin();
}

TEST_F(BatchingTest, GlErrorsAreReportedByName) {
    EXPECT_EQ(GlErrorName(GL_INVALID_ENUM), "GL_INVALID_ENUM");
    EXPECT_EQ(GlErrorName(GL_OUT_OF_MEMORY), "GL_OUT_OF_MEMORY");
    // An unknown code is printed in decimal: 0x1234 is 4660.
    EXPECT_EQ(GlErrorName(0x1234), "unknown error 4660");
    GraphicsTest::LogLines log;
    glEnable(0xFFFF);
    // glEnable rejects this value with GL_INVALID_ENUM. The check reports false and logs a single
    // line tagged "[GL] ".
    EXPECT_FALSE(KILN_CHECK_GL());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.Count("[GL] "), 1);
    EXPECT_EQ(log.Count("): GL_INVALID_ENUM"), 1);
    EXPECT_TRUE(KILN_CHECK_GL()) << "reading the error clears it";
}

TEST(PixelFormatDeathTest, FormatTenStopsTheProgram) {
    // The threadsafe style runs the child as a fresh process, so the window is opened there before
    // the panic.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GraphicsTest::Window& window = GraphicsTest::OpenWindow(64, 64);
            window.device->CreateContext(kImageKind, 10, 4, 4, 0, nullptr);
        },
        "PANIC.*GlesContext: Wrong pixel format");
}

} // namespace
