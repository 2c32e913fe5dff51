/*
 * Runs Lua scripts through ag.RunScript and checks what they leave behind: equipment, revealed
 * locations, active flags, end-of-game calls, logged errors and Lua globals. Each test writes its
 * script into a temporary folder first. The fixture joins one AG to a real GameState, Graph and
 * CharacterObjectManager, and to two fakes that record the end-of-game calls, so their order and
 * wording can be compared. Scripts name objects and locations by the names in the fixture files,
 * and the checks read the IDs those names resolve to.
 */
#include "logic/AG.h"
#include "LogCapture.h"
#include "StateStory.h"
#include "kiln/vfs/Vfs.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Echowood::Logic;

// Records each EndGame call as the picture name plus whether another try is allowed. The two
// EndGame tests show that its return value decides whether the end screen is asked for at once.
struct FakePlayManager : GameEndListener {
    bool EndGame(const Kiln::NarrowString& pictureName, bool tryAgain) override {
        calls.push_back(pictureName + (tryAgain ? " try again" : " final"));
        return showAtOnce;
    }
    std::vector<std::string> calls;
    bool showAtOnce = true; // false: the end waits for the dialog of the step that ended the game
};

// Each screen the story asks the interface for.
struct FakeAppState : InterfaceRequests {
    // Accepts every request and records one entry for it, so a test can count how often the end
    // screen was asked for.
    bool ShowEndOfGame() override {
        states.emplace_back("end of game");
        return true;
    }
    std::vector<std::string> states;
};

// Scripts are written into a temporary folder mounted at plot/res/; the character objects come
// from the fixture folder and the story is built in memory.
class AGTest : public testing::Test {
protected:
    // Makes a unique empty folder from the XXXXXX pattern and mounts it as plot/res/, so scripts
    // written by Run load through the virtual file system. The read-only fixtures go under
    // plot/plot/. The log is cleared last, so messages from loading objects or building the story
    // never reach a test's error checks.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "echowood-ag-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scripts = pattern;
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(scripts.string() + "/", "plot/res/", 0);
        Kiln::Vfs::MountNative(KILN_TEST_DATA "/fixtures/state/", "plot/plot/", 0);
        objects.LoadFile("plot/plot/ag_character_objects.xml");
        BuildStateStory(graph);
        log.Clear();
    }
    void TearDown() override {
        // Every script run, and every helper such as Global, must pop what it pushes; a value left
        // here shows an unbalanced stack.
        EXPECT_EQ(lua_gettop(ag.GetLua()->State()), 0) << "scripts leave the stack as they found it";
        Kiln::Vfs::Shutdown();
        std::error_code ignored;
        // The error_code overload keeps a failed removal of the temporary folder from throwing out
        // of TearDown.
        fs::remove_all(scripts, ignored);
    }

    // Writes `text` as plot/res/<name> and runs it as the play manager does.
    void Run(const std::string& text, const std::string& name = "test.lua") {
        // The temporary stream is flushed and closed at the end of this statement, before
        // RunScript reads the file.
        std::ofstream(scripts / name, std::ios::binary) << text;
        ag.RunScript("plot/res/" + name);
    }
    // A global of the script state: its number, 1/0 for a boolean, -1 for anything else.
    double Global(const char* name) {
        lua_State* lua = ag.GetLua()->State();
        lua_getglobal(lua, name);
        // Booleans are tested first, because Lua would not report them as numbers. For example,
        // true gives 1, 2.5 gives 2.5, a numeric string such as "3" gives 3, and nil or a table
        // gives -1.
        double value = lua_isboolean(lua, -1)  ? lua_toboolean(lua, -1)
                       : lua_isnumber(lua, -1) ? lua_tonumber(lua, -1)
                                               : -1;
        lua_pop(lua, 1);
        return value;
    }
    // Lists the IDs held in one equipment group as UTF-8, in the order Items returns them; an
    // empty vector means nothing is held there.
    std::vector<std::string> Held(const char16_t* group) {
        std::vector<ID> items;
        state.Equipment().Items(ID(group), items);
        std::vector<std::string> names;
        for (const ID& item : items) {
            names.push_back(item.ToUtf8());
        }
        return names;
    }
    // Looks an object up by its IDs rather than its names, so the activation tests can read its
    // flag directly.
    CharacterObject* Object(const char16_t* group, const char16_t* id) {
        return objects.FindObject(ID(id), ID(group));
    }

    fs::path scripts;
    LogCapture log;
    Graph graph;
    CharacterObjectManager objects;
    // Members are built in declaration order: graph exists before state takes it, and ag comes
    // last because its constructor takes five of the members above it.
    GameState state{graph};
    FakePlayManager playManager;
    FakeAppState appState;
    AG ag{state, graph, objects, playManager, appState};
};

