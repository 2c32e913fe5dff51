/*
 * Tests the engine log: the errors.log file in the working directory, the console sink, cutting of
 * overlong lines, the fallback folder and the panic report. The log's switches (echo, console
 * sink, console logging, append mode, fallback folder) are process-wide state. The fixture
 * therefore resets them around each test, and it closes the log file so that the next message
 * opens it again. Most tests write through Echowood::Log or KilnMsg and then read the file back to
 * compare its exact bytes.
 */
#include "Log.h"
#include "kiln/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Reads in binary so that line ends are compared byte for byte; if the file is missing, the result
// is an empty string.
std::string ReadLog() {
    std::ifstream in("errors.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Console sink that keeps every line it receives, joined into one string with each line's own
// ending.
struct RecordingConsole : Kiln::ConsoleSink {
    void AppendLine(const Kiln::NarrowString& line) override { lines += line; }
    std::string lines;
};

class LogTest : public testing::Test {
protected:
    // The stale line is written before CloseLogFile, so the next message opens the file afresh;
    // the truncating tests must find the stale line gone, and the append test must find it kept.
    void SetUp() override {
        // With the echo off, log lines do not reach standard error, so the fallback test can
        // capture only the notice about the moved log.
        Kiln::SetLogEcho(false);
        std::ofstream("errors.log") << "left over from an earlier run\n";
        Kiln::CloseLogFile();
    }
    // Restores the process-wide switches that individual tests change, so that later tests start
    // from the defaults.
    void TearDown() override {
        Kiln::SetConsoleSink(nullptr);
        Kiln::SetConsoleLogging(false);
        Kiln::SetLogEcho(true);
    }
};

// Reading the file after each call, with no close in between, shows that each line is flushed as
// soon as it is written.
TEST_F(LogTest, FirstMessageTruncatesAndEveryLineIsFlushed) {
    Echowood::Log(Echowood::LogLevel::Error, "PLOT ERROR Invalid Plot version");
    EXPECT_EQ(ReadLog(), "[ECHOWOOD ERROR] PLOT ERROR Invalid Plot version\n");
    Echowood::Log(Echowood::LogLevel::Warning, "PLOT ERROR Missing music in interaction node 12");
    EXPECT_EQ(ReadLog(), "[ECHOWOOD ERROR] PLOT ERROR Invalid Plot version\n"
                         "[ECHOWOOD WARNING] PLOT ERROR Missing music in interaction node 12\n");
}

// Values outside the enumeration, both above the last level (3) and below zero (-1), map to the
// INVALID name.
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

// The file receives every line whether or not the console switch is on; the sink gets a line only
// while console logging is enabled.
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

// The 500000 repeated bytes force a cut; rfind(prefix, 0) == 0 checks that the head is kept,
// ends_with checks the tail, and the note with the count of cut bytes sits between them.
TEST_F(LogTest, LongValuesAreCutKeepingBothEnds) {
    const std::string hostile(500000, 'n');
    Echowood::Log(Echowood::LogLevel::Error, "FILE ERROR Saved game x: the story has no node \"" + hostile +
                                                 "\" (user data/saves/a_save.xml)");
    const std::string line = ReadLog();
    EXPECT_LE(line.size(), Kiln::kMaxLogLine);
    EXPECT_EQ(line.rfind("[ECHOWOOD ERROR] FILE ERROR Saved game x: the story has no node \"nnn", 0), 0u)
        << line;
    EXPECT_NE(line.find(" bytes cut ...] "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("nnn\" (user data/saves/a_save.xml)\n")) << line;
}

// The limit counts the line end: kMaxLogLine - 1 characters plus the newline fit exactly, while
// one more character forces a cut.
TEST(CutLogLineTest, CutsOnlyLongLinesAndOnlyBetweenCharacters) {
    struct Case {
        std::string line;
        bool cut;
    } cases[] = {
        {"short\n", false},
        {std::string(Kiln::kMaxLogLine - 1, 'a') + "\n", false},
        {std::string(Kiln::kMaxLogLine, 'a') + "\n", true},
        {std::string(5000, 'a'), true},                 // no line end: one is added
        {"x" + std::string(3000, '\xc3') + "\n", true}, // invalid continuation bytes only
    };
    // Cut lines must fit kMaxLogLine, end in a newline even when the input had none, and carry the
    // cut note.
    for (const Case& c : cases) {
        const std::string kept = Kiln::CutLogLine(c.line);
        if (!c.cut) {
            EXPECT_EQ(kept, c.line);
            continue;
        }
        EXPECT_LE(kept.size(), Kiln::kMaxLogLine);
        EXPECT_TRUE(kept.ends_with("\n"));
        EXPECT_NE(kept.find(" bytes cut ...] "), std::string::npos);
    }
    // A line of two-byte characters is never cut inside one.
    std::string accents;
    // 2000 two-byte characters make 4000 bytes plus the newline, which is long enough to be cut.
    for (int i = 0; i < 2000; ++i) {
        accents += "\xc3\xa9";
    }
    const std::string kept = Kiln::CutLogLine(accents + "\n");
    // Each character is two bytes, so an even offset for the note means the kept head holds only
    // whole characters.
    const size_t note = kept.find(" [... ");
    ASSERT_NE(note, std::string::npos);
    EXPECT_EQ(note % 2, 0u) << "the beginning ends inside a character";
    // Adding 5 skips the "...] " text, so tail is where the kept end begins; its length without
    // the newline must be even, and its first two bytes must be a whole character.
    const size_t tail = kept.find("...] ") + 5;
    EXPECT_EQ((kept.size() - 1 - tail) % 2, 0u) << "the end starts inside a character";
    EXPECT_EQ(kept.substr(tail, 2), "\xc3\xa9");
}

// The working directory refuses the log (here a folder stands where the file would be, which
// refuses even a privileged user): the log goes to the fallback folder.
TEST_F(LogTest, UnwritableWorkingDirectoryMovesTheLogToTheFallbackFolder) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    // The process id in the name keeps concurrent runs of the test from sharing a scratch folder.
    const fs::path scratch = fs::temp_directory_path() / ("log_fallback_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    // A directory named errors.log makes opening the file fail with "Is a directory", the reason
    // quoted in the expected notice.
    fs::create_directories(scratch / "work" / "errors.log");
    fs::create_directories(scratch / "user");
    fs::current_path(scratch / "work");
    Kiln::SetLogFallbackFolder((scratch / "user").string() + "/");
    // Closing forces the next message to try the working directory again, and so to find it
    // refused.
    Kiln::CloseLogFile();
    testing::internal::CaptureStderr();
    KilnMsg("first\n");
    KilnMsg("second\n");
    const std::string said = testing::internal::GetCapturedStderr();
    Kiln::CloseLogFile();
    // The fallback folder and the working directory are restored before checking, so that later
    // tests log to the usual place whether or not the expectations hold.
    Kiln::SetLogFallbackFolder("");
    fs::current_path(before);
    std::ifstream in(scratch / "user" / "errors.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first\nsecond\n");
    // Two messages produce a single notice, so the fallback is chosen once and reused for the
    // second message.
    EXPECT_EQ(said, "errors.log cannot be written in the working directory (Is a directory); the log is "
                    "written to " +
                        (scratch / "user").string() + "/errors.log instead\n")
        << "said once, and only that (the echo is off)";
    fs::remove_all(scratch);
}

TEST_F(LogTest, AppendingRunKeepsTheLogItFinds) {
    // In append mode, the first open after SetUp's close keeps the stale line; the mode is
    // switched back off so that later tests truncate again.
    Kiln::SetLogAppend(true);
    KilnMsg("appended\n");
    Kiln::SetLogAppend(false);
    EXPECT_EQ(ReadLog(), "left over from an earlier run\nappended\n");
}

TEST(FormatReportTest, Forms) {
    using Kiln::FormatReport;
    EXPECT_EQ(FormatReport("PANIC", nullptr, "gles.cpp", 42, "GlesDevice: Offscreen surface not supported"),
              "[PANIC] gles.cpp(42): GlesDevice: Offscreen surface not supported\n");
    // A null category drops the brackets, a null file prints <NULL>, and an empty message without
    // a condition becomes "(no message)".
    EXPECT_EQ(FormatReport(nullptr, nullptr, nullptr, 7, ""), "<NULL>(7): (no message)\n");
    // When a condition is given, an empty message yields "Test (...) failed", and a non-empty one
    // is added after it as "with message '...'".
    EXPECT_EQ(FormatReport("GL", "x > 0", "a.cpp", 1, ""), "[GL] a.cpp(1): Test (x > 0) failed\n");
    EXPECT_EQ(FormatReport(nullptr, "ok", "a.cpp", 2, "why"),
              "a.cpp(2): Test (ok) failed with message 'why'\n");
}

TEST(PanicTest, WritesTheReportAndAborts) {
    // The statement runs in a child process; the echo is turned on inside it so the report reaches
    // standard error, where the regular expression (brackets and parentheses escaped) must match
    // it.
    EXPECT_DEATH(
        {
            Kiln::SetLogEcho(true);
            KILN_PANIC("GlesDevice: Offscreen surface not supported");
        },
        "\\[PANIC\\] .*LogTest.cpp\\([0-9]+\\): GlesDevice: Offscreen surface not supported");
}

} // namespace
