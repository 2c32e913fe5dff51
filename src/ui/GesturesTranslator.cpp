/*
 * Turns recognised touch strokes into key presses for the UI manager. The constructor makes one
 * gesture object per table entry, maps its address to the entry's key and registers it with the
 * stroke recognizer under the entry's direction string. Touch events reach the recognizer only
 * while enabled. A match calls OnGesture, which looks the key up and sends a key-down followed by
 * a key-up.
 */
#include "ui/GesturesTranslator.h"

#include "kiln/input/KeyCodes.h"
#include "ui/UIManager.h"

namespace Echowood::UI {

namespace {

struct GestureKey {
    const char* directions;
    int key;
};

const GestureKey kGestures[] = {
    {"", Kiln::KEY_SELECT}, {"1", Kiln::KEY_UP},  {"0", Kiln::KEY_DOWN}, {"2", Kiln::KEY_LEFT},
    {"3", Kiln::KEY_RIGHT}, {"130", Kiln::KEY_M}, {"031", Kiln::KEY_C},  {"21302", Kiln::KEY_GAMING_A},
};

} // namespace

GesturesTranslator::GesturesTranslator(UIManager& owner) : manager(owner) {
    for (const GestureKey& entry : kGestures) {
        auto gesture = std::make_unique<Gesture<GesturesTranslator>>(*this, &GesturesTranslator::OnGesture);
        // Keyed by address. The address stays valid after the move into `gestures` because the
        // unique_ptr keeps the object where it was allocated.
        keys[gesture.get()] = entry.key;
        recognizer.Register(entry.directions, *gesture);
        gestures.push_back(std::move(gesture));
    }
}

void GesturesTranslator::OnTouchDown(int x, int y) {
    if (enabled) {
        recognizer.Down(x, y);
    }
}

void GesturesTranslator::OnTouchMove(int x, int y) {
    if (enabled) {
        recognizer.Move(x, y);
    }
}

void GesturesTranslator::OnTouchUp(int x, int y) {
    if (enabled) {
        recognizer.Up(x, y);
    }
}

void GesturesTranslator::OnGesture(const GestureBase& gesture) {
    const auto found = keys.find(&gesture);
    if (found == keys.end()) {
        return;
    }
    manager.OnKeyDown(found->second);
    manager.OnKeyUp(found->second);
}

} // namespace Echowood::UI