// The cases expect TakeConditionResult to hand out the stored result once and then fall back to
// true. Lua truthiness applies: 0 passes, while false, nil and no argument fail. AG.new() is
// expected to work like AG().
TEST_F(AGTest, ConditionResultIsTakenOnce) {
    struct Case {
        const char* script;
        bool result;
    } cases[] = {
        {"AG():Ret(false)", false},
        {"AG.new():Ret(nil)", false},
        {"AG():Ret()", false},
        {"AG():Ret(0)", true},
        {"AG():Ret(true)", true},
        {"local unused = 1", true},
        {"", true},
    };
    for (const Case& c : cases) {
        Run(c.script);
        EXPECT_EQ(ag.TakeConditionResult(), c.result) << c.script;
        EXPECT_TRUE(ag.TakeConditionResult()) << "a script that never calls Ret passes";
    }
    ag.RunScript(""); // an empty path runs nothing
    EXPECT_TRUE(log.Errors().empty());
}

// Each equipment call is paired with a longer alias, and scripts pass names. The name 'c' in
// 'letters' is held as ID lc, so Held shows lc rather than c.
TEST_F(AGTest, EquipmentFunctionsAndAliases) {
    Run("local ag = AG()\n"
        "ag:Add('letters', 'a') ag:AddItem('letters', 'c') ag:Add('lamps', 'red lamp')\n"
        "held_a, held_b = ag:Check('letters', 'a'), ag:CheckItem('letters', 'b')\n"
        "ag:Remove('letters', 'a') ag:RemoveItem('lamps', 'red lamp')\n"
        "after_a = ag:Check('letters', 'a')\n");
    EXPECT_EQ(Global("held_a"), 1);
    EXPECT_EQ(Global("held_b"), 0);
    EXPECT_EQ(Global("after_a"), 0);
    EXPECT_EQ(Held(u"letters"), (std::vector<std::string>{"lc"}));
    EXPECT_TRUE(Held(u"lamps").empty());
    EXPECT_TRUE(log.Errors().empty());

    // A global location is expected with an empty scene ID (well gives l1), and a scene location
    // with both IDs (forest and hut give s1 and l2).
    Run("local ag = AG()\nag:GLoc('well') ag:ShowSceneLocation('forest', 'hut')");
    EXPECT_EQ(state.Revealed(),
              (LocationSet{LocationRef{ID(), ID(u"l1")}, LocationRef{ID(u"s1"), ID(u"l2")}}));
    state.ClearRevealed();
    // The long aliases must reveal the same two locations; the set was cleared first, so a count
    // of two cannot come from the earlier run.
    Run("local ag = AG()\nag:ShowGlobalLocation('well') ag:SLoc('forest', 'hut')");
    EXPECT_EQ(state.Revealed().size(), 2u);
    EXPECT_TRUE(log.Errors().empty());
}

// Lookups are exact, so 'Letters' and 'A' fail just like unknown names. Each failure is expected
// to log one line and leave the state as it was, and the script still reaches its next line.
TEST_F(AGTest, NamesThatResolveToNothingAreReported) {
    state.Equipment().AddItem(ID(u"letters"), ID(u"la"));
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"AG():Add('letters', 'z')", "LUA ERROR Added object \"letters\":\"z\" could not be found in plot."},
        {"AG():Add('Letters', 'a')", "LUA ERROR Added object \"Letters\":\"a\" could not be found in plot."},
        {"AG():Remove('nothing', 'a')",
         "LUA ERROR Removed object \"nothing\":\"a\" could not be found in plot."},
        {"checked = AG():Check('letters', 'A')",
         "LUA ERROR Checked object \"letters\":\"A\" could not be found in plot."},
        {"AG():GLoc('hut')", "LUA ERROR Global location \"hut\" could not be found in plot."},
        {"AG():SLoc('forest', 'well')",
         "LUA ERROR Scene location \"forest\":\"well\" could not be found in plot."},
        {"AG():SLoc('nowhere', 'hut')",
         "LUA ERROR Scene location \"nowhere\":\"hut\" could not be found in plot."},
        {"AG():ActivateItem('letters', 'z')", "AG::ActivateItem: Item ID or group ID is invalid!"},
        {"AG():ActivateItem('letters', 'b')", "AG::ActivateItem: Item is not in equipment!"},
        {"AG():DeactivateItem('nothing', 'a')", "AG::DeactivateItem: Item ID or group ID is invalid!"},
        {"AG():DeactivateItem('letters', 'b')", "AG::DeactivateItem: Item is not in equipment!"},
        {"AG():DeactivateItem('letters', 'a')", "AG::DeactivateItem: Item cannot be deactivated!"},
        {"AG():ActivateOnlyOneObject('lamps', 'white lamp')",
         "AG::ActivateOnlyOneObject: Item ID or group ID is invalid!"},
    };
    for (const Case& c : cases) {
        log.Clear();
        // after proves the line following the failing call ran; clearing it afterwards keeps one
        // case's value from passing the next case.
        Run(std::string(c.script) + "\nafter = true");
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.message}) << c.script;
        EXPECT_EQ(Global("after"), 1) << "the script goes on: " << c.script;
        Run("after = nil");
    }
    // The Check case named an object that does not resolve, so checked holds false.
    EXPECT_EQ(Global("checked"), 0);
    EXPECT_EQ(Held(u"letters"), (std::vector<std::string>{"la"}));
    EXPECT_TRUE(state.Revealed().empty());
}

