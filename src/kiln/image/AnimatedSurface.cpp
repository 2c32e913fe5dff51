/*
 * Shows one frame surface at a time and reports that frame's size, offset and context as its own.
 * Without a script, Update counts down the current frame's time and steps through the frames.
 * AttachScript loads a Lua chunk into a state of its own and stores this object's pointer in that
 * state's registry. The five registered functions reach the object through SurfaceOf, and Update
 * and SetState are then forwarded to the script's globals through CallScript. A script error drops
 * the state and ends the animation for good.
 */
#include "kiln/image/AnimatedSurface.h"

#include "kiln/core/Log.h"
#include "kiln/vfs/Vfs.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

namespace {

// Where the state keeps its surface: a registry slot no script can reach. The global "this"
// holds the same pointer for scripts that look at it.
const char kSurfaceKey = 0;

// Reads back the pointer AttachScript stored under the address of kSurfaceKey. Raw access skips
// metatables, and the stack is left as it was found.
AnimatedSurface* SurfaceOf(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&kSurfaceKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* surface = static_cast<AnimatedSurface*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return surface;
}

int FrameNumFunction(lua_State* state) {
    lua_pushinteger(state, SurfaceOf(state)->FrameNum());
    return 1;
}

int SetFrameFunction(lua_State* state) {
    lua_Integer index = luaL_checkinteger(state, 1);
    // Clamping before the cast stops a huge index from wrapping into a valid one: 4294967296 would
    // truncate to 0 but becomes 1 << 20 instead. Anything negative becomes -1, which SetFrame
    // ignores.
    SurfaceOf(state)->SetFrame(static_cast<int>(std::clamp<lua_Integer>(index, -1, 1 << 20)));
    return 0;
}

int NumFramesFunction(lua_State* state) {
    lua_pushinteger(state, SurfaceOf(state)->NumFrames());
    return 1;
}

int FrameTimeFunction(lua_State* state) {
    lua_Integer index = luaL_checkinteger(state, 1);
    lua_pushinteger(
        state, SurfaceOf(state)->FrameTime(static_cast<int>(std::clamp<lua_Integer>(index, -1, 1 << 20))));
    return 1;
}

int SetAlphaFunction(lua_State* state) {
    lua_Integer alpha = luaL_checkinteger(state, 1);
    // A value such as 300 becomes 255 here, where the narrowing cast alone would wrap it to 44.
    SurfaceOf(state)->SetAlpha(static_cast<uint8_t>(std::clamp<lua_Integer>(alpha, 0, 255)));
    return 0;
}

void Report(const NarrowString& message) {
    KilnMsg(("IMAGE ERROR " + message + "\n").c_str());
}

} // namespace

AnimatedSurface::AnimatedSurface(std::vector<Frame> givenFrames, bool loops) : loop(loops) {
    for (Frame& frame : givenFrames) {
        if (frame.surface) {
            frames.push_back(std::move(frame));
        }
    }
    // With no frames, the context stays as Surface left it, timeLeft stays 0, and the size and
    // offset getters report 0.
    if (!frames.empty()) {
        context = frames[0].surface->GetContext();
        timeLeft = frames[0].duration;
    }
}

AnimatedSurface::~AnimatedSurface() = default;

int AnimatedSurface::GetWidth() const {
    return frames.empty() ? 0 : frames[current].surface->GetWidth();
}

int AnimatedSurface::GetHeight() const {
    return frames.empty() ? 0 : frames[current].surface->GetHeight();
}

int AnimatedSurface::GetOffsetX() const {
    return frames.empty() ? 0 : frames[current].x;
}

int AnimatedSurface::GetOffsetY() const {
    return frames.empty() ? 0 : frames[current].y;
}

void AnimatedSurface::SetFrame(int index) {
    if (index < 0 || index >= NumFrames()) {
        return;
    }
    current = index;
    timeLeft = frames[index].duration;
    context = frames[index].surface->GetContext();
}

