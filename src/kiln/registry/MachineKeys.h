#pragma once

#include "kiln/registry/MachineInfo.h"
#include "kiln/registry/RegistryKey.h"

namespace Kiln {

// The read-only keys under /machine. Their values are computed on every read from the machine
// they were given, which must outlive them.

// /machine/resolution/x: the current display's width in pixels.
class MachineKeyResolutionX : public RegistryKeyProtectedInt {
public:
    explicit MachineKeyResolutionX(const MachineInfo& info) : machine(info) {}
    Any GetValue() const override { return machine.GetScreenWidth(); }

private:
    const MachineInfo& machine;
};

// /machine/resolution/y: the current display's height in pixels.
class MachineKeyResolutionY : public RegistryKeyProtectedInt {
public:
    explicit MachineKeyResolutionY(const MachineInfo& info) : machine(info) {}
    Any GetValue() const override { return machine.GetScreenHeight(); }

private:
    const MachineInfo& machine;
};

// /machine/orientation: the display's turn in degrees, 0, 90, 180 or 270.
class MachineKeyOrientation : public RegistryKeyProtectedInt {
public:
    explicit MachineKeyOrientation(const MachineInfo& info) : machine(info) {}
    Any GetValue() const override { return DegreesOf(machine.GetOrientationCode()); }

    // 1, 2, 4 and 8 (portrait, landscape, portrait upside down, landscape the other way) give
    // 0, 90, 180 and 270; any other code gives 0.
    static int DegreesOf(int orientationCode);

private:
    const MachineInfo& machine;
};

// /machine/platform: "linux".
class MachineKeyPlatform : public RegistryKeyProtectedString {
public:
    Any GetValue() const override { return NarrowString("linux"); }
};

} // namespace Kiln
