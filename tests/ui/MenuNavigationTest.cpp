#include "ui/MenuNavigation.h"
#include "kiln/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Echowood::UI::MenuEnds;
using Echowood::UI::MenuInitial;
using Echowood::UI::MenuStep;
using Echowood::UI::MenuStop;
using Echowood::UI::NavigateMenu;
using Outcome = MenuStep::Outcome;

// A list written as its items' initials, '-' for a separator: "cnlsice" is the main menu of a
// game in progress (Continue, New game, Load game, Settings, Instructions, Credits, Exit).
std::vector<MenuStop> Stops(const std::string& initials) {
    std::vector<MenuStop> stops;
    for (char c : initials) {
        stops.push_back({c != '-', c == '-' ? char16_t{0} : static_cast<char16_t>(c)});
    }
    return stops;
}

struct NavigationCase {
    const char* list;
    int selected;
    int key;
    MenuEnds ends;
    Outcome outcome;
    int index; // selected afterwards
};

std::string Describe(const NavigationCase& c) {
    return std::string(c.list) + " from " + std::to_string(c.selected) + " " + Kiln::KeyCodeToName(c.key) +
           (c.ends == MenuEnds::Wrap ? " wrapping" : " stopping");
}

constexpr MenuEnds kStop = MenuEnds::Stop;
constexpr MenuEnds kWrap = MenuEnds::Wrap;
constexpr Outcome kMoved = Outcome::Moved;
constexpr Outcome kTop = Outcome::RefusedAtTop;
constexpr Outcome kBottom = Outcome::RefusedAtBottom;
constexpr Outcome kNone = Outcome::NoMatch;
using namespace Kiln;

