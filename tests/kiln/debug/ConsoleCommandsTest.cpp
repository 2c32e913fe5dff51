/*
 * Tests the debug console's commands by running lines through DebugOverlay::Execute and comparing
 * the lines they add to the output. Each command answers to its name and, where it has one, to its
 * number, so many cases run both forms. CommandsTest adds a registry to the application globals
 * for the registry commands. Without it, and without an asset dictionary, those commands report
 * the service as unavailable. Further tests register commands of their own, feed script errors
 * from Lua into the output, and check the text size and row layout.
 */
#include "ConsoleApp.h"

#include "kiln/lua/Lua.h"
#include "kiln/vfs/PosixFile.h"

namespace {

using namespace Kiln;
using Strings = std::vector<std::string>;

// A game whose registry describes a 768 × 1024 screen.
class CommandsTest : public ConsoleTest {
protected:
    // The registry is built from the app and placed in the process-wide globals, where the console
    // commands look it up.
    CommandsTest() { AppGlobals::Get()->registry = MakeShared<Registry>(*app); }
    Registry& TheRegistry() { return *AppGlobals::Get()->registry; }
};

// Registry callback that counts its calls through the int that userValue points to.
void Changed(void* userValue, const NarrowString&, RegistryKey*) {
    ++*static_cast<int*>(userValue);
}

// Keys under /machine refuse new values, and a key directly under the root or a new key under
// /machine is refused as a bad path; a missing value is a parameter error, while a trailing space
// gives an empty value.
TEST_F(CommandsTest, RegsetReportsEveryRefusal) {
    const struct {
        std::string line;
        Strings printed;
    } cases[] = {
        {"regset /machine/platform \"Amiga\"", {"Setting registry value failed"}},
        {"regset /machine/resolution/x 5", {"Setting registry value failed"}},
        {"regset /profiles/name", {"Bad params"}},
        {"regset", {"Bad params"}},
        {"regset /profiles/name ", {"Empty value"}},
        {"regset /rootkey 1", {"Bad registry path"}},
        {"regset /machine/new/key 1", {"Bad registry path"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
    }
    // The failed regset must leave the platform value it refused unchanged.
    NarrowString platform;
    ASSERT_TRUE(TheRegistry().GetString("/machine/platform", platform));
    EXPECT_NE(platform, "Amiga");
}

// The value text decides the key's type: true gives a bool, digits give an int, and quoted text
// gives a string.
TEST_F(CommandsTest, RegsetSetsEachTypeWithoutRunningCallbacks) {
    int calls = 0;
    TheRegistry().AddCallback("/test", Changed, &calls, "Changed", "here.cpp", 7);
    const struct {
        std::string line;
        std::string path;
        RegistryKey::Type type;
    } cases[] = {
        {"regset /test/flag true", "/test/flag", RegistryKey::kBool},
        {"regset /test/number -12x", "/test/number", RegistryKey::kInt},
        {"regset /test/big 99999999999", "/test/big", RegistryKey::kInt},
        {"regset /test/name 'two words'", "/test/name", RegistryKey::kString},
        {"regset /test/other \"x\"", "/test/other", RegistryKey::kString},
    };
    // The command prints nothing on success, and the key must exist with the inferred type
    // afterwards.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), Strings{}) << c.line;
        RegistryKey* key = TheRegistry().GetKey(c.path, false);
        ASSERT_NE(key, nullptr) << c.line;
        EXPECT_EQ(key->GetType(), c.type) << c.line;
    }
    bool flag = false;
    int number = 0;
    int big = 0;
    NarrowString name;
    EXPECT_TRUE(TheRegistry().GetBool("/test/flag", flag) && flag);
    EXPECT_TRUE(TheRegistry().GetInt("/test/number", number));
    EXPECT_EQ(number, -12);
    EXPECT_TRUE(TheRegistry().GetInt("/test/big", big));
    // Parsing stops at the first non-digit, so "-12x" reads as -12.
    EXPECT_EQ(big, INT32_MAX) << "a number too large for an int is held at the largest";
    EXPECT_TRUE(TheRegistry().GetString("/test/name", name));
    EXPECT_EQ(name, "two words");
    // The callback on /test is never called, even though every key set here lies under that
    // prefix.
    EXPECT_EQ(calls, 0);
}

TEST_F(CommandsTest, ReglistPrintsTheTreeInNameOrder) {
    TheRegistry().SetInt("/b/count", 3);
    TheRegistry().SetString("/b/a/text", "hello");
    TheRegistry().SetBool("/b/on", false);
    // "2" is reglist's number; within a key its values come first in name order, then its subkeys,
    // so [a] follows count and on.
    Strings lines = Run("2");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(Strings(lines.begin(), lines.begin() + 8),
              (Strings{"[root]", "  [b]", "    count: 3", "    on: false", "    [a]", "      text: hello",
                       "  [machine]", "    orientation: 0"}));
    // Only the prefix of the platform line is checked, because its value is left to the registry.
    EXPECT_EQ(lines[8].rfind("    platform: ", 0), 0u) << lines[8];
    EXPECT_EQ(Strings(lines.begin() + 9, lines.end()),
              (Strings{"    [resolution]", "      x: 0", "      y: 0"}));
}

TEST_F(CommandsTest, RegcallbacksGroupsByPrefixInByteOrder) {
    int calls = 0;
    TheRegistry().AddCallback("/profiles", Changed, &calls, "Profiles", "a.cpp", 1);
    TheRegistry().AddCallback("/machine", Changed, &calls, "Machine", "b.cpp", 2);
    TheRegistry().AddCallback("/profiles", Changed, &calls, "Again", "c.cpp", 3);
    // Prefixes appear in byte order (/machine before /profiles); callbacks under one prefix keep
    // their registration order.
    EXPECT_EQ(Run("regcallbacks"), (Strings{"/machine", "  Machine (b.cpp: 2)", "/profiles",
                                            "  Profiles (a.cpp: 1)", "  Again (c.cpp: 3)"}));
}

// The base fixture puts no registry or asset dictionary in the globals, so each of these commands
// can only report the missing service.
TEST_F(ConsoleTest, ServicesThatDoNotExistAreSaidToBeUnavailable) {
    const struct {
        std::string line;
        std::string printed;
    } cases[] = {
        {"assets", "AssetDict not available"},       {"1", "AssetDict not available"},
        {"reglist", "Registry not available"},       {"regcallbacks", "Registry not available"},
        {"regset /a/b 1", "Registry not available"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), Strings{c.printed}) << c.line;
    }
}

TEST_F(ConsoleTest, AssetsListsTheDictionary) {
    AppGlobals::Get()->assets = MakeShared<AssetDict>();
    EXPECT_EQ(Run("assets"), Strings{"Assets maintained by AssetDict:"});
}

// "logging" and "4" switch the same flag; while it is on, KilnMsg lines appear in the output
// without their newline.
TEST_F(ConsoleTest, LoggingEchoesEngineMessagesIntoTheOutput) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("logging"), Strings{"Logging enabled"});
    KilnMsg("[ERROR] FILE ERROR first\n");
    EXPECT_EQ(Output().back(), "[ERROR] FILE ERROR first");
    EXPECT_EQ(Run("4"), Strings{"Logging disabled"});
    KilnMsg("[ERROR] FILE ERROR second\n");
    std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Output().back(), "Logging disabled");
    size_t first = echoed.find("FILE ERROR first");
    ASSERT_NE(first, std::string::npos);
    // The echoed line must appear in the captured standard error exactly once, even though it also
    // reaches the console output.
    EXPECT_EQ(echoed.find("FILE ERROR first", first + 1), std::string::npos)
        << "a log line reaches standard error once, not again from the console";
}

