/*
 * Checks SdlDisplay's orientation handling with SDL's video subsystem running. A display built
 * with no device starts in the orientation its width and height imply. A successful change to the
 * other shape pushes an SDL_VIDEORESIZE event, which the fixture drains from the queue and formats
 * as text for comparison. Each test starts with SDL_Init and ends with SDL_Quit, so queued events
 * never carry over from one test to the next.
 */
#include "kiln/graphics/SdlDisplay.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <string>
#include <vector>

namespace {

using namespace Kiln;

// The dummy video driver runs SDL's event queue without a window.
class SdlDisplayTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    // The resize requests waiting in the queue, as "w x h".
    static std::vector<std::string> TakeRequests() {
        std::vector<std::string> requests;
        SDL_Event event;
        // Drains the whole queue and drops every event that is not a resize, so each later call
        // sees only the requests made since the previous call.
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_VIDEORESIZE) {
                requests.push_back(std::to_string(event.resize.w) + " x " + std::to_string(event.resize.h));
            }
        }
        return requests;
    }
};

TEST_F(SdlDisplayTest, StartsInTheOrientationOfItsShape) {
    EXPECT_EQ(SdlDisplay(nullptr, 768, 1024, {}).GetOrientation(), ORIENTATION_PORTRAIT);
    // A square display counts as portrait: only a width greater than the height gives landscape.
    EXPECT_EQ(SdlDisplay(nullptr, 1024, 1024, {}).GetOrientation(), ORIENTATION_PORTRAIT);
    EXPECT_EQ(SdlDisplay(nullptr, 1024, 768, {}).GetOrientation(), ORIENTATION_LANDSCAPE);
    EXPECT_EQ(SdlDisplay(nullptr, 1024, 768, {}).GetSupportedOrientations(), 3);
}

TEST_F(SdlDisplayTest, OrientationRequestsAResize) {
    struct Case {
        int width;
        int height;
        WindowLayout layout;
        int code;
        bool accepted;
        std::vector<std::string> requests;
    } cases[] = {
        {768, 1024, {}, ORIENTATION_PORTRAIT, true, {}}, // already portrait
        {768, 900, {}, ORIENTATION_PORTRAIT, true, {}},  // as wide as portrait
        {1024, 768, {}, ORIENTATION_PORTRAIT, true, {"768 x 1024"}},
        {1536, 2048, {768, 1024, 2}, ORIENTATION_PORTRAIT, true, {"1536 x 2048"}},
        {768, 1024, {}, ORIENTATION_LANDSCAPE, true, {"1024 x 768"}},
        {768, 1024, {768, 1024, 2}, ORIENTATION_LANDSCAPE, true, {"2048 x 1536"}},
        {1024, 768, {}, ORIENTATION_LANDSCAPE, true, {}},
        {600, 800, {600, 800, 1}, ORIENTATION_LANDSCAPE, true, {"800 x 600"}}, // a chosen window size
        {768, 1024, {}, ORIENTATION_PORTRAIT_UPSIDE_DOWN, false, {}},
        {768, 1024, {}, ORIENTATION_LANDSCAPE_OTHER_WAY, false, {}},
        {768, 1024, {}, 3, false, {}},
    };
    for (const Case& c : cases) {
        // With an empty layout, the expected request is the display's own sides swapped, so 768 x
        // 1024 gives 1024 x 768. With layout {768, 1024, 2} turned to landscape, it is the
        // layout's sides swapped and doubled: 2048 x 1536.
        SdlDisplay display(nullptr, c.width, c.height, c.layout);
        EXPECT_EQ(display.SetOrientation(c.code), c.accepted)
            << c.width << "x" << c.height << " to " << c.code;
        // GetOrientation reports the requested code in every case, including the refused ones.
        EXPECT_EQ(display.GetOrientation(), c.code) << "kept even when refused";
        // Taking the requests after each case empties the queue, so one case's resize cannot
        // appear in the next.
        EXPECT_EQ(TakeRequests(), c.requests) << c.width << "x" << c.height << " to " << c.code;
    }
}

TEST_F(SdlDisplayTest, NoDeviceMeansNoFrameContext) {
    SdlDisplay display(nullptr, 768, 1024, {});
    // With a null first constructor argument there is nothing to draw with, and GetFrameContext
    // yields a false pointer.
    EXPECT_FALSE(display.GetFrameContext());
}

} // namespace
