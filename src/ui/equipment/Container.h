#pragma once

#include "kiln/input/KeyCodes.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Echowood::UI {

// A list stepped through left and right, one item current, with an optional window of the items
// shown around the current one. The owner hears of every move, and of a move refused at either
// end, through the callbacks it gives at construction.
//
// The window: `firstVisible` follows the current item so that it stays within `windowSize`
// items from there; the window moves by one item at a time.
template <typename Item>
class Container {
public:
    struct Callbacks {
        std::function<void()> onMove;  // the current item changed
        std::function<void()> atEnd;   // Next was refused: the last item is current
        std::function<void()> atStart; // Previous was refused: the first item is current
    };
    static constexpr int kNoWindow = -1;

    Container(int shownAtOnce, Callbacks owner) : windowSize(shownAtOnce), callbacks(std::move(owner)) {}
    virtual ~Container() = default;

    void Add(const Item& item) {
        items.push_back(item);
        if (currentIndex == -1) {
            currentIndex = 0;
            firstVisible = 0;
        }
    }
    void Clear() {
        items.clear();
        currentIndex = -1;
        firstVisible = -1;
    }
    std::optional<Item> Current() const {
        if (currentIndex < 0) {
            return std::nullopt;
        }
        return items[static_cast<size_t>(currentIndex)];
    }
    void Next() {
        if (currentIndex < Count() - 1) {
            ++currentIndex;
            Notify(callbacks.onMove);
            if (windowSize != kNoWindow && currentIndex - firstVisible >= windowSize) {
                ++firstVisible;
            }
        } else {
            Notify(callbacks.atEnd);
        }
    }
    void Previous() {
        if (currentIndex > 0) {
            --currentIndex;
            Notify(callbacks.onMove);
            if (windowSize != kNoWindow && currentIndex < firstVisible) {
                --firstVisible;
            }
        } else {
            Notify(callbacks.atStart);
        }
    }
    // KEY_RIGHT steps forward, KEY_LEFT back; other keys do nothing.
    void Move(int key) {
        if (key == Kiln::KEY_RIGHT) {
            Next();
        } else if (key == Kiln::KEY_LEFT) {
            Previous();
        }
    }

    const std::vector<Item>& Items() const { return items; }
    int Count() const { return static_cast<int>(items.size()); }
    // -1 when empty.
    int CurrentIndex() const { return currentIndex; }
    int FirstVisible() const { return firstVisible; }
    int WindowSize() const { return windowSize; }

private:
    static void Notify(const std::function<void()>& callback) {
        if (callback) {
            callback();
        }
    }

    std::vector<Item> items;
    int currentIndex = -1;
    int windowSize;
    int firstVisible = -1;
    Callbacks callbacks;
};

} // namespace Echowood::UI