// "plot" shows all three plots when any is hidden and hides all when all are shown: from fps and
// memory shown it shows all, and then "6" hides all.
TEST_F(ConsoleTest, PlotCommandsShowAndHideThePlots) {
    const struct {
        std::string line;
        bool fps, memory, video;
    } steps[] = {
        {"plot f", true, false, false}, {"62", true, true, false},     {"plot", true, true, true},
        {"6", false, false, false},     {"63", false, false, true},    {"plot v", false, false, false},
        {"61", true, false, false},     {"plot m", true, true, false}, {"plot f", false, true, false},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Run(step.line), Strings{}) << step.line;
        EXPECT_EQ(overlay->IsPlotShown(DebugOverlay::kFpsPlot), step.fps) << step.line;
        EXPECT_EQ(overlay->IsPlotShown(DebugOverlay::kMemoryPlot), step.memory) << step.line;
        EXPECT_EQ(overlay->IsPlotShown(DebugOverlay::kVideoMemoryPlot), step.video) << step.line;
    }
}

// Toggling the indicator on also clears the diskActivity flag, so activity from before is not
// shown.
TEST_F(ConsoleTest, FloppyTogglesTheDiskIndicatorAndForgetsPastActivity) {
    diskActivity = true;
    Run("floppy");
    EXPECT_TRUE(overlay->IsGaugeShown(DebugOverlay::kDiskIndicator));
    EXPECT_FALSE(diskActivity);
    Run("8");
    EXPECT_FALSE(overlay->IsGaugeShown(DebugOverlay::kDiskIndicator));
}

