/*
 * Exercises the engine's Lua wrapper against a temporary folder mounted in the virtual file system
 * as plot/res/. Each test gets a fresh folder, a recording console, and an error handler that
 * collects "path | message" lines. Together these show what is reported, how often the console
 * opens, and that the stack is left empty. The tests cover the globals and keys table a script
 * sees, and require and RunFile on good, broken, missing and precompiled files. They also cover
 * the story budget, CallGlobal failures, and a wrapper that borrows a state.
 */
#include "kiln/lua/Lua.h"
#include "kiln/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Records console use for the tests: opened counts Open calls and lines keeps each appended line
// in order.
struct RecordingConsole : Kiln::ScriptConsole {
    void Open() override { ++opened; }
    void AppendLine(const Kiln::NarrowString& line) override { lines.push_back(line); }
    int opened = 0;
    std::vector<std::string> lines;
};

// A number global of the state, or -1 when it is not a number.
double NumberGlobal(Kiln::Lua& lua, const char* name) {
    lua.GetGlobal(name);
    // Reads the value GetGlobal pushed and pops it, leaving the stack as it was.
    double value = lua_isnumber(lua.State(), -1) ? lua_tonumber(lua.State(), -1) : -1;
    lua_pop(lua.State(), 1);
    return value;
}

class LuaTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep separate runs and tests in separate folders; anything
        // left from an earlier run is removed first.
        folder = fs::temp_directory_path() / ("kiln_lua_" + std::to_string(getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Kiln::Vfs::Init();
        // Files written to the folder appear to scripts as plot/res/<name>, the form every RunFile
        // and require path uses here.
        mount = Kiln::Vfs::MountNative(folder.string() + "/", "plot/res/", 0);
        // The console is set through a static member, so TearDown clears it before this fixture's
        // console is destroyed.
        Kiln::Lua::SetConsole(&console);
        lua.SetErrorHandler([this](const Kiln::NarrowString& path, const Kiln::NarrowString& message) {
            errors.push_back(path + " | " + message);
        });
    }
    void TearDown() override {
        Kiln::Lua::SetConsole(nullptr);
        // The mount reference is dropped before Vfs::Shutdown, and the folder is removed last.
        mount = nullptr;
        Kiln::Vfs::Shutdown();
        fs::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // The precompiled form of `source`, as the Lua compiler writes it.
    std::string Compile(const std::string& source) {
        lua_State* state = luaL_newstate();
        EXPECT_EQ(luaL_loadstring(state, source.c_str()), 0);
        std::string chunk;
        // lua_dump hands the chunk to the writer in pieces; each piece is appended, and returning
        // 0 lets the dump go on.
        lua_dump(
            state,
            [](lua_State*, const void* data, size_t size, void* out) {
                static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
                return 0;
            },
            &chunk);
        lua_close(state);
        return chunk;
    }

    fs::path folder;
    Kiln::SmartPtr<Kiln::NativeMount> mount;
    RecordingConsole console;
    Kiln::Lua lua;
    std::vector<std::string> errors;
};

TEST_F(LuaTest, KeyTableHasEveryNamedCode) {
    // KEY_PSP_SELECT at 68 is the last exported code; the menu keys at 69 to 73 are not in the
    // table.
    ASSERT_EQ(lua.DoString("select_code, z_code, first, last = keys.KEY_SELECT, keys.KEY_Z, "
                           "keys.KEY_INVALID, keys.KEY_PSP_SELECT"),
              0);
    EXPECT_EQ(NumberGlobal(lua, "select_code"), 6);
    EXPECT_EQ(NumberGlobal(lua, "z_code"), 60);
    EXPECT_EQ(NumberGlobal(lua, "first"), 0);
    EXPECT_EQ(NumberGlobal(lua, "last"), 68);

    lua_State* state = lua.State();
    lua_getglobal(state, "keys");
    std::set<double> codes;
    lua_pushnil(state);
    // lua_next walks the table at -2, below the key on top; each pass pops the value and keeps the
    // key for the next step.
    while (lua_next(state, -2) != 0) {
        codes.insert(lua_tonumber(state, -1));
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    // 66 distinct values: the 74 codes minus the eight that are not exported, among them 32 to 34.
    EXPECT_EQ(codes.size(), 66u);
    for (double unnamed : {32, 33, 34}) {
        EXPECT_EQ(codes.count(unnamed), 0u) << unnamed;
    }
}

TEST_F(LuaTest, OnlyTheEngineGlobalsExist) {
    lua_State* state = lua.State();
    std::set<std::string> names;
    lua_pushnil(state);
    // Every global key is a string, so converting the key with lua_tostring leaves the key
    // lua_next needs unchanged.
    while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
        names.insert(lua_tostring(state, -2));
        lua_pop(state, 1);
    }
    EXPECT_EQ(names, (std::set<std::string>{"KilnMsg", "keys", "require"}));

    const char* escapes[] = {
        "os.execute('true')",
        "io.open('/etc/passwd')",
        "load('x = 1')()",
        "loadstring('x = 1')()",
        "dofile('/etc/passwd')",
        "debug.getinfo(1)",
        "package.loadlib('x', 'y')",
        "x = getmetatable('')",
        "setfenv(1, {})",
        "require.x()",
        "string.rep('x', 2)",
    };
    // Each line uses a library or function that is absent, or indexes a value that cannot be
    // indexed, so each ends in a runtime error; lua_settop drops the error message before the
    // next.
    for (const char* escape : escapes) {
        EXPECT_EQ(lua.DoString(escape), LUA_ERRRUN) << escape;
        lua_settop(state, 0);
    }
    // KilnMsg is the one callable global tried here, and it takes mixed arguments, nil included.
    EXPECT_EQ(lua.DoString("KilnMsg('anything', 1, nil)"), 0);
}

TEST_F(LuaTest, RequirePrefersThePrecompiledFile) {
    Write("common.lua", "which = 1");
    ASSERT_EQ(lua.DoString("require('plot/res/common.lua')"), 0);
    EXPECT_EQ(NumberGlobal(lua, "which"), 1);

    // With common.luac beside it, requiring common.lua runs the compiled chunk, and the same path
    // runs again instead of being skipped as already loaded.
    Write("common.luac", Compile("which = 2"));
    ASSERT_EQ(lua.DoString("require('plot/res/common.lua')"), 0);
    EXPECT_EQ(NumberGlobal(lua, "which"), 2);
    EXPECT_TRUE(errors.empty());

    // Successful loads never open the console.
    EXPECT_EQ(console.opened, 0);

    // No search path and no extension: the argument is the path itself, and a path that names
    // no file is reported.
    ASSERT_EQ(lua.DoString("which = 0 require('plot/res/common') require('common.lua')"), 0);
    // DoString still returns 0: a missing file is reported to the handler without stopping the
    // script, and which keeps the 0 set before.
    EXPECT_EQ(NumberGlobal(lua, "which"), 0);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"plot/res/common | no such file", "common.lua | no such file"}));
}

