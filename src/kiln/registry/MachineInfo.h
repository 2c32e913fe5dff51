#pragma once

namespace Kiln {

// What the /machine keys of the registry describe. The registry asks again on every read, so the
// keys follow the window through resizes and turns. The application implements it.
class MachineInfo {
public:
    virtual ~MachineInfo() = default;

    // The current display's size in pixels; 0 while there is no display.
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    // The current display's orientation code (ORIENTATION_* of Display.h); 0 while there is no
    // display.
    virtual int GetOrientationCode() const = 0;
};

} // namespace Kiln
