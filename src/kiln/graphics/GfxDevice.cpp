/*
 * Keeps the most recently made device in a file-level pointer for Current(), answers a fixed set
 * of support codes, holds the KeepPixels option and the screen orientation, and at each EndFrame
 * moves the frame's drawing counts into the last-frame slot.
 */
#include "kiln/graphics/GfxDevice.h"

namespace Kiln {

namespace {

GfxDevice* currentDevice = nullptr;

} // namespace

GfxDevice::GfxDevice() {
    currentDevice = this;
}

GfxDevice::~GfxDevice() {
    // The pointer is cleared only when it still points to this device, so destroying an older
    // device leaves a newer one current.
    if (currentDevice == this) {
        currentDevice = nullptr;
    }
}

GfxDevice* GfxDevice::Current() {
    return currentDevice;
}

bool GfxDevice::QuerySupport(int code) const {
    return code == 1 || code == 2 || code == 3 || code == 5 || code == 7;
}

bool GfxDevice::SetOption(int id, int value) {
    if (id != OPTION_KEEP_PIXELS) {
        return false;
    }
    keepPixels = value != 0;
    return true;
}

bool GfxDevice::GetOption(int id, int& value) const {
    if (id != OPTION_KEEP_PIXELS) {
        return false;
    }
    value = keepPixels ? 1 : 0;
    return true;
}

void GfxDevice::SetOrientation(int code) {
    // Any other code is ignored, and the orientation keeps its last value.
    if (code == 1 || code == 2 || code == 4 || code == 8) {
        orientation = code;
    }
}

void GfxDevice::EndFrame() {
    lastFrame = current;
    current = {};
}

} // namespace Kiln