// Both the name and the number reach the application's Quit, so the count is 2.
TEST_F(ConsoleTest, ExitAsksTheApplicationToQuit) {
    Run("exit");
    Run("7");
    EXPECT_EQ(app->quits, 2);
}

// With no argument the size toggles; an explicit 1 or 2 overrides the window scale, while auto
// follows it again.
TEST_F(ConsoleTest, TextsizeDoublesTheTextOnRequestOrWhileTheWindowIsScaled) {
    const struct {
        int windowScale; // 2 with -x2
        const char* line;
        int textScale;
        const char* answer;
        int lineHeight; // of the view, in screen pixels
    } steps[] = {
        {1, nullptr, 1, nullptr, 7},
        {2, nullptr, 2, nullptr, 14},
        {1, "textsize 2", 2, "Console text at double size", 14},
        {1, "textsize", 1, "Console text at single size", 7},
        {1, "10", 2, "Console text at double size", 14},
        {2, "textsize 1", 1, "Console text at single size", 7},
        {2, "10 auto", 2, "Console text at double size", 14},
        {1, nullptr, 1, nullptr, 7},
        {1, "textsize 3", 1, "textsize takes 1, 2 or auto", 7},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line ? step.line : "(no command)");
        // The window scale is set before the command, because auto reads it when the text scale is
        // asked for.
        GetFrameSettings().window.scale = step.windowScale;
        if (step.line) {
            EXPECT_EQ(Run(step.line), (std::vector<std::string>{step.answer}));
        }
        EXPECT_EQ(overlay->TextScale(), step.textScale);
        overlay->AddLine("a line");
        // The rows for output lines follow the line height.
        const DebugOverlay::View view = overlay->Layout(700);
        // Three rows are kept for the view's other parts: 700 / 7 - 3 gives 97 output rows at
        // single size, and 700 / 14 - 3 gives 47 at double.
        EXPECT_EQ(view.visible, 700 / step.lineHeight - 3);
    }
}

// A help text with a line break continues under the first text column, and regset is listed
// without a number.
TEST_F(ConsoleTest, HelpListsEveryCommandFromItsRow) {
    const Strings expected = {
        "1. assets: show managed assets",
        "           star denotes held asset",
        "2. reglist: lists registry keys",
        "3. regcallbacks: lists registry callbacks",
        "regset reg/path value: sets registry key",
        "4. logging: switch KILN_MSG logging",
        "6. plot: show / hide all debug plots",
        "  61. plot f: show / hide fps plot",
        "  62. plot m: show / hide memory plot",
        "  63. plot v: show / hide video memory plot",
        "7. exit: close application",
        "8. floppy: show disk access indicator",
        "9. timeskew skew: set time skew",
        "10. textsize [1|2|auto]: console text size (auto: 2 with -x2)",
    };
    EXPECT_EQ(overlay->HelpLines(), expected);
    EXPECT_EQ(Run("help"), expected);
    EXPECT_EQ(Run(""), expected) << "an empty line asks for help";
}

