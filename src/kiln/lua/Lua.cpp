#include "kiln/lua/Lua.h"

#include "kiln/core/Log.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/vfs/Vfs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Kiln {

namespace {

ScriptConsole* scriptConsole = nullptr;
ScriptBudget defaultBudget = Lua::kStoryBudget;

// Instructions between two calls of the counting hook. The VM only decrements a counter per
// instruction; the hook itself runs once per interval.
constexpr int kCountInterval = 1000;

int PanicFunction(lua_State* state) {
    const char* message = lua_tostring(state, -1);
    KILN_PANIC(NarrowString("Lua error outside a protected call: ") + (message ? message : "?"));
    return 0;
}

// require(path): the owning Lua object is the closure's upvalue. The argument is checked before
// any C++ object exists in this frame; RunFile itself never raises.
int RequireFunction(lua_State* state) {
    luaL_checkstring(state, 1);
    auto* lua = static_cast<Lua*>(lua_touserdata(state, lua_upvalueindex(1)));
    // A required file stopped by the budget stops the file that required it as well (no C++
    // object lives past the condition).
    if (!lua->RunFile(lua_tostring(state, 1)) && lua->RunStopped()) {
        return luaL_error(state, "stopped in the required file");
    }
    return 0;
}

int KilnMsgFunction(lua_State*) {
    return 0;
}

} // namespace

Lua::Lua() : Lua(defaultBudget) {}

Lua::Lua(const ScriptBudget& givenBudget)
    : budget(givenBudget), state(lua_newstate(Allocate, this)), borrowed(false) {
    if (state == nullptr) {
        KILN_PANIC("cannot create the Lua state");
    }
    lua_atpanic(state, PanicFunction);
    if (budget.instructions > 0) {
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kCountInterval);
    }
    BuildKeyTable();
    lua_pushlightuserdata(state, this);
    lua_pushcclosure(state, RequireFunction, 1);
    lua_setglobal(state, "require");
    RegisterFunction("KilnMsg", KilnMsgFunction);
}

Lua::Lua(lua_State* borrowedState) : state(borrowedState), borrowed(true) {}

Lua::~Lua() {
    if (!borrowed && state != nullptr) {
        lua_close(state);
    }
}

void* Lua::Allocate(void* self, void* block, size_t oldSize, size_t newSize) {
    auto* lua = static_cast<Lua*>(self);
    // Lua passes an old size of 0 with a null block, and never expects a shrink to fail.
    if (newSize == 0) {
        std::free(block);
        lua->memoryInUse -= oldSize;
        return nullptr;
    }
    size_t after = lua->memoryInUse - oldSize + newSize;
    if (newSize > oldSize && lua->budget.memoryBytes > 0 && after > lua->budget.memoryBytes) {
        // Lua turns the refusal into a "not enough memory" error inside the running script.
        lua->overrun = Overrun::Memory;
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved == nullptr) {
        return nullptr;
    }
    lua->memoryInUse = after;
    if (after > lua->peakMemory) {
        lua->peakMemory = after;
    }
    return moved;
}

void Lua::CountInstructions(lua_State* state, lua_Debug*) {
    void* self = nullptr;
    lua_getallocf(state, &self);
    auto* lua = static_cast<Lua*>(self);
    lua->instructionsRun += kCountInterval;
    if (lua->instructionsRun > lua->largestRun) {
        lua->largestRun = lua->instructionsRun;
    }
    // Raised again at every interval once over, so a run stopped inside a required file cannot
    // carry on in the file that required it.
    if (lua->instructionsRun > lua->budget.instructions) {
        lua->overrun = Overrun::Instructions;
        luaL_where(state, 0);
        lua_pushfstring(state, "stopped after %d instructions", static_cast<int>(lua->budget.instructions));
        lua_concat(state, 2);
        lua_error(state);
    }
}

void Lua::BuildKeyTable() {
    NarrowString text = "keys={";
    char number[16];
    for (const KeyCodeName& key : KeyCodeNames()) {
        if (!key.exportedToLua) {
            continue;
        }
        std::snprintf(number, sizeof(number), "%i", key.code);
        text += key.name;
        text += "=";
        text += number;
        text += ",";
    }
    text += "}";
    if (luaL_loadbuffer(state, text.data(), text.size(), "enum table") != 0 ||
        lua_pcall(state, 0, 0, 0) != 0) {
        lua_pop(state, 1);
    }
}

