/*
 * Tests AbstractApp's 16.16 fixed-point frame clock and its per-frame flow, using RecordingApp and
 * RecordingOverlay. ToFixedSeconds truncates toward zero and saturates at the int32 limits.
 * ApplyTimeSkew multiplies by the global timeSkew in 64 bits and shifts right by 16. Creating the
 * app installs it as AbstractApp::Current and creates AppGlobals, and destroying it clears both.
 * Tick gives the overlay the unskewed time, then calls Update with the skewed time and then
 * Render. A paused tick does neither, and an open console skips only Update.
 */
#include "RecordingApp.h"
#include "kiln/app/AppGlobals.h"
#include "kiln/app/FrameSettings.h"
#include "kiln/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Kiln;
using Calls = std::vector<std::string>;

// Saturation bounds used by both tables below.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// For example, 0.016 * 65536 = 1048.576 becomes 1048. 40000 * 65536 exceeds int32 and clamps to
// kMax, while NaN maps to 0.
TEST(FixedPointTime, SecondsBecome16Point16TruncatedTowardZero) {
    struct Case {
        float seconds;
        int32_t fixed;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 65536},
        {0.016f, 1048},    // 1048.576: the fraction is dropped
        {0.001f, 65},      // one clock tick
        {-0.016f, -1048},  // toward zero, not down
        {0.5f / 65536, 0}, // below one unit
        {32767.0f, 32767 * 65536},
        {40000.0f, kMax}, // a stall of eleven hours stays one long frame
        {-40000.0f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbstractApp::ToFixedSeconds(c.seconds), c.fixed) << c.seconds;
    }
}

// For example, 1049 * 32768 = 34373632, and shifting right by 16 gives 524.5, which is truncated
// to 524. 65536000 * 65536000 >> 16 = 65536000000, which is above kMax and so clamps.
TEST(FixedPointTime, SkewScalesIn64Bits) {
    struct Case {
        int32_t frameTime;
        int32_t skew;
        int32_t expected;
    } cases[] = {
        {1048, 65536, 1048},     // 1.0 leaves the time alone
        {1048, 32768, 524},      // 0.5
        {1048, 131072, 2096},    // 2.0
        {1048, 0, 0},            // time stands still
        {1049, 32768, 524},      // the product is shifted, dropping the fraction
        {kMax, 65536 * 4, kMax}, // would wrap in 32 bits
        {65536 * 1000, 65536 * 1000, kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbstractApp::ApplyTimeSkew(c.frameTime, c.skew), c.expected)
            << c.frameTime << " x " << c.skew;
    }
}

class FrameTest : public testing::Test {
protected:
    // timeSkew is process-wide, so it is reset to 1.0 to keep one test's skew out of the next.
    void TearDown() override { GetFrameSettings().timeSkew = 65536; }

    SmartPtr<RecordingApp> app = MakeShared<RecordingApp>();
};

// After Reset, both globals are gone. The overlay and asset counts are back to 1, the test's own
// reference, which shows AppGlobals dropped its references.
TEST_F(FrameTest, ApplicationInstallsAndReleasesTheGlobals) {
    EXPECT_EQ(AbstractApp::Current(), app.Get());
    ASSERT_NE(AppGlobals::Get(), nullptr);
    SmartPtr<RecordingOverlay> overlay = MakeShared<RecordingOverlay>();
    SmartPtr<AssetDict> assets = MakeShared<AssetDict>();
    AppGlobals::Get()->overlay = overlay;
    AppGlobals::Get()->assets = assets;
    app.Reset();
    EXPECT_EQ(AbstractApp::Current(), nullptr);
    EXPECT_EQ(AppGlobals::Get(), nullptr);
    EXPECT_EQ(overlay->RefCount(), 1) << "the record let go of the overlay";
    EXPECT_EQ(assets->RefCount(), 1) << "and of the asset dictionary";
}

