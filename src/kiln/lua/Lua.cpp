#include "kiln/lua/Lua.h"

#include "kiln/core/Log.h"
#include "kiln/vfs/Vfs.h"

#include <cstdio>
#include <vector>

namespace Kiln {

namespace {

ScriptConsole* scriptConsole = nullptr;

// The key codes scripts see, in ascending code; 32, 33 and 34 have no Lua name.
struct KeyName {
    const char* name;
    int code;
};

constexpr KeyName kKeyNames[] = {
    {"KEY_INVALID", 0},
    {"KEY_LEFT", 1},
    {"KEY_RIGHT", 2},
    {"KEY_UP", 3},
    {"KEY_DOWN", 4},
    {"KEY_LSOFT", 5},
    {"KEY_SELECT", 6},
    {"KEY_RSOFT", 7},
    {"KEY_ESCAPE", 8},
    {"KEY_BACK", 9},
    {"KEY_SHIFT", 10},
    {"KEY_GAMING_A", 11},
    {"KEY_GAMING_B", 12},
    {"KEY_0", 13},
    {"KEY_1", 14},
    {"KEY_2", 15},
    {"KEY_3", 16},
    {"KEY_4", 17},
    {"KEY_5", 18},
    {"KEY_6", 19},
    {"KEY_7", 20},
    {"KEY_8", 21},
    {"KEY_9", 22},
    {"KEY_HASH", 23},
    {"KEY_ASTERISK", 24},
    {"KEY_VOLUME_UP", 25},
    {"KEY_VOLUME_DOWN", 26},
    {"KEY_SPACE", 27},
    {"KEY_AT", 28},
    {"KEY_APOSTROPHE", 29},
    {"KEY_LEFT_BRACKET", 30},
    {"KEY_TILDE", 31},
    {"KEY_A", 35},
    {"KEY_B", 36},
    {"KEY_C", 37},
    {"KEY_D", 38},
    {"KEY_E", 39},
    {"KEY_F", 40},
    {"KEY_G", 41},
    {"KEY_H", 42},
    {"KEY_I", 43},
    {"KEY_J", 44},
    {"KEY_K", 45},
    {"KEY_L", 46},
    {"KEY_M", 47},
    {"KEY_N", 48},
    {"KEY_O", 49},
    {"KEY_P", 50},
    {"KEY_Q", 51},
    {"KEY_R", 52},
    {"KEY_S", 53},
    {"KEY_T", 54},
    {"KEY_U", 55},
    {"KEY_V", 56},
    {"KEY_W", 57},
    {"KEY_X", 58},
    {"KEY_Y", 59},
    {"KEY_Z", 60},
    {"KEY_PSP_TRIANGLE", 61},
    {"KEY_PSP_CIRCLE", 62},
    {"KEY_PSP_CROSS", 63},
    {"KEY_PSP_SQUARE", 64},
    {"KEY_PSP_L", 65},
    {"KEY_PSP_R", 66},
    {"KEY_PSP_START", 67},
    {"KEY_PSP_SELECT", 68},
};

// require(path): the owning Lua object is the closure's upvalue. The argument is checked before
// any C++ object exists in this frame; RunFile itself never raises.
int RequireFunction(lua_State* state) {
    luaL_checkstring(state, 1);
    auto* lua = static_cast<Lua*>(lua_touserdata(state, lua_upvalueindex(1)));
    lua->RunFile(lua_tostring(state, 1));
    return 0;
}

int KilnMsgFunction(lua_State*) {
    return 0;
}

} // namespace

Lua::Lua() : state(luaL_newstate()), borrowed(false) {
    if (state == nullptr) {
        KILN_PANIC("cannot create the Lua state");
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

void Lua::BuildKeyTable() {
    NarrowString text = "keys={";
    char number[16];
    for (const KeyName& key : kKeyNames) {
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

bool Lua::RunFile(const NarrowString& path) {
    SmartPtr<File> file = Vfs::Open(path + "c");
    if (!file) {
        file = Vfs::Open(path);
    }
    if (!file) {
        return false;
    }
    NarrowString chunk;
    char piece[1024];
    for (size_t got; (got = file->Read(piece, sizeof(piece))) > 0;) {
        chunk.append(piece, got);
    }
    file.Reset();
    int top = lua_gettop(state);
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), path.c_str()) != 0 ||
        lua_pcall(state, 0, LUA_MULTRET, 0) != 0) {
        ReportError(path);
        lua_settop(state, top);
        return false;
    }
    lua_settop(state, top);
    return true;
}

void Lua::ReportError(const NarrowString& path) {
    const char* text = lua_tostring(state, -1);
    NarrowString message = text != nullptr ? text : "(error object is not a string)";
    if (scriptConsole != nullptr) {
        scriptConsole->Open();
        scriptConsole->AppendLine("Fatal error reading file " + path);
        scriptConsole->AppendLine(message);
    }
    if (errorHandler) {
        errorHandler(path, message);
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
    if (lua_pcall(state, argumentCount, resultCount, 0) != 0) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

int Lua::DoString(const NarrowString& text) {
    int status = luaL_loadstring(state, text.c_str());
    if (status == 0) {
        status = lua_pcall(state, 0, LUA_MULTRET, 0);
    }
    return status;
}

void Lua::SetConsole(ScriptConsole* console) {
    scriptConsole = console;
}

} // namespace Kiln
