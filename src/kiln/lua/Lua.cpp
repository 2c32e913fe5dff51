#include "kiln/lua/Lua.h"

#include "kiln/core/Log.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/vfs/Vfs.h"

#include <cstdio>
#include <vector>

namespace Kiln {

namespace {

ScriptConsole* scriptConsole = nullptr;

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
