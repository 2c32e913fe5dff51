#include "Log.h"
#include "kiln/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadLog() {
    std::ifstream in("errors.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RecordingConsole : Kiln::ConsoleSink {
    void AppendLine(const Kiln::NarrowString& line) override { lines += line; }
    std::string lines;
};

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Kiln::SetLogEcho(false);
        std::ofstream("errors.log") << "left over from an earlier run\n";
        Kiln::CloseLogFile();
    }
    void TearDown() override {
        Kiln::SetConsoleSink(nullptr);
        Kiln::SetConsoleLogging(false);
        Kiln::SetLogEcho(true);
    }
};

TEST_F(LogTest, FirstMessageTruncatesAndEveryLineIsFlushed) {
    Echowood::Log(Echowood::LogLevel::Error, "PLOT ERROR Invalid Plot version");
    EXPECT_EQ(ReadLog(), "[ECHOWOOD ERROR] PLOT ERROR Invalid Plot version\n");
    Echowood::Log(Echowood::LogLevel::Warning, "PLOT ERROR Missing music in interaction node 12");
    EXPECT_EQ(ReadLog(), "[ECHOWOOD ERROR] PLOT ERROR Invalid Plot version\n"
                         "[ECHOWOOD WARNING] PLOT ERROR Missing music in interaction node 12\n");
}

TEST_F(LogTest, LevelNames) {
    struct Case {
        int level;
        const char* name;
    } cases[] = {{0, "ECHOWOOD INFO"},
                 {1, "ECHOWOOD WARNING"},
                 {2, "ECHOWOOD ERROR"},
                 {3, "ECHOWOOD INVALID"},
                 {-1, "ECHOWOOD INVALID"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(Echowood::LogLevelName(static_cast<Echowood::LogLevel>(c.level)), c.name);
    }
}

TEST_F(LogTest, ConsoleReceivesLinesOnlyWhileItsSwitchIsOn) {
    RecordingConsole console;
    Kiln::SetConsoleSink(&console);
    KilnMsg("first\n");
    EXPECT_EQ(console.lines, "");
    Kiln::SetConsoleLogging(true);
    KilnMsg("second\n");
    EXPECT_EQ(console.lines, "second\n");
    EXPECT_EQ(ReadLog(), "first\nsecond\n");
}

TEST(FormatReportTest, Forms) {
    using Kiln::FormatReport;
    EXPECT_EQ(FormatReport("PANIC", nullptr, "gles.cpp", 42, "GlesDevice: Offscreen surface not supported"),
              "[PANIC] gles.cpp(42): GlesDevice: Offscreen surface not supported\n");
    EXPECT_EQ(FormatReport(nullptr, nullptr, nullptr, 7, ""), "<NULL>(7): (no message)\n");
    EXPECT_EQ(FormatReport("GL", "x > 0", "a.cpp", 1, ""), "[GL] a.cpp(1): Test (x > 0) failed\n");
    EXPECT_EQ(FormatReport(nullptr, "ok", "a.cpp", 2, "why"),
              "a.cpp(2): Test (ok) failed with message 'why'\n");
}

TEST(PanicTest, WritesTheReportAndAborts) {
    EXPECT_DEATH(
        {
            Kiln::SetLogEcho(true);
            KILN_PANIC("GlesDevice: Offscreen surface not supported");
        },
        "\\[PANIC\\] .*LogTest.cpp\\([0-9]+\\): GlesDevice: Offscreen surface not supported");
}

} // namespace
