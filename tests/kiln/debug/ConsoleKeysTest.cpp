/*
 * Tests how the debug console handles keys sent through the application's InputKeyDown and
 * InputKeyUp: the back-quote and Escape keys, typing with Shift, Backspace and Enter. It also
 * tests that game time stands still while the console is open and follows the time skew once it is
 * closed. The game is the recording GameApp from the shared fixture, so each test can check which
 * keys and how much time got past the console.
 */
#include "ConsoleApp.h"

namespace {

using namespace Kiln;
using Strings = std::vector<std::string>;

// The toggle key goes to neither the game nor the input line; Enter runs "b" as a command while
// the console is open.
TEST_F(ConsoleTest, BackQuoteTogglesTheConsoleAndNeverReachesTheGame) {
    Press({KEY_A});
    Press({KEY_TILDE});
    EXPECT_TRUE(overlay->IsConsoleOpen());
    Press({KEY_B, KEY_SELECT});
    Press({KEY_TILDE});
    EXPECT_FALSE(overlay->IsConsoleOpen());
    Press({KEY_C});

    // The recorded presses are the A made before opening and the C made after closing, each as a
    // down and an up.
    EXPECT_EQ(app->keys, (Strings{"down 35", "up 35", "down 37", "up 37"}))
        << "only the keys pressed while the console was closed reach the game";
    EXPECT_EQ(listener.heard, (Strings{"open", "close"}));
    EXPECT_EQ(Output(), (Strings{"> b", "Unknown command"}));
}

// Escape, the key a player presses to get out of anything, closes the console too; the game gets
// the keys after it, never the Escape itself.
TEST_F(ConsoleTest, EscapeClosesTheConsoleAndGivesTheKeysBack) {
    // The B typed while open and the Escape itself are taken by the console; only the later C
    // reaches the game.
    Press({KEY_TILDE, KEY_B, KEY_ESCAPE});
    EXPECT_FALSE(overlay->IsConsoleOpen());
    EXPECT_EQ(listener.heard, (Strings{"open", "close"}));
    Press({KEY_C});
    EXPECT_EQ(app->keys, (Strings{"down 37", "up 37"}));
}

TEST_F(ConsoleTest, GameTimersStandStillWhileTheConsoleIsOpen) {
    app->Tick(0.5f);
    int64_t before = app->gameTime;
    Press({KEY_TILDE});
    for (int frame = 0; frame < 10; ++frame) {
        app->Tick(0.3f);
    }
    EXPECT_EQ(app->gameTime, before);
    // The cursor's timer advances on console time, although game time stands still.
    EXPECT_NE(overlay->CursorTimer(), 0) << "the cursor blinks on console time";
    Press({KEY_TILDE});
    app->Tick(0.5f);
    // The tick after closing adds the same time as the first half-second tick, so game time ends
    // at twice its earlier value.
    EXPECT_EQ(app->gameTime, 2 * before);
}

// Game time is 16.16 fixed point: one second at skew 0.5 adds 0x8000, at 2 adds 0x20000, and at 1
// adds 0x10000.
TEST_F(ConsoleTest, TimeSkewSlowsAndFreezesTheGameWithTheConsoleClosed) {
    const struct {
        std::string command;
        int64_t gameTimePerSecond; // 16.16
    } cases[] = {
        {"timeskew 0.5", 0x8000},
        {"9 2", 0x20000},
        {"timeskew 0", 0},
        {"timeskew 1", 0x10000},
    };
    for (const auto& c : cases) {
        Press({KEY_TILDE});
        // Typing ends with Enter, so the command runs before the console is closed and the tick is
        // made.
        Type(c.command);
        Press({KEY_TILDE});
        int64_t before = app->gameTime;
        app->Tick(1.0f);
        EXPECT_EQ(app->gameTime - before, c.gameTimePerSecond) << c.command;
    }
    // Negative, huge and unreadable factors: time never runs backwards or wraps.
    const struct {
        std::string command;
        int32_t skew;
    } bounds[] = {{"timeskew -3", 0}, {"timeskew 1e30", INT32_MAX}, {"timeskew nan", 0}, {"timeskew x", 0}};
    // Negative and unreadable factors, including nan, give 0, and a factor too large for the skew
    // is held at INT32_MAX.
    for (const auto& c : bounds) {
        overlay->Execute(c.command);
        EXPECT_EQ(GetFrameSettings().timeSkew, c.skew) << c.command;
    }
}

TEST_F(ConsoleTest, KeysTypeTheirCharactersWithAndWithoutShift) {
    const struct {
        std::vector<int> keys; // pressed and released in turn; KEY_SHIFT is held for the next key
        std::string input;
    } cases[] = {
        {{KEY_A, KEY_Z, KEY_SPACE, KEY_0, KEY_9, KEY_PERIOD, KEY_SLASH, KEY_QUOTE}, "az 09./'"},
        {{KEY_SHIFT, KEY_A}, "A"},
        {{KEY_SHIFT, KEY_QUOTE}, "\""},
        {{KEY_SHIFT, KEY_SLASH}, "?"},
        {{KEY_SHIFT, KEY_0, KEY_SHIFT, KEY_1, KEY_SHIFT, KEY_2, KEY_SHIFT, KEY_3, KEY_SHIFT, KEY_4}, ")!@#$"},
        {{KEY_SHIFT, KEY_5, KEY_SHIFT, KEY_6, KEY_SHIFT, KEY_7, KEY_SHIFT, KEY_8, KEY_SHIFT, KEY_9}, "%^&*("},
        {{KEY_A, KEY_B, KEY_BACK}, "a"},
        {{KEY_BACK, KEY_HASH, KEY_APOSTROPHE, KEY_LSOFT}, ""},
    };
    Press({KEY_TILDE});
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // A Shift entry is held down across the press of the key after it, and the loop index
            // skips past that key.
            if (c.keys[i] == KEY_SHIFT) {
                app->InputKeyDown(KEY_SHIFT);
                Press({c.keys[++i]});
                app->InputKeyUp(KEY_SHIFT);
            } else {
                Press({c.keys[i]});
            }
        }
        EXPECT_EQ(overlay->InputLine(), c.input);
        // Clearing with Backspace between cases leaves each case to start from an empty input
        // line.
        while (!overlay->InputLine().empty()) {
            Press({KEY_BACK});
        }
    }
    // No key reached the game while the console was open, Shift included.
    EXPECT_TRUE(app->keys.empty());
}

TEST_F(ConsoleTest, ReleasingShiftEndsCapitals) {
    Press({KEY_TILDE});
    app->InputKeyDown(KEY_SHIFT);
    Press({KEY_A});
    app->InputKeyUp(KEY_SHIFT);
    Press({KEY_A});
    EXPECT_EQ(overlay->InputLine(), "Aa");
}

// Capture starts before typing, so the echoed command line and its output are both in the captured
// text.
TEST_F(ConsoleTest, EnterEchoesTheLineRunsItAndClearsIt) {
    Press({KEY_TILDE});
    testing::internal::CaptureStderr();
    Type("help");
    std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(overlay->InputLine(), "");
    Strings output = Output();
    // The output starts with the echoed line, prefixed by "> ", followed by every help line.
    ASSERT_EQ(output.size(), 1 + overlay->HelpLines().size());
    EXPECT_EQ(output[0], "> help");
    EXPECT_EQ(Strings(output.begin() + 1, output.end()), overlay->HelpLines());
    EXPECT_NE(echoed.find("> help\n1. assets: show managed assets\n           star denotes held asset\n"),
              std::string::npos)
        << "every printed line also goes to standard error: " << echoed;
}

} // namespace
