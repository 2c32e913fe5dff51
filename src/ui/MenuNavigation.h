#pragma once

#include "kiln/core/String.h"

#include <span>

namespace Echowood::UI {

// What a move past either end of a menu does: stop there with that end's sound, or go on from
// the other end. A player's setting (Profile::menuEnds).
enum class MenuEnds { Stop, Wrap };

// One item as the keys see it: whether it can be selected (separators cannot) and the lower-case
// letter or digit its label starts with (0 for none).
struct MenuStop {
    bool selectable;
    char16_t initial;
};

// What a key does to the selection of a spoken menu.
struct MenuStep {
    enum class Outcome {
        Moved,           // `index` is selected now (it may be the item that was: a letter found only it)
        RefusedAtTop,    // nothing changes; the top's sound
        RefusedAtBottom, // nothing changes; the bottom's sound
        NoMatch,         // a letter no item starts with; nothing changes
        NotNavigation,   // the key does not move the selection
    };
    Outcome outcome;
    int index; // the selection afterwards
};

// Page Up and Page Down move this many items.
inline constexpr int kMenuPageItems = 5;

// The move `key` makes from `selected` over `items`:
// - Up and Down go to the previous or next selectable item; past an end they are refused, or
//   with MenuEnds::Wrap go on from the other end (a menu with one item is refused either way);
// - Home and End go to the first and last selectable item, refused when it is the one selected;
// - Page Up and Page Down go kMenuPageItems selectable items on, stopping at the ends whatever
//   `ends` says, refused when already there;
// - a letter goes to the next item after the selected one that starts with it, wrapping round to
//   the first, and may come back to the selected item itself.
MenuStep NavigateMenu(std::span<const MenuStop> items, int selected, int key, MenuEnds ends);

// The first character of a menu label that is not an ASCII space or mark ("* Anna *" starts with
// 'a'), ASCII letters in lower case; 0 when it has none.
char16_t MenuInitial(const Kiln::WideString& text);

} // namespace Echowood::UI