int32_t AnimatedSurface::FrameTime(int index) const {
    return index >= 0 && index < NumFrames() ? frames[index].duration : 0;
}

bool AnimatedSurface::Update(int32_t elapsed) {
    if (scriptFailed) {
        return false;
    }
    if (script) {
        double result = 0;
        // Only a numeric 1 keeps the animation going. A missing Update function or a non-number
        // result ends it without marking the script as failed.
        return CallScript("Update", elapsed, &result) && result == 1;
    }
    if (frames.empty()) {
        return false;
    }
    timeLeft -= elapsed;
    // Overshoot is not carried over: with 100 left and 150 elapsed, the next frame starts with its
    // full duration, not 50 less.
    if (timeLeft >= 0) {
        return true;
    }
    if (current + 1 < NumFrames()) {
        SetFrame(current + 1);
    } else if (loop) {
        SetFrame(0);
    } else {
        return false;
    }
    return true;
}

bool AnimatedSurface::AttachScript(const NarrowString& path) {
    // Any earlier script is dropped first, so each failure below leaves the surface timed by its
    // frame durations.
    script.Reset();
    SmartPtr<CachedFile> file = Vfs::OpenCached(path);
    if (!file || !file->IsOpen()) {
        Report("Animation script missing: " + path);
        return false;
    }
    const char* text = reinterpret_cast<const char*>(file->Data());
    size_t size = static_cast<size_t>(file->Size());
    // Precompiled chunks can break the interpreter; animations are written as text.
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        Report("Animation script is not Lua text: " + path);
        return false;
    }
    SmartPtr<Lua> lua = MakeShared<Lua>(kScriptBudget);
    lua_State* state = lua->State();
    // The registry entry is set before the functions are registered and the chunk runs, because
    // the chunk's top-level code may already call them.
    lua_pushlightuserdata(state, const_cast<char*>(&kSurfaceKey));
    lua_pushlightuserdata(state, this);
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua->SetGlobalPointer("this", this);
    lua->RegisterFunction("FrameNum", FrameNumFunction);
    lua->RegisterFunction("SetFrame", SetFrameFunction);
    lua->RegisterFunction("NumFrames", NumFramesFunction);
    lua->RegisterFunction("FrameTime", FrameTimeFunction);
    lua->RegisterFunction("SetAlpha", SetAlphaFunction);
    // A leading @ makes Lua show the chunk name as a file name in its error messages.
    NarrowString chunkName = "@" + path;
    if (luaL_loadbuffer(state, text, size, chunkName.c_str()) != 0 || lua->Call(0, 0) != 0) {
        const char* message = lua_tostring(state, -1);
        Report("Animation script failed: " + path + ": " + (message ? message : "no message"));
        return false;
    }
    script = lua;
    return true;
}

void AnimatedSurface::SetState(int state) {
    if (script) {
        CallScript("SetState", state, nullptr);
    }
}

bool AnimatedSurface::CallScript(const char* name, double argument, double* result) {
    lua_State* state = script->State();
    lua_getglobal(state, name);
    // A global that is not a function counts as a failure but leaves the script in place.
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushnumber(state, argument);
    if (script->Call(1, 1) != 0) {
        const char* message = lua_tostring(state, -1);
        Report(NarrowString("Animation script failed in ") + name + ": " +
               (message ? message : "no message"));
        lua_pop(state, 1);
        // A script that failed once would fail every frame: the animation stops here.
        script.Reset();
        scriptFailed = true;
        return false;
    }
    bool hasNumber = lua_isnumber(state, -1) != 0;
    if (result && hasNumber) {
        *result = lua_tonumber(state, -1);
    }
    lua_pop(state, 1);
    // Succeeds when the call worked and, if a result was wanted, the script returned a number.
    return result == nullptr || hasNumber;
}

} // namespace Kiln