// 0.016 s gives 1048 at skew 1.0, then 524 after the skew is set to 32768 (0.5).
TEST_F(FrameTest, TickUpdatesWithTheSkewedTimeThenRenders) {
    app->Tick(0.016f);
    GetFrameSettings().timeSkew = 32768;
    app->Tick(0.016f);
    EXPECT_EQ(app->calls, (Calls{"update 1048", "render", "update 524", "render"}));
}

// Deactivating calls OnActivate(false) and pauseAudio(true). The 0.5 s tick then records nothing,
// and reactivating resumes audio before the next tick updates and renders.
TEST_F(FrameTest, PausedFramesNeitherUpdateNorDraw) {
    std::vector<bool> audioPaused;
    AppGlobals::Get()->pauseAudio = [&](bool paused) { audioPaused.push_back(paused); };

    app->SetActive(false);
    EXPECT_TRUE(app->IsPaused());
    app->Tick(0.5f);
    app->SetActive(true);
    EXPECT_FALSE(app->IsPaused());
    app->Tick(0.016f);
    EXPECT_EQ(app->calls, (Calls{"deactivate", "activate", "update 1048", "render"}));
    EXPECT_EQ(audioPaused, (std::vector<bool>{true, false}));
}

// With kRunWhileInactive, deactivation is still reported, but the app does not pause and frames
// continue.
TEST_F(FrameTest, RunWhileInactiveKeepsFramesGoing) {
    app->SetFlags(AbstractApp::kRunWhileInactive);
    app->SetActive(false);
    EXPECT_FALSE(app->IsPaused());
    app->Tick(0.016f);
    EXPECT_EQ(app->calls, (Calls{"deactivate", "update 1048", "render"}));
}

// With no overlay installed, the tilde key is an ordinary game key with code 31.
TEST_F(FrameTest, KeysGoToTheGameWithoutAnOverlay) {
    app->InputKeyDown(KEY_TILDE);
    app->InputKeyUp(KEY_TILDE);
    EXPECT_EQ(app->calls, (Calls{"key down 31", "key up 31"}));
}

// KEY_A reaches the game as 35. The tilde press toggles the console and never reaches the game,
// and its release produces no call. While the console is open, shift goes to the console as 10,
// and the tick renders and records the frame without updating. The next tilde press alone closes
// the console.
TEST_F(FrameTest, TheOpenConsoleTakesKeysAndStopsGameTime) {
    SmartPtr<RecordingOverlay> overlay = MakeShared<RecordingOverlay>();
    AppGlobals::Get()->overlay = overlay;

    app->InputKeyDown(KEY_A);
    app->InputKeyUp(KEY_A);
    app->InputKeyDown(KEY_TILDE); // opens the console
    app->InputKeyUp(KEY_TILDE);
    app->InputKeyDown(KEY_SHIFT);
    app->InputKeyUp(KEY_SHIFT);
    app->Tick(0.016f);
    app->InputKeyDown(KEY_TILDE); // closes it
    app->Tick(0.016f);

    EXPECT_EQ(app->calls, (Calls{"key down 35", "key up 35", "render", "update 1048", "render"}));
    EXPECT_EQ(overlay->calls,
              (Calls{"toggle", "console down 10", "console up 10", "frame 1048", "toggle", "frame 1048"}));
}

// 0.25 s is 16384 in 16.16. The overlay receives that unskewed value, while Update gets it doubled
// to 32768 by the skew of 131072 (2.0).
TEST_F(FrameTest, OverlaySeesTheFrameTimeBeforeTheSkew) {
    SmartPtr<RecordingOverlay> overlay = MakeShared<RecordingOverlay>();
    AppGlobals::Get()->overlay = overlay;
    GetFrameSettings().timeSkew = 131072;
    app->Tick(0.25f);
    EXPECT_EQ(overlay->calls, Calls{"frame 16384"});
    EXPECT_EQ(app->calls, (Calls{"update 32768", "render"}));
}

} // namespace
