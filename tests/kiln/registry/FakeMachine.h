#pragma once

#include "kiln/registry/MachineInfo.h"

// A machine whose display the test sets.
struct FakeMachine : Kiln::MachineInfo {
    int GetScreenWidth() const override { return width; }
    int GetScreenHeight() const override { return height; }
    int GetOrientationCode() const override { return orientation; }

    int width = 768;
    int height = 1024;
    int orientation = 1;
};
