/*
 * Checks ParseCommandLine's window options against a table of argument lists. Each row is parsed
 * after a program name, then compared on width, height, scale and warning count. The rows pin the
 * defaults of 768 by 1024 at scale 1. They also show that a trailing option with no value is
 * dropped silently, and that a bad value keeps the default and adds exactly one warning.
 */
#include "kiln/app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiln;

TEST(CommandLine, WindowOptions) {
    struct Case {
        // The words are appended after argv[0]. An empty list therefore exercises the defaults.
        std::vector<const char*> words; // after the program name
        int width;
        int height;
        int scale;
        // Number of entries expected in CommandLine::warnings, not a flag.
        size_t warnings;
    } cases[] = {
        {{}, 768, 1024, 1, 0},
        {{"-x2"}, 768, 1024, 2, 0},
        {{"--width", "600", "--height", "800"}, 600, 800, 1, 0},
        {{"-w", "600", "-h", "800", "-x2"}, 600, 800, 2, 0},
        {{"-X2", "--Width", "600", "-x", "2"}, 768, 1024, 1, 0}, // exact, case-sensitive
        {{"--width"}, 768, 1024, 1, 0},                          // last word: ignored
        {{"-x2", "-h"}, 768, 1024, 2, 0},
        {{"--width", "-x2"}, 768, 1024, 1, 1}, // the value is consumed, and not a number
        {{"--width", "0"}, 768, 1024, 1, 1},
        {{"--width", "-5"}, 768, 1024, 1, 1},
        {{"--width", "600px"}, 768, 1024, 1, 1},
        {{"--height", "99999999999"}, 768, 1024, 1, 1},
        {{"--height", "8193"}, 768, 1024, 1, 1},
        {{"--height", "8192"}, 768, 8192, 1, 0},
        {{"game.pak", "-w", "640", "--fullscreen"}, 640, 1024, 1, 0}, // unknown words are skipped
    };
    for (const Case& c : cases) {
        // argv[0] holds a program name, as a real process would pass it, so the tested words start
        // at index 1.
        std::vector<const char*> argv{"echowood"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        // The words are joined with spaces only to label a failing expectation with its row.
        std::string words;
        for (const char* word : c.words) {
            words += std::string(word) + " ";
        }
        EXPECT_EQ(parsed.window.width, c.width) << words;
        EXPECT_EQ(parsed.window.height, c.height) << words;
        EXPECT_EQ(parsed.window.scale, c.scale) << words;
        EXPECT_EQ(parsed.warnings.size(), c.warnings) << words;
    }
}

} // namespace
