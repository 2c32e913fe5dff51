#pragma once

#include "ui/Gesture.h"
#include "ui/StrokeRecognizer.h"

#include <map>
#include <memory>
#include <vector>

namespace Echowood::UI {

class UIManager;

// Touch strokes as keys: a tap is KEY_SELECT, a swipe up, down, left or right the arrow key,
// up-right-down KEY_M (the map), down-right-up KEY_C (the equipment) and
// left-up-right-down-left KEY_GAMING_A. A recognised stroke reaches the UI manager as a key-down
// followed at once by its key-up. The map screens switch the translator off while they are
// current, so that a drag moves the map instead.
class GesturesTranslator {
public:
    explicit GesturesTranslator(UIManager& manager);

    void OnTouchDown(int x, int y);
    void OnTouchMove(int x, int y);
    void OnTouchUp(int x, int y);

    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }

private:
    void OnGesture(const GestureBase& gesture);

    UIManager& manager;
    std::vector<std::unique_ptr<Gesture<GesturesTranslator>>> gestures;
    std::map<const GestureBase*, int> keys; // the key each gesture produces
    StrokeRecognizer recognizer;
    bool enabled = true;
};

} // namespace Echowood::UI
