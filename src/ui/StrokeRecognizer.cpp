/*
 * Turns a touch stroke into a string of direction characters and, on release, calls Recognized on
 * the gesture registered for exactly that string. Down starts a stroke, Move and Up add steps, and
 * moves or releases while not tracking are ignored.
 */
#include "ui/StrokeRecognizer.h"

#include "ui/Gesture.h"

#include <cstdint>
#include <cstdlib>

namespace Echowood::UI {

void StrokeRecognizer::Register(const std::string& stroke, GestureBase& gesture) {
    gestures[stroke] = &gesture;
}

void StrokeRecognizer::Down(int x, int y) {
    tracking = true;
    directions.clear();
    lastDirection = 0;
    lastPoint = {x, y};
}

void StrokeRecognizer::Move(int x, int y) {
    if (tracking) {
        Step(x, y);
    }
}

void StrokeRecognizer::Up(int x, int y) {
    if (!tracking) {
        return;
    }
    Step(x, y);
    tracking = false;
    if (directions.size() > kMaxDirections) {
        return;
    }
    const auto found = gestures.find(directions);
    if (found != gestures.end()) {
        found->second->Recognized();
    }
}

void StrokeRecognizer::Step(int x, int y) {
    const int64_t dx = int64_t{x} - lastPoint.x;
    const int64_t dy = int64_t{y} - lastPoint.y;
    // Moves of kMinStep or less from the last recorded point are dropped without updating
    // lastPoint, so small moves add up until one passes the threshold.
    if (dx * dx + dy * dy <= int64_t{kMinStep} * kMinStep) {
        return;
    }
    const int64_t absX = std::llabs(dx);
    const int64_t absY = std::llabs(dy);
    char direction = kUp;
    // Horizontal wins ties: dx 5 with dy 5 or -5 gives kRight, and up is what remains.
    if (dx >= absY) {
        direction = kRight;
    } else if (-dx >= absY) {
        direction = kLeft;
    } else if (dy >= absX) {
        direction = kDown;
    }
    // One past the limit is enough to match nothing; the string grows no further.
    if (direction != lastDirection && directions.size() <= kMaxDirections) {
        directions.push_back(direction);
    }
    lastDirection = direction;
    lastPoint = {x, y};
}

} // namespace Echowood::UI