TEST_F(LuaTest, BrokenFilesAreReportedAndTheStateGoesOn) {
    Write("syntax.lua", "x = = 1");
    Write("runtime.lua", "before = 1\nmissing_function()\nafter = 1");
    Write("outer.lua", "require('plot/res/runtime.lua') outer_done = 1");
    Write("bad_require.lua", "require({}) never = 1");

    struct Case {
        const char* path;
        const char* messagePart;
    } cases[] = {
        {"plot/res/syntax.lua", ":1: unexpected symbol near '='"},
        {"plot/res/runtime.lua", ":2: attempt to call global 'missing_function'"},
        {"plot/res/bad_require.lua", "bad argument #1 to 'require'"},
    };
    for (const Case& c : cases) {
        // Assigning {} resets both the open count and the lines between cases.
        console = {};
        errors.clear();
        EXPECT_FALSE(lua.RunFile(c.path)) << c.path;
        EXPECT_EQ(lua_gettop(lua.State()), 0) << c.path;
        // Each failure opens the console once and writes two lines: a header naming the file, then
        // Lua's message, which the handler receives after the path.
        ASSERT_EQ(console.lines.size(), 2u) << c.path;
        EXPECT_EQ(console.opened, 1);
        EXPECT_EQ(console.lines[0], std::string("Fatal error reading file ") + c.path);
        EXPECT_NE(console.lines[1].find(c.messagePart), std::string::npos) << console.lines[1];
        ASSERT_EQ(errors.size(), 1u) << c.path;
        EXPECT_EQ(errors[0], std::string(c.path) + " | " + console.lines[1]);
    }
    // Statements before the failing line ran, so before is 1; after and never stayed unset and
    // read as -1.
    EXPECT_EQ(NumberGlobal(lua, "before"), 1);
    EXPECT_EQ(NumberGlobal(lua, "after"), -1);
    EXPECT_EQ(NumberGlobal(lua, "never"), -1);

    // A required file that fails is reported once; the requiring script carries on.
    errors.clear();
    // The required runtime.lua fails, yet outer.lua completes: a runtime failure inside require is
    // reported once and not passed up, unlike require({}), whose bad argument stopped
    // bad_require.lua.
    EXPECT_TRUE(lua.RunFile("plot/res/outer.lua"));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(NumberGlobal(lua, "outer_done"), 1);

    // A missing file is reported by its path, whether run or required; the requiring script
    // carries on.
    Write("needs_absent.lua", "require('plot/res/absent.lua') needs_done = 1");
    errors.clear();
    console = {};
    EXPECT_FALSE(lua.RunFile("plot/res/absent.lua"));
    EXPECT_TRUE(lua.RunFile("plot/res/needs_absent.lua"));
    EXPECT_EQ(errors, (std::vector<std::string>{"plot/res/absent.lua | no such file",
                                                "plot/res/absent.lua | no such file"}));
    // Both missing-file reports open the console, unlike the successful loads above.
    EXPECT_EQ(console.opened, 2);
    EXPECT_EQ(NumberGlobal(lua, "needs_done"), 1);
}