// Eight names are read as one byte, the first name being the high bit. Holding b and h gives 64 +
// 1 = 65.
TEST_F(AGTest, EightObjectsAsTheBitsOfANumber) {
    const std::string names = "'letters', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'";
    state.Equipment().AddItem(ID(u"letters"), ID(u"lb"));
    state.Equipment().AddItem(ID(u"letters"), ID(u"lh"));
    Run("value = AG():GetValue(" + names + ")");
    EXPECT_EQ(Global("value"), 65);

    struct Case {
        const char* value;
        std::vector<std::string> held;
    } cases[] = {
        {"65", {"lb", "lh"}},
        {"65.9", {"lb", "lh"}},
        {"0", {}},
        {"255", {"la", "lb", "lc", "ld", "le", "lf", "lg", "lh"}},
        {"256 + 128", {"la"}},
        {"-1", {"la", "lb", "lc", "ld", "le", "lf", "lg", "lh"}},
        {"-255", {"lh"}},
        {"1e300", {}},
        {"1/0", {}},
        {"0/0", {}},
    };
    // The group is expected to match the byte exactly, so la and ld, added beforehand, go unless
    // their bits are set. Only the low eight bits count: 65.9 acts as 65, 256 + 128 as 128 (only
    // a), -1 as 255 and -255 as 1 (only h). 1e300, infinity and NaN clear every bit.
    for (const Case& c : cases) {
        state.Equipment().Reset();
        state.Equipment().AddItem(ID(u"letters"), ID(u"la"));
        state.Equipment().AddItem(ID(u"letters"), ID(u"ld"));
        Run(std::string("AG():SetValue(") + c.value + ", " + names + ")");
        EXPECT_EQ(Held(u"letters"), c.held) << c.value;
    }

    // Names that do not resolve count as not held and are skipped without a word.
    state.Equipment().Reset();
    state.Equipment().AddItem(ID(u"letters"), ID(u"la"));
    // Empty or unknown names keep their bit position but change nothing. Of 255, only a and b are
    // set, and reading back gives 128 for a plus 8 for b, the fifth name.
    Run("AG():SetValue(255, 'letters', 'a', 'x', 'y', 'z', 'b', '', '', '')\n"
        "value = AG():GetValue('letters', 'a', 'x', 'y', 'z', 'b', '', '', '')");
    EXPECT_EQ(Held(u"letters"), (std::vector<std::string>{"la", "lb"}));
    EXPECT_EQ(Global("value"), 128 + 8);
    EXPECT_TRUE(log.Errors().empty());
}