// A name must match the whole first word, and extra words are refused when a command takes none;
// "5" is not a command number.
TEST_F(ConsoleTest, LinesThatAreNoCommandAreAnsweredOnce) {
    const struct {
        std::string line;
        Strings printed;
    } cases[] = {
        {"helpme", {"Unknown command"}},  {"help me", {"Unknown command"}}, // help takes nothing
        {"plot x", {"Unknown command"}},                                    // no such sub-command
        {"floppyx", {"Unknown command"}}, {"5", {"Unknown command"}}, // the number the text dictionary had
        {"texts", {"Unknown command"}},   {"timeskew", {"timeskew takes skew"}},
        {"9", {"timeskew takes skew"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
    }
    // 65536 is 1.0 in 16.16, the skew the fixture's destructor restores, so the refused timeskew
    // commands left it as it was.
    EXPECT_EQ(GetFrameSettings().timeSkew, 65536) << "a time skew without a number leaves the clock alone";
}

// Counting the console's own help lines first lets the test find where registered commands begin.
TEST_F(ConsoleTest, RegisteredCommandsGetTheRestOfTheLineAndAHelpLine) {
    const size_t ownLines = overlay->HelpLines().size();
    Strings received;
    auto record = [&](const NarrowString& arguments) { received.push_back(arguments); };
    using Arguments = ConsoleCommand::Arguments;
    // An optional-argument command receives the rest of the line after the name, and an empty
    // string when nothing follows.
    overlay->RegisterCommand({"spawn", "", "count", "makes creatures", Arguments::Optional, record});
    overlay->RegisterCommand({"quiet", "", "", "", Arguments::None, record});
    overlay->RegisterCommand({"where", "", "", "says where the player is\nand what they hold",
                              Arguments::None,
                              [&](const NarrowString&) { overlay->AddLine("in the ropewalk"); }});
    EXPECT_EQ(Run("spawn 3 wolves"), Strings{});
    EXPECT_EQ(Run("spawn"), Strings{});
    EXPECT_EQ(Run("quiet"), Strings{});
    // A command taking no arguments is not run when text follows it, so received gets nothing from
    // this line.
    EXPECT_EQ(Run("quiet please"), Strings{"Unknown command"}) << "a command that takes nothing";
    EXPECT_EQ(received, (Strings{"3 wolves", "", ""}));
    EXPECT_EQ(Run("where"), Strings{"in the ropewalk"});
    Strings help = Run("");
    // The command with an empty help text adds no line, and the two-line help adds a continuation
    // indented to the width of "where: ".
    ASSERT_EQ(help.size(), ownLines + 3);
    EXPECT_EQ(Strings(help.end() - 3, help.end()),
              (Strings{"spawn count: makes creatures", "where: says where the player is",
                       "       and what they hold"}))
        << "registered commands follow the console's own; quiet has no help line";

    // Registering a name again replaces the command in its place.
    overlay->RegisterCommand({"spawn", "", "", "makes one creature", Arguments::None, record});
    // The replacement takes no arguments, so an argument is now refused; its help line stays in
    // the first registered position.
    EXPECT_EQ(Run("spawn 3"), Strings{"Unknown command"});
    Run("spawn");
    EXPECT_EQ(received.back(), "");
    EXPECT_EQ(overlay->HelpLines()[ownLines], "spawn: makes one creature");

    overlay->UnregisterCommand("spawn");
    EXPECT_EQ(Run("spawn"), Strings{"Unknown command"});
}

TEST_F(ConsoleTest, ACommandMayUnregisterItselfWhileItRuns) {
    int runs = 0;
    overlay->RegisterCommand(
        {"once", "", "", "runs once", ConsoleCommand::Arguments::None, [&](const NarrowString&) {
             ++runs;
             // Unregistering during the call must not stop the rest of the lambda: "done" is still
             // printed, and the next run finds no command.
             overlay->UnregisterCommand("once");
             overlay->AddLine("done");
         }});
    EXPECT_EQ(Run("once"), Strings{"done"});
    EXPECT_EQ(Run("once"), Strings{"Unknown command"});
    EXPECT_EQ(runs, 1);
}

// A failed call adds two lines to the output, the one before last naming the function and the last
// holding the error; the console stays closed, and the listener hears nothing.
TEST_F(ConsoleTest, AScriptThatFailsIsReportedInTheOutputWithoutOpeningTheConsole) {
    Lua lua;
    NarrowString handled;
    lua.SetErrorHandler([&](const NarrowString& where, const NarrowString&) { handled = where; });
    EXPECT_FALSE(lua.CallGlobal("missing_function", 0, 0));
    const Strings lines = Output();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("missing_function"), std::string::npos) << lines[lines.size() - 2];
    EXPECT_FALSE(lines.back().empty());
    // The script's own error handler is still called, with the failing call as its location.
    EXPECT_EQ(handled, "missing_function()") << "the error handler (errors.log) is still told";
    EXPECT_FALSE(overlay->IsConsoleOpen());
    EXPECT_TRUE(listener.heard.empty());
}

// For an author, the first failing script of a run opens the console at the next frame, heard,
// with the error shown; once closed, later errors leave it closed.
TEST_F(ConsoleTest, TheFirstFailingScriptOpensTheConsoleWhenAsked) {
    overlay->SetOpenOnError(true);
    Lua lua;
    lua.SetErrorHandler([](const NarrowString&, const NarrowString&) {});
    EXPECT_FALSE(lua.CallGlobal("first_missing", 0, 0));
    // The console opens on the next Update, not during the failed call.
    overlay->Update(0);
    EXPECT_TRUE(overlay->IsConsoleOpen());
    EXPECT_EQ(listener.heard, (Strings{"open"}));
    ASSERT_GE(Output().size(), 2u);
    EXPECT_NE(Output()[Output().size() - 2].find("first_missing"), std::string::npos);

    // After Escape closes the console, a later error leaves it closed, since only the first
    // failure of the run opens it.
    Press({KEY_ESCAPE});
    EXPECT_FALSE(lua.CallGlobal("second_missing", 0, 0));
    overlay->Update(0);
    EXPECT_FALSE(overlay->IsConsoleOpen());
    EXPECT_EQ(listener.heard, (Strings{"open", "close"}));
}

} // namespace