const NavigationCase kCases[] = {
    // One item: every move is refused at its end, wrapping or not; its own letter finds it again.
    {"c", 0, KEY_UP, kStop, kTop, 0},
    {"c", 0, KEY_UP, kWrap, kTop, 0},
    {"c", 0, KEY_DOWN, kStop, kBottom, 0},
    {"c", 0, KEY_DOWN, kWrap, kBottom, 0},
    {"c", 0, KEY_HOME, kWrap, kTop, 0},
    {"c", 0, KEY_END, kWrap, kBottom, 0},
    {"c", 0, KEY_PAGE_UP, kStop, kTop, 0},
    {"c", 0, KEY_PAGE_DOWN, kWrap, kBottom, 0},
    {"c", 0, KEY_C, kStop, kMoved, 0},
    {"c", 0, KEY_X, kStop, kNone, 0},

    // Three items.
    {"cnl", 0, KEY_DOWN, kStop, kMoved, 1},
    {"cnl", 0, KEY_UP, kStop, kTop, 0},
    {"cnl", 0, KEY_UP, kWrap, kMoved, 2},
    {"cnl", 2, KEY_DOWN, kStop, kBottom, 2},
    {"cnl", 2, KEY_DOWN, kWrap, kMoved, 0},
    {"cnl", 1, KEY_UP, kWrap, kMoved, 0}, // wrapping changes nothing away from the ends
    {"cnl", 2, KEY_HOME, kStop, kMoved, 0},
    {"cnl", 0, KEY_HOME, kStop, kTop, 0},
    {"cnl", 0, KEY_END, kStop, kMoved, 2},
    {"cnl", 2, KEY_END, kWrap, kBottom, 2},
    {"cnl", 0, KEY_PAGE_DOWN, kStop, kMoved, 2},  // fewer than a page left: stops at the end
    {"cnl", 2, KEY_PAGE_DOWN, kWrap, kBottom, 2}, // paging never wraps
    {"cnl", 1, KEY_PAGE_UP, kStop, kMoved, 0},
    {"cnl", 0, KEY_PAGE_UP, kWrap, kTop, 0},
    {"cnl", 0, KEY_L, kStop, kMoved, 2},
    {"cnl", 2, KEY_N, kStop, kMoved, 1}, // the search wraps round to the first item
    {"cnl", 1, KEY_Q, kWrap, kNone, 1},

    // Seven items.
    {"cnlsice", 0, KEY_PAGE_DOWN, kStop, kMoved, 5},
    {"cnlsice", 5, KEY_PAGE_DOWN, kStop, kMoved, 6},
    {"cnlsice", 6, KEY_PAGE_DOWN, kWrap, kBottom, 6},
    {"cnlsice", 6, KEY_PAGE_UP, kStop, kMoved, 1},
    {"cnlsice", 3, KEY_PAGE_UP, kWrap, kMoved, 0},
    {"cnlsice", 4, KEY_HOME, kStop, kMoved, 0},
    {"cnlsice", 4, KEY_END, kStop, kMoved, 6},
    {"cnlsice", 6, KEY_DOWN, kWrap, kMoved, 0},
    {"cnlsice", 0, KEY_UP, kWrap, kMoved, 6},
    {"cnlsice", 6, KEY_DOWN, kStop, kBottom, 6},
    {"cnlsice", 0, KEY_C, kStop, kMoved, 5}, // the next C, not the selected one
    {"cnlsice", 5, KEY_C, kStop, kMoved, 0},
    {"cnlsice", 6, KEY_C, kStop, kMoved, 0},
    {"cnlsice", 6, KEY_E, kStop, kMoved, 6}, // only the selected item starts with E
    {"cnlsice", 2, KEY_S, kWrap, kMoved, 3},
    {"cnlsice", 2, KEY_Z, kStop, kNone, 2},

    // Separators are never selected and a page counts only items that can be.
    {"c-e", 0, KEY_DOWN, kStop, kMoved, 2},
    {"c-e-", 2, KEY_DOWN, kStop, kBottom, 2},
    {"c-e-", 2, KEY_DOWN, kWrap, kMoved, 0},
    {"-ce", 1, KEY_UP, kStop, kTop, 1},
    {"-ce", 1, KEY_UP, kWrap, kMoved, 2},
    {"-ce", 1, KEY_HOME, kStop, kTop, 1},
    {"ce-", 0, KEY_END, kStop, kMoved, 1},
    {"c-", 0, KEY_DOWN, kWrap, kBottom, 0}, // wrapping would come back to the same item
    {"c--n--l--s--i--c", 0, KEY_PAGE_DOWN, kStop, kMoved, 15},
    {"c--n--l--s--i--c", 15, KEY_PAGE_UP, kStop, kMoved, 0},
    {"cnlsic-e", 0, KEY_PAGE_DOWN, kStop, kMoved, 5},

    // Keys that do not move the selection, and an empty menu.
    {"cnl", 1, KEY_SELECT, kStop, Outcome::NotNavigation, 1},
    {"cnl", 1, KEY_LEFT, kWrap, Outcome::NotNavigation, 1},
    {"cnl", 1, KEY_1, kStop, Outcome::NotNavigation, 1},
    {"", 0, KEY_DOWN, kWrap, kBottom, 0},
    {"", 0, KEY_HOME, kStop, kTop, 0},
    {"", 0, KEY_A, kStop, kNone, 0},
};

TEST(MenuNavigation, EachKeyMovesOrIsRefusedAsTheListAndTheEndsSay) {
    for (const NavigationCase& c : kCases) {
        SCOPED_TRACE(Describe(c));
        const std::vector<MenuStop> stops = Stops(c.list);
        const MenuStep step = NavigateMenu(stops, c.selected, c.key, c.ends);
        EXPECT_EQ(step.outcome, c.outcome);
        EXPECT_EQ(step.index, c.index);
    }
}

TEST(MenuNavigation, ALetterNeverLandsOnASeparator) {
    // A separator whose (unused) initial matches is passed over.
    const MenuStop stops[] = {{true, u'c'}, {false, u'n'}, {true, u'n'}};
    const MenuStep step = NavigateMenu(stops, 0, KEY_N, MenuEnds::Stop);
    EXPECT_EQ(step.outcome, Outcome::Moved);
    EXPECT_EQ(step.index, 2);
}

TEST(MenuNavigation, TheInitialIsTheFirstLetterOrDigitInLowerCase) {
    const struct {
        std::u16string text;
        char16_t initial;
    } cases[] = {
        {u"Continue", u'c'}, {u"new game", u'n'},         {u"* Profile 1 *", u'p'},
        {u"  (Back)", u'b'}, {u"3 lives", u'3'},          {u"", 0},
        {u"* -- *", 0},      {u"\u00c9clair", u'\u00c9'}, {u"Music: 8/10", u'm'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuInitial(c.text), c.initial) << std::string(c.text.begin(), c.text.end());
    }
}

} // namespace
