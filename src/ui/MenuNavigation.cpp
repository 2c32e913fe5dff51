#include "ui/MenuNavigation.h"

#include "kiln/input/KeyCodes.h"

namespace Echowood::UI {

namespace {

using Outcome = MenuStep::Outcome;

// The first selectable item from `from` on in direction `step` (from included), or -1.
int FirstSelectable(std::span<const MenuStop> items, int from, int step) {
    for (int i = from; i >= 0 && i < static_cast<int>(items.size()); i += step) {
        if (items[static_cast<size_t>(i)].selectable) {
            return i;
        }
    }
    return -1;
}

MenuStep Refused(int step, int selected) {
    return {step < 0 ? Outcome::RefusedAtTop : Outcome::RefusedAtBottom, selected};
}

// Up (step -1) and Down (+1).
MenuStep Step(std::span<const MenuStop> items, int selected, int step, MenuEnds ends) {
    int next = FirstSelectable(items, selected + step, step);
    if (next < 0 && ends == MenuEnds::Wrap) {
        next = FirstSelectable(items, step > 0 ? 0 : static_cast<int>(items.size()) - 1, step);
    }
    if (next < 0 || next == selected) {
        return Refused(step, selected);
    }
    return {Outcome::Moved, next};
}

// Home (step -1) and End (+1).
MenuStep ToEnd(std::span<const MenuStop> items, int selected, int step) {
    const int end = FirstSelectable(items, step > 0 ? static_cast<int>(items.size()) - 1 : 0, -step);
    if (end < 0 || end == selected) {
        return Refused(step, selected);
    }
    return {Outcome::Moved, end};
}

// Page Up (step -1) and Page Down (+1): kMenuPageItems selectable items, fewer at an end.
MenuStep Page(std::span<const MenuStop> items, int selected, int step) {
    int reached = selected;
    for (int moved = 0; moved < kMenuPageItems; ++moved) {
        const int next = FirstSelectable(items, reached + step, step);
        if (next < 0) {
            break;
        }
        reached = next;
    }
    if (reached == selected) {
        return Refused(step, selected);
    }
    return {Outcome::Moved, reached};
}

MenuStep ToLetter(std::span<const MenuStop> items, int selected, char16_t letter) {
    const int count = static_cast<int>(items.size());
    // A selection outside the list (an empty menu) starts the search at the first item.
    const int start = selected >= 0 && selected < count ? selected : -1;
    for (int offset = 1; offset <= count; ++offset) {
        const int i = (start + offset) % count;
        const MenuStop& item = items[static_cast<size_t>(i)];
        if (item.selectable && item.initial == letter) {
            return {Outcome::Moved, i};
        }
    }
    return {Outcome::NoMatch, selected};
}

} // namespace

MenuStep NavigateMenu(std::span<const MenuStop> items, int selected, int key, MenuEnds ends) {
    switch (key) {
    case Kiln::KEY_UP:
        return Step(items, selected, -1, ends);
    case Kiln::KEY_DOWN:
        return Step(items, selected, 1, ends);
    case Kiln::KEY_HOME:
        return ToEnd(items, selected, -1);
    case Kiln::KEY_END:
        return ToEnd(items, selected, 1);
    case Kiln::KEY_PAGE_UP:
        return Page(items, selected, -1);
    case Kiln::KEY_PAGE_DOWN:
        return Page(items, selected, 1);
    default:
        break;
    }
    if (key >= Kiln::KEY_A && key <= Kiln::KEY_Z) {
        return ToLetter(items, selected, static_cast<char16_t>(u'a' + (key - Kiln::KEY_A)));
    }
    return {Outcome::NotNavigation, selected};
}

char16_t MenuInitial(const Kiln::WideString& text) {
    for (char16_t c : text) {
        if (c >= u'A' && c <= u'Z') {
            return static_cast<char16_t>(c - u'A' + u'a');
        }
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c > 0x7F) {
            // Beyond ASCII the unit is kept as it is: no letter key gives it, and case folding
            // there would hang on the C library's locale.
            return c;
        }
    }
    return 0;
}

} // namespace Echowood::UI