namespace {

// The bytes of the precompiled path + "c" when it opens through the VFS, else of path; false
// when neither opens.
bool ReadScript(const NarrowString& path, NarrowString& chunk) {
    SmartPtr<File> file = Vfs::Open(path + "c");
    if (!file) {
        file = Vfs::Open(path);
    }
    if (!file) {
        return false;
    }
    char piece[1024];
    for (size_t got; (got = file->Read(piece, sizeof(piece))) > 0;) {
        chunk.append(piece, got);
    }
    return true;
}

} // namespace

bool Lua::RunFile(const NarrowString& path) {
    NarrowString chunk;
    if (!ReadScript(path, chunk)) {
        Report("Fatal error reading file " + path, path, "no such file");
        return false;
    }
    int top = lua_gettop(state);
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), path.c_str()) != 0 || Call(0, LUA_MULTRET) != 0) {
        Report("Fatal error reading file " + path, path, ErrorMessage());
        lua_settop(state, top);
        return false;
    }
    lua_settop(state, top);
    return true;
}

bool Lua::CompileFile(const NarrowString& path, NarrowString& error) {
    NarrowString chunk;
    if (!ReadScript(path, chunk)) {
        error = "no such file";
        return false;
    }
    const int top = lua_gettop(state);
    const bool compiled = luaL_loadbuffer(state, chunk.data(), chunk.size(), path.c_str()) == 0;
    if (!compiled) {
        error = ErrorMessage();
    }
    lua_settop(state, top);
    return compiled;
}

NarrowString Lua::ErrorMessage() const {
    const char* text = lua_tostring(state, -1);
    NarrowString message = text != nullptr ? text : "(error object is not a string)";
    if (overrun == Overrun::Memory) {
        char limit[64];
        std::snprintf(limit, sizeof(limit), " (the scripts' limit of %zu bytes)", budget.memoryBytes);
        message += limit;
    }
    return message;
}

void Lua::Report(const NarrowString& heading, const NarrowString& where, const NarrowString& message) {
    if (scriptConsole != nullptr) {
        scriptConsole->Open();
        scriptConsole->AppendLine(heading);
        scriptConsole->AppendLine(message);
    }
    if (errorHandler) {
        errorHandler(where, message);
    }
}

NarrowString Lua::CheckString(int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return NarrowString(text, length);
}

double Lua::CheckNumber(int index) {
    return luaL_checknumber(state, index);
}

bool Lua::ToBoolean(int index) {
    return lua_toboolean(state, index) != 0;
}

void Lua::PushNumber(double value) {
    lua_pushnumber(state, value);
}

void Lua::PushBoolean(bool value) {
    lua_pushboolean(state, value ? 1 : 0);
}

void Lua::PushNil() {
    lua_pushnil(state);
}

void Lua::PushString(const NarrowString& text) {
    lua_pushlstring(state, text.data(), text.size());
}

void Lua::GetGlobal(const char* name) {
    lua_getglobal(state, name);
}

void Lua::SetGlobal(const char* name) {
    lua_setglobal(state, name);
}

void Lua::SetGlobalPointer(const char* name, void* pointer) {
    lua_pushlightuserdata(state, pointer);
    lua_setglobal(state, name);
}

void Lua::RegisterFunction(const char* name, lua_CFunction function) {
    lua_register(state, name, function);
}

bool Lua::CallGlobal(const char* name, int argumentCount, int resultCount) {
    lua_getglobal(state, name);
    lua_insert(state, -(argumentCount + 1));
    if (Call(argumentCount, resultCount) != 0) {
        Report(NarrowString("Fatal error calling function ") + name, NarrowString(name) + "()",
               ErrorMessage());
        lua_pop(state, 1);
        return false;
    }
    return true;
}

int Lua::DoString(const NarrowString& text) {
    int status = luaL_loadstring(state, text.c_str());
    if (status == 0) {
        status = Call(0, LUA_MULTRET);
    }
    return status;
}

int Lua::Call(int argumentCount, int resultCount) {
    if (runDepth == 0) {
        instructionsRun = 0;
        overrun = Overrun::None;
    }
    ++runDepth;
    int status = lua_pcall(state, argumentCount, resultCount, 0);
    --runDepth;
    if (status != 0 && runDepth == 0 && overrun == Overrun::Memory) {
        // What the stopped script left behind is garbage now unless it reached a global.
        lua_gc(state, LUA_GCCOLLECT, 0);
    }
    return status;
}

void Lua::SetConsole(ScriptConsole* console) {
    scriptConsole = console;
}

void Lua::SetDefaultBudget(const ScriptBudget& budget) {
    defaultBudget = budget;
}

ScriptBudget Lua::DefaultBudget() {
    return defaultBudget;
}

} // namespace Kiln
