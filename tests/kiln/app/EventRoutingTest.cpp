/*
 * Drives RouteSdlEvent with hand-built SDL events and checks, through RecordingApp's call log,
 * which hooks each event reaches. Each helper zero-initialises an SDL_Event and fills only the
 * union member for its type. SetUp makes the app the SdlInputContext's listener, and TearDown
 * detaches it, so keys routed through the context reach the app's key hooks. Route forwards a
 * scale factor, which the tests show is applied only to mouse-button presses.
 */
#include "RecordingApp.h"
#include "kiln/app/AppGlobals.h"
#include "kiln/app/SdlEventRouting.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/input/SdlInputContext.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using Calls = std::vector<std::string>;

SDL_Event Motion(int x, int y, Uint8 buttons) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = buttons;
    return event;
}

SDL_Event Button(Uint8 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Key(Uint8 type, SDLKey symbol) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = symbol;
    return event;
}

class EventRoutingTest : public testing::Test {
protected:
    void SetUp() override { input->SetListener(app.Get()); }
    void TearDown() override { input->SetListener(nullptr); }

    // The default scale of 1 leaves coordinates unchanged.
    EventOutcome Route(const SDL_Event& event, int scale = 1) {
        return RouteSdlEvent(*app, input.Get(), event, scale);
    }

    SmartPtr<RecordingApp> app = MakeShared<RecordingApp>();
    SmartPtr<SdlInputContext> input = MakeShared<SdlInputContext>(u"Test");
};

// At twice the size only the press is brought back to logical pixels.
TEST_F(EventRoutingTest, OnlyThePressIsScaled) {
    // A left press at 200,300 with scale 2 arrives as 100,150. The following motion and release
    // keep their raw coordinates. Each of these left-button events produces both a mouse call and
    // a touch call, in that order.
    Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 300), 2);
    Route(Motion(200, 300, SDL_BUTTON(SDL_BUTTON_LEFT)), 2);
    Route(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 201, 301), 2);
    Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 201, 301), 2);
    EXPECT_EQ(app->calls, (Calls{"mouse down 100,150", "touches began 100,150", "mouse move 200,300",
                                 "touches moved 200,300", "mouse up 201,301", "touches ended 201,301",
                                 "mouse down 100,150", "touches began 100,150"}));
}

// Only motion with no buttons, or with the left button alone, is passed on. Right and middle
// button events produce no call at all.
TEST_F(EventRoutingTest, MotionWithOtherButtonsHeldIsIgnored) {
    Route(Motion(1, 2, 0));
    Route(Motion(3, 4, SDL_BUTTON(SDL_BUTTON_RIGHT)));
    Route(Motion(5, 6, SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_RIGHT)));
    Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 8));
    Route(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 7, 8));
    EXPECT_EQ(app->calls, (Calls{"mouse move 1,2", "touches moved 1,2"}));
}

// Wheel buttons become key presses on the app: wheel up gives code 1 and wheel down code 2, for
// both the press and the release. The overlay records nothing even though its console reports
// open.
TEST_F(EventRoutingTest, WheelIsLeftAndRightEvenWithTheConsoleOpen) {
    SmartPtr<RecordingOverlay> overlay = MakeShared<RecordingOverlay>();
    overlay->consoleOpen = true;
    // The overlay goes into the AppGlobals installed by this test's app, so it is released along
    // with the app.
    AppGlobals::Get()->overlay = overlay;

    Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 0, 0));
    Route(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP, 0, 0));
    Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN, 0, 0));
    Route(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN, 0, 0));
    EXPECT_EQ(app->calls, (Calls{"key down 1", "key up 1", "key down 2", "key up 2"}));
    EXPECT_TRUE(overlay->calls.empty());
}

TEST_F(EventRoutingTest, KeysPassThroughTheInputContextToTheKeyRouting) {
    // SDLK_SPACE reaches the app as key code 27, and both events report Handled.
    EXPECT_EQ(Route(Key(SDL_KEYDOWN, SDLK_SPACE)), EventOutcome::Handled);
    EXPECT_EQ(Route(Key(SDL_KEYUP, SDLK_SPACE)), EventOutcome::Handled);
    EXPECT_EQ(app->calls, (Calls{"key down 27", "key up 27"}));
}

// Quit and resize only return an outcome. The resize size is filled in, yet OnResize is not
// called.
TEST_F(EventRoutingTest, QuitAndResizeAreLeftToTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event resize{};
    resize.type = SDL_VIDEORESIZE;
    resize.resize.w = 1024;
    resize.resize.h = 768;
    EXPECT_EQ(Route(quit), EventOutcome::Quit);
    EXPECT_EQ(Route(resize), EventOutcome::Resize);
    EXPECT_TRUE(app->calls.empty());
}

} // namespace
