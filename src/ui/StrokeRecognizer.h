#pragma once

#include "kiln/graphics/Geometry.h"

#include <map>
#include <string>

namespace Echowood::UI {

class GestureBase;

// Turns a touch stroke into a string of directions ('0' down, '1' up, '2' left, '3' right) and
// looks the finished stroke up among the registered gestures. A step counts once the finger is
// more than 10 pixels from where the last step ended; a direction is recorded once however many
// steps repeat it. A stroke without any step is a tap (the empty string).
class StrokeRecognizer {
public:
    enum Direction : char { kDown = '0', kUp = '1', kLeft = '2', kRight = '3' };

    // A step must be longer than this, in pixels.
    static constexpr int kMinStep = 10;
    // No gesture has more directions than this; a longer stroke matches none.
    static constexpr size_t kMaxDirections = 16;

    // `gesture` must outlive the recognizer.
    void Register(const std::string& directions, GestureBase& gesture);

    void Down(int x, int y);
    void Move(int x, int y);
    // Ends the stroke; a registered gesture that matches it is told.
    void Up(int x, int y);

    bool IsTracking() const { return tracking; }
    const std::string& Directions() const { return directions; }

private:
    void Step(int x, int y);

    std::map<std::string, GestureBase*> gestures;
    bool tracking = false;
    Kiln::Point lastPoint;
    std::string directions; // of the current stroke
    char lastDirection = 0; // 0: none yet
};

} // namespace Echowood::UI