// Between BeginItemAction and EndItemAction the lamps must still switch on, but every equipment
// change must be refused with one logged line each.
TEST_F(AGTest, ActivationAndTheScriptLock) {
    for (const char16_t* lamp : {u"red", u"green", u"blue"}) {
        state.Equipment().AddItem(ID(u"lamps"), ID(lamp));
    }
    state.Equipment().BeginItemAction();
    Run("local ag = AG()\n"
        "ag:ActivateItem('lamps', 'red lamp') ag:ActivateItem('lamps', 'green lamp')\n"
        "ag:Add('letters', 'a') ag:Remove('lamps', 'blue lamp') ag:SetValue(1, 'letters', 'a', 'b', 'c', "
        "'d', "
        "'e', 'f', 'g', 'h')\n");
    state.Equipment().EndItemAction();
    EXPECT_TRUE(Object(u"lamps", u"red")->IsActive());
    EXPECT_TRUE(Object(u"lamps", u"green")->IsActive());
    EXPECT_EQ(Held(u"lamps").size(), 3u);
    EXPECT_TRUE(Held(u"letters").empty());
    const std::string add =
        "CharacterEquipmentManager::AddItem: Dont't add any items in activation/deactivation script!";
    const std::string remove =
        "CharacterEquipmentManager::AddItem: Dont't remove any items in activation/deactivation script!";
    // SetValue(1, ...) removes a ... g and adds h.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{add, remove, remove, remove, remove, remove, remove,
                                                      remove, remove, add}));

    log.Clear();
    // Activating a lamp that is already active is expected to be refused with the message shown.
    Run("AG():ActivateItem('lamps', 'red lamp')");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"AG::ActivateItem: Item cannot be deactivated!"});

    // Only one active, and the equipment is not consulted.
    state.Equipment().RemoveItem(ID(u"lamps"), ID(u"blue"));
    log.Clear();
    // The green lamp is already off by the time DeactivateItem runs, so exactly one refusal is
    // expected.
    Run("AG():ActivateOnlyOneObject('lamps', 'blue lamp') AG():DeactivateItem('lamps', 'green lamp')");
    EXPECT_FALSE(Object(u"lamps", u"red")->IsActive());
    EXPECT_FALSE(Object(u"lamps", u"green")->IsActive());
    EXPECT_TRUE(Object(u"lamps", u"blue")->IsActive());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"AG::DeactivateItem: Item cannot be deactivated!"});
}

// A second argument of 1 allows another try, while false or none ends for good. The fake returns
// true, so each call must also reach the interface at once.
TEST_F(AGTest, EndGameReachesThePlayManagerAndTheStateMachine) {
    Run("AG():EndGame('end_good', 1) AG():EndGame('end_bad', false) AG():EndGame('end_plain')");
    EXPECT_EQ(playManager.calls,
              (std::vector<std::string>{"end_good try again", "end_bad final", "end_plain final"}));
    EXPECT_EQ(appState.states, (std::vector<std::string>{"end of game", "end of game", "end of game"}));
    EXPECT_TRUE(log.Errors().empty());
}

// With the play manager returning false, the end screen must wait until ShowEndOfGame is called on
// ag.
TEST_F(AGTest, AnEndThatWaitsForItsDialogIsShownWhenThePlayManagerAsks) {
    playManager.showAtOnce = false;
    Run("AG():EndGame('end_good', true)");
    EXPECT_EQ(playManager.calls, (std::vector<std::string>{"end_good try again"}));
    EXPECT_TRUE(appState.states.empty());
    ag.ShowEndOfGame();
    EXPECT_EQ(appState.states, (std::vector<std::string>{"end of game"}));
}

// __tostring is expected to give the class name and the address in hex, such as AG (0x55d0c8); the
// two pops remove the object and the string.
TEST_F(AGTest, ObjectsPrintAsTheirAddressAndAreCollected) {
    Run("made = AG()");
    lua_State* lua = ag.GetLua()->State();
    lua_getglobal(lua, "made");
    ASSERT_TRUE(luaL_callmeta(lua, -1, "__tostring"));
    EXPECT_TRUE(std::regex_match(lua_tostring(lua, -1), std::regex(R"(AG \(0x[0-9a-f]+\))")))
        << lua_tostring(lua, -1);
    lua_pop(lua, 2);

    // The metatable is hidden behind the class table; every object made by a script is deleted
    // when Lua collects it (the address sanitizer run reports any that are not).
    Run("for i = 1, 200 do local ag = AG() ag:Ret(true) end made = nil");
    // Forces a full collection over the 200 dropped objects and made. Afterwards the test expects
    // AG.new still to be a C function and AG::Current still to be the fixture's ag.
    lua_gc(lua, LUA_GCCOLLECT, 0);
    lua_getglobal(lua, "AG");
    lua_getfield(lua, -1, "new");
    EXPECT_TRUE(lua_iscfunction(lua, -1));
    lua_pop(lua, 2);
    EXPECT_EQ(AG::Current(), &ag);
}

TEST_F(AGTest, AFailedCallOfAScriptFunctionIsLoggedWithItsName) {
    Run("function greet(name) return name .. nothing end");
    log.Clear();
    ag.GetLua()->PushString("x");
    // CallGlobal consumes the one argument pushed above and returns false on a Lua error. The
    // logged line names the function and carries the message, including the chunk name of the file
    // the function came from.
    EXPECT_FALSE(ag.GetLua()->CallGlobal("greet", 1, 0));
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"LUA ERROR greet(): [string \"plot/res/test.lua\"]:1: attempt "
                                        "to concatenate global 'nothing' (a nil value)"}));
}