// Scripts that would never end or would take every byte are stopped under the state's budget,
// reported by their path, and leave a state that runs the next script.
TEST_F(LuaTest, RunawayScriptsAreStoppedAndTheStateGoesOn) {
    Write("ok.lua", "runs = (runs or 0) + 1");
    struct Case {
        const char* name;
        const char* text;
        const char* messagePart;
    } cases[] = {
        {"loop.lua", "while true do end", ":1: stopped after 10000000 instructions"},
        {"tail.lua", "local function again(n) return again(n + 1) end\nagain(0)", ":1: stopped after"},
        {"tables.lua", "local t, i = {}, 0 while true do i = i + 1 t[i] = {i} end", "not enough memory"},
        {"string.lua", "local s = 'grow' while true do s = s .. s end", "not enough memory"},
        {"hoard.lua", "hoard = {} local i = 0 while true do i = i + 1 hoard[i] = i end", "not enough memory"},
        {"closures.lua",
         "local f = function() end while true do local g = f f = function() return g() end end",
         "not enough memory"},
    };
    // memoryBytes of this budget bounds MemoryInUse after each stop and PeakMemory over all cases.
    // The tail call in tail.lua reuses its frame, so only the instruction count can stop it.
    const Kiln::ScriptBudget budget = Kiln::Lua::kStoryBudget;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.text);
        errors.clear();
        std::string path = std::string("plot/res/") + c.name;
        EXPECT_FALSE(lua.RunFile(path));
        ASSERT_EQ(errors.size(), 1u);
        // rfind from position 0 checks that the line starts with the path and separator.
        EXPECT_EQ(errors[0].rfind(path + " | ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.messagePart), std::string::npos) << errors[0];
        EXPECT_EQ(lua_gettop(lua.State()), 0);
        EXPECT_LE(lua.MemoryInUse(), budget.memoryBytes);
        // hoard.lua keeps its table in a global; clearing it frees that memory before ok.lua runs
        // under the same budget.
        lua.DoString("hoard = nil");
        errors.clear();
        EXPECT_TRUE(lua.RunFile("plot/res/ok.lua"));
        EXPECT_TRUE(errors.empty());
    }
    // ok.lua ran once after each of the six cases, so runs is 6.
    EXPECT_EQ(NumberGlobal(lua, "runs"), std::size(cases));
    EXPECT_LE(lua.PeakMemory(), budget.memoryBytes);

    // A file stopped inside a file it requires stops the requiring file too: both are reported.
    Write("requires_loop.lua", "require('plot/res/loop.lua') after_require = 1");
    errors.clear();
    EXPECT_FALSE(lua.RunFile("plot/res/requires_loop.lua"));
    // The stop inside loop.lua is reported first, then the requiring file, and after_require stays
    // unset: a budget stop ends the caller too, unlike the runtime failure required by outer.lua.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("plot/res/loop.lua | ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("plot/res/requires_loop.lua | ", 0), 0u) << errors[1];
    EXPECT_EQ(NumberGlobal(lua, "after_require"), -1);

    // The budget counts instructions per run: many short runs never add up to a stop.
    Write("short.lua", "for i = 1, 10000 do end");
    errors.clear();
    // 2000 runs of 10000 loop steps come to at least 20000000 instructions, twice the 10000000
    // limit, so a count carried between runs would stop one of them.
    for (int run = 0; run < 2000; ++run) {
        lua.RunFile("plot/res/short.lua");
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(LuaTest, FilesThatRequireThemselvesEnd) {
    Write("loop.lua", "depth = (depth or 0) + 1 require('plot/res/loop.lua')");
    lua.RunFile("plot/res/loop.lua");
    // The file required itself more than once before stopping, and it must still end with a report
    // and an empty stack.
    EXPECT_GT(NumberGlobal(lua, "depth"), 1);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(lua_gettop(lua.State()), 0);
}

TEST_F(LuaTest, CallGlobalReportsAFailedCallWithTheFunctionNameAndKeepsTheStack) {
    ASSERT_EQ(lua.DoString("function add(a, b) return a + b end\n"
                           "function fail(what) return what + 1 end"),
              0);
    lua.PushNumber(2);
    lua.PushNumber(3);
    // CallGlobal takes the pushed arguments, calls the named global with them and leaves the one
    // requested result on top: 2 + 3 gives 5.
    EXPECT_TRUE(lua.CallGlobal("add", 2, 1));
    EXPECT_EQ(lua_tonumber(lua.State(), -1), 5);
    lua_settop(lua.State(), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(console.opened, 0);

    struct Case {
        const char* name;
        int arguments;
        std::string reported; // what the error handler is told, up to Lua's position prefix
        const char* messageEnd;
    };
    const Case cases[] = {
        {"fail", 1, "fail() | [string \"function add(a, b) return a + b end...\"]:2: ",
         "attempt to perform arithmetic on local 'what' (a string value)"},
        {"no_such_function", 1, "no_such_function() | ", "attempt to call a nil value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        console.lines.clear();
        for (int i = 0; i < c.arguments; ++i) {
            lua.PushString("x");
        }
        EXPECT_FALSE(lua.CallGlobal(c.name, c.arguments, 1));
        // A failed call removes its arguments and leaves no result, so the stack is empty.
        EXPECT_EQ(lua_gettop(lua.State()), 0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.reported, 0), 0u) << errors[0];
        EXPECT_TRUE(errors[0].ends_with(c.messageEnd)) << errors[0];
        ASSERT_EQ(console.lines.size(), 2u);
        EXPECT_EQ(console.lines[0], std::string("Fatal error calling function ") + c.name);
        // The handler gets the function name followed by () as its path, and the same message as
        // the console's second line.
        EXPECT_EQ(errors[0], c.name + std::string("() | ") + console.lines[1]);
    }
    // The console opens once per failed call.
    EXPECT_EQ(console.opened, 2);
    // The state stays usable after each failure.
    lua.PushNumber(1);
    lua.PushNumber(1);
    EXPECT_TRUE(lua.CallGlobal("add", 2, 1));
    EXPECT_EQ(lua_tonumber(lua.State(), -1), 2);
    lua_settop(lua.State(), 0);
}

TEST(LuaBorrowed, NeverClosesTheState) {
    lua_State* state = luaL_newstate();
    {
        // A Lua built from an existing state borrows it: its destructor leaves the state open, so
        // the global set through it can still be read.
        Kiln::Lua borrowed(state);
        borrowed.PushNumber(7);
        borrowed.SetGlobal("seven");
    }
    lua_getglobal(state, "seven");
    EXPECT_EQ(lua_tonumber(state, -1), 7);
    lua_close(state);
}

} // namespace
