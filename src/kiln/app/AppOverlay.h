#pragma once

#include "kiln/core/RefCounter.h"

#include <cstdint>

namespace Kiln {

class GfxContext;

// What the application frame asks of the developer overlay. The overlay implements this and
// puts itself into the application globals; while it is absent the frame routes every key to
// the game and draws nothing over it.
class AppOverlay : public RefCounter {
public:
    ~AppOverlay() override = default;

    // While the console is open it takes every key and game time stands still.
    virtual bool IsConsoleOpen() const = 0;
    virtual void ToggleConsole() = 0;
    // Keys pressed and released while the console is open (never KEY_TILDE, which toggles it).
    // A release of KEY_SHIFT must clear the console's own shift state.
    virtual void ConsoleKeyDown(int code) = 0;
    virtual void ConsoleKeyUp(int code) = 0;
    // The frame time of every drawn frame, in 16.16 seconds before the time skew.
    virtual void RecordFrameTime(int32_t frameTime) = 0;
    // Drawn after the game's Draw and before its DrawTop.
    virtual void Draw(GfxContext& context) = 0;
};

} // namespace Kiln