// Each case must log exactly one line, prefixed with the script path, and the game goes on.
// Argument errors name their position and expected type, os, io, load, loadstring, dofile, debug
// and package are absent, and syntax errors fail at load.
TEST_F(AGTest, BrokenScriptsAreLoggedAndTheGameGoesOn) {
    state.Equipment().AddItem(ID(u"letters"), ID(u"la"));
    struct Case {
        const char* script;
        const char* messagePart;
    } cases[] = {
        {"AG():Add('letters')", "bad argument #2 to 'Add' (string expected, got no value)"},
        {"AG():Add({}, 'a')", "bad argument #1 to 'Add' (string expected, got table)"},
        {"AG.Add('letters', 'a')", "bad argument #1 to 'Add' (AG expected, got string)"},
        {"AG():SetValue('x', 'letters')", "bad argument #1 to 'SetValue' (number expected, got string)"},
        {"AG():GetValue('letters', 'a')", "bad argument #3 to 'GetValue' (string expected, got no value)"},
        {"AG():EndGame()", "bad argument #1 to 'EndGame' (string expected, got no value)"},
        {"AG():Ret(true) AG():Ret(false) AG().x()", "attempt to call field 'x' (a nil value)"},
        {"os.exit(1)", "attempt to index global 'os' (a nil value)"},
        {"io.open('/tmp/x', 'w')", "attempt to index global 'io' (a nil value)"},
        {"load('return 1')()", "attempt to call global 'load' (a nil value)"},
        {"loadstring('return 1')()", "attempt to call global 'loadstring' (a nil value)"},
        {"dofile('/etc/passwd')", "attempt to call global 'dofile' (a nil value)"},
        {"debug.sethook()", "attempt to index global 'debug' (a nil value)"},
        {"package.loadlib('libc.so.6', 'system')", "attempt to index global 'package' (a nil value)"},
        {"x = = 1", "unexpected symbol near '='"},
    };
    for (const Case& c : cases) {
        log.Clear();
        Run(c.script, "broken.lua");
        ASSERT_EQ(log.Errors().size(), 1u) << c.script;
        const std::string line = log.Errors()[0];
        EXPECT_EQ(line.rfind("LUA ERROR plot/res/broken.lua: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.messagePart), std::string::npos) << line;
    }
    // The Ret(false) from the seventh case is still held because no later script called Ret, and
    // no failed Add changed the group.
    EXPECT_FALSE(ag.TakeConditionResult()) << "what ran before the error stays done";
    EXPECT_EQ(Held(u"letters"), (std::vector<std::string>{"la"}));

    log.Clear();
    Run("AG():Add('letters', 'b')");
    EXPECT_EQ(Held(u"letters"), (std::vector<std::string>{"la", "lb"}));
    // A path missing from the virtual file system logs "no such file" instead of stopping the
    // game.
    ag.RunScript("plot/res/missing.lua");
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"LUA ERROR plot/res/missing.lua: no such file"}));

    // A script that never ends is stopped like any other broken script, and the next one runs.
    log.Clear();
    // Changes made before the loop is cut off are kept, so lc stays held until the next script
    // removes it.
    Run("AG():Add('letters', 'c') while true do end", "forever.lua");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("LUA ERROR plot/res/forever.lua: ", 0), 0u) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("stopped after"), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(Held(u"letters"), (std::vector<std::string>{"la", "lb", "lc"}));
    log.Clear();
    Run("AG():Remove('letters', 'c')");
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(Held(u"letters"), (std::vector<std::string>{"la", "lb"}));

    // Scripts see the language, AG, keys, require and KilnMsg, and nothing else.
    lua_State* lua = ag.GetLua()->State();
    std::set<std::string> globals;
    lua_pushnil(lua);
    // lua_next leaves the key at -2 and the value at -1. Number, string and boolean globals are
    // skipped so that values set by the scripts above, such as after or value, do not count; only
    // the remaining kinds are compared.
    while (lua_next(lua, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(lua, -2) == LUA_TSTRING && lua_type(lua, -1) != LUA_TNUMBER &&
            lua_type(lua, -1) != LUA_TSTRING && lua_type(lua, -1) != LUA_TBOOLEAN) {
            globals.insert(lua_tostring(lua, -2));
        }
        lua_pop(lua, 1);
    }
    EXPECT_EQ(globals, (std::set<std::string>{"AG", "KilnMsg", "keys", "require"}));
    // keys is a table of named key codes, and KEY_SELECT reads as 6.
    Run("select = keys.KEY_SELECT");
    EXPECT_EQ(Global("select"), 6);
}

} // namespace
