/*
 * Checks ExplainWindowFailure's message for a table of WindowFailure values. Each row pairs a
 * failure with a phrase the message must contain. The rows show that a null or empty first field
 * is reported as DISPLAY not being set, and that a null error text appears as "(no error text)".
 * Each message is built twice. Given a start command, the message must suggest running it under
 * xvfb-run. Given an empty command, that advice must be absent. In both cases the message must end
 * with a newline.
 */
#include "kiln/app/WindowFailure.h"

#include <gtest/gtest.h>

using namespace Kiln;

namespace {

TEST(WindowFailure, SaysWhyInTheUsersTermsAndWhatToDo) {
    const struct {
        WindowFailure failure;
        const char* cause;
    } cases[] = {
        {{nullptr, nullptr, nullptr, "No available video device"},
         "no display to open it on (DISPLAY is not set)"},
        {{"", "x11", nullptr, "No available video device"}, "no display to open it on (DISPLAY is not set)"},
        {{":7", "x11", nullptr, "No available video device"},
         "the display DISPLAY=\":7\" cannot be reached (SDL says: No available video device)"},
        {{":7", nullptr, "caca", "OpenGL not available"},
         "the display DISPLAY=\":7\" cannot be reached (SDL says: OpenGL not available)"},
        {{":7", "x11", "x11", "Couldn't find matching GLX visual"},
         "the display DISPLAY=\":7\" has no OpenGL (SDL says: Couldn't find matching GLX visual)"},
        {{":7", "dummy", "dummy", "OpenGL not available"},
         "the video driver \"dummy\" chosen by SDL_VIDEODRIVER cannot open an OpenGL window"},
        {{":7", "x11", "x11", nullptr}, "has no OpenGL (SDL says: (no error text))"},
    };
    for (const auto& test : cases) {
        // "./start-game" is the start command the xvfb-run advice is expected to quote, followed
        // by a newline.
        NarrowString text = ExplainWindowFailure(test.failure, "./start-game");
        EXPECT_NE(text.find(test.cause), NarrowString::npos) << text;
        EXPECT_NE(text.find("xvfb-run ./start-game\n"), NarrowString::npos) << text;
        EXPECT_EQ(text.back(), '\n');
        // Without the game's start command the advice is left out, and the rest still ends a line.
        NarrowString plain = ExplainWindowFailure(test.failure, "");
        EXPECT_NE(plain.find(test.cause), NarrowString::npos) << plain;
        EXPECT_EQ(plain.find("xvfb-run"), NarrowString::npos) << plain;
        EXPECT_EQ(plain.back(), '\n');
    }
}

} // namespace
