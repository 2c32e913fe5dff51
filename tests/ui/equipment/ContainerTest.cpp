/*
 * Checks Container's scrolling window over seven ints by stepping it with keys. After each key the
 * test compares the current index, the first visible index and which of the owner's callbacks ran.
 */
#include "ui/equipment/Container.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Echowood::UI::Container;

// Seven items with a window of five, stepped by keys: after each key the current item, the first
// shown one, and what the owner heard.
TEST(ContainerTest, TheWindowFollowsTheCurrentItemBothWays) {
    std::string heard;
    // The window holds 5 items. The three callbacks, in order, record a move, a refusal at the end
    // and a refusal at the start.
    Container<int> items(5,
                         {[&] { heard += "move "; }, [&] { heard += "end "; }, [&] { heard += "start "; }});
    EXPECT_FALSE(items.Current().has_value());
    EXPECT_EQ(items.FirstVisible(), -1);
    for (int item = 10; item < 17; ++item) {
        items.Add(item);
    }
    EXPECT_EQ(items.Current(), 10);

    struct Step {
        int key;
        int current;
        int firstVisible;
        const char* heard;
    };
    // The window moves only when the current item would leave it: index 5 makes the first visible
    // index 1 (5 − 5 + 1), and on the way back left it stays at 2 until index 1. Right at index 6
    // and Left at index 0 are refused with the end or start callback; Up changes nothing and calls
    // none.
    const Step steps[] = {
        {Kiln::KEY_LEFT, 0, 0, "start "}, {Kiln::KEY_RIGHT, 1, 0, "move "}, {Kiln::KEY_RIGHT, 2, 0, "move "},
        {Kiln::KEY_RIGHT, 3, 0, "move "}, {Kiln::KEY_RIGHT, 4, 0, "move "}, {Kiln::KEY_RIGHT, 5, 1, "move "},
        {Kiln::KEY_RIGHT, 6, 2, "move "}, {Kiln::KEY_RIGHT, 6, 2, "end "},  {Kiln::KEY_LEFT, 5, 2, "move "},
        {Kiln::KEY_LEFT, 4, 2, "move "},  {Kiln::KEY_LEFT, 3, 2, "move "},  {Kiln::KEY_LEFT, 2, 2, "move "},
        {Kiln::KEY_LEFT, 1, 1, "move "},  {Kiln::KEY_LEFT, 0, 0, "move "},  {Kiln::KEY_UP, 0, 0, ""},
    };
    int index = 0;
    for (const Step& step : steps) {
        heard.clear();
        items.Move(step.key);
        EXPECT_EQ(heard, step.heard) << "step " << index;
        EXPECT_EQ(items.CurrentIndex(), step.current) << "step " << index;
        EXPECT_EQ(items.FirstVisible(), step.firstVisible) << "step " << index;
        EXPECT_EQ(items.Current(), 10 + step.current) << "step " << index;
        ++index;
    }

    // Once the container is cleared, both indexes are −1, and moves still report the end and the
    // start.
    items.Clear();
    EXPECT_EQ(items.CurrentIndex(), -1);
    EXPECT_EQ(items.FirstVisible(), -1);
    heard.clear();
    items.Move(Kiln::KEY_RIGHT);
    items.Move(Kiln::KEY_LEFT);
    EXPECT_EQ(heard, "end start ");
    EXPECT_FALSE(items.Current().has_value());
}

} // namespace
