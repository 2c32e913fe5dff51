/*
 * Checks that a Registry built on an application reads the machine keys from whatever display the
 * application holds at the moment of the read, and refuses writes to them. FixedDisplay reports a
 * fixed size and a settable orientation code and has no graphics context. ResizedApp swaps in a
 * new FixedDisplay to stand in for a window resize.
 */
#include "kiln/app/AbstractApp.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/registry/Registry.h"

#include <gtest/gtest.h>

using namespace Kiln;

namespace {

class FixedDisplay : public Display {
public:
    FixedDisplay(int screenWidth, int screenHeight, int code)
        : Display(screenWidth, screenHeight), orientation(code) {}
    bool SetOrientation(int code) override {
        orientation = code;
        return true;
    }
    int GetOrientation() const override { return orientation; }
    int GetSupportedOrientations() const override { return 15; }
    // The test only reads sizes and orientation, so no frame context is needed.
    SmartPtr<GfxContext> GetFrameContext() override { return nullptr; }

private:
    int orientation;
};

// An application whose video mode the test changes, as a window resize does.
class ResizedApp : public AbstractApp {
public:
    void SetMode(int width, int height, int orientation) {
        // Each call replaces the whole display object, so the registry must look the display up on
        // every read rather than keep the first one.
        display = MakeShared<FixedDisplay>(width, height, orientation);
    }
};

TEST(ApplicationMachine, MachineKeysFollowTheApplicationsCurrentDisplay) {
    ResizedApp app;
    Registry registry(app);
    int number = -1;
    // No display has been set yet, but the read still succeeds and reports zero.
    ASSERT_TRUE(registry.GetInt("/machine/resolution/x", number)); // before the window exists
    EXPECT_EQ(number, 0);

    app.SetMode(768, 1024, ORIENTATION_PORTRAIT);
    ASSERT_TRUE(registry.GetInt("/machine/resolution/x", number));
    EXPECT_EQ(number, 768);
    // Machine keys are computed on each read, so a set is refused rather than stored.
    EXPECT_FALSE(registry.SetInt("/machine/resolution/x", 100));

    app.SetMode(1280, 800, ORIENTATION_LANDSCAPE);
    ASSERT_TRUE(registry.GetInt("/machine/resolution/x", number));
    EXPECT_EQ(number, 1280);
    ASSERT_TRUE(registry.GetInt("/machine/resolution/y", number));
    EXPECT_EQ(number, 800);
    ASSERT_TRUE(registry.GetInt("/machine/orientation", number));
    // The landscape orientation code is reported to the registry in degrees.
    EXPECT_EQ(number, 90);
}

} // namespace
