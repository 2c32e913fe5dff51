#pragma once

#include "kiln/graphics/Surface.h"
#include "kiln/lua/Lua.h"

#include <vector>

namespace Kiln {

// A surface that shows one of its frames at a time; its context is always the current frame's.
// Without a script the frames follow their durations; with one, the script's Update decides
// and the frames change only through its SetFrame.
//
// The script runs in a Lua state of its own, opened like the story's (no standard library),
// with these functions and the surface as the global "this":
//   FrameNum()          the current frame's index (from 0)
//   SetFrame(index)     makes that frame current with its whole duration
//   NumFrames()         the number of frames
//   FrameTime(index)    the frame's duration, 16.16 seconds as a plain number
//   SetAlpha(alpha)     the surface alpha of the current frame
// It must define Update(elapsed) returning 1 while it runs, and may define SetState(state).
//
// Main thread only.
class AnimatedSurface : public Surface {
public:
    struct Frame {
        SmartPtr<Surface> surface;
        int32_t duration = 0; // 16.16 seconds
        int x = 0;
        int y = 0;
    };

    // What a script may use: per call, instructions far more than any animation needs and far
    // fewer than a player would notice; the memory of a story's scripts.
    static constexpr ScriptBudget kScriptBudget = {1'000'000, Lua::kStoryBudget.memoryBytes};

    // Starts on frame 0 with its whole duration. Frames without a surface are dropped.
    AnimatedSurface(std::vector<Frame> frames, bool loop);
    ~AnimatedSurface() override;

    int GetWidth() const override;
    int GetHeight() const override;
    // Without a script: the time left shrinks by `elapsed`; once below 0 the next frame (or the
    // first, when looping) becomes current with its whole duration, one frame per update. On the
    // last frame of an animation that does not loop, false. With a script: its Update's verdict.
    bool Update(int32_t elapsed) override;
    int GetOffsetX() const override;
    int GetOffsetY() const override;

    // Runs the Lua text of `path` (through the VFS; precompiled chunks are refused) in a new
    // state. False, with the script dropped, when it cannot be read or fails.
    bool AttachScript(const NarrowString& path);
    bool HasScript() const { return script.Get() != nullptr; }
    // Hands `state` to the script's SetState, when it has one.
    void SetState(int state);

    int FrameNum() const { return current; }
    // Makes `index` current with its whole duration; an index outside the frames is ignored.
    void SetFrame(int index);
    int NumFrames() const { return static_cast<int>(frames.size()); }
    // The frame's duration in 16.16 seconds; 0 outside the frames.
    int32_t FrameTime(int index) const;
    int32_t TimeLeft() const { return timeLeft; }

private:
    // Calls the script's global `name` with `argument`; the number it returns, or nothing.
    bool CallScript(const char* name, double argument, double* result);

    std::vector<Frame> frames;
    int current = 0;
    int32_t timeLeft = 0;
    bool loop;
    SmartPtr<Lua> script;
    bool scriptFailed = false; // the script broke: the animation has ended
};

} // namespace Kiln
