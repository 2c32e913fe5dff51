#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"
#include "ui/AppState.h"

namespace Echowood::Sound {
class UiSound;
}

namespace Echowood::UI {

// One entry of a menu: the label spoken when it becomes selected (empty: silent), the text drawn
// in its row, and the application state that choosing it requests (AppStateId::None: the item
// moves nowhere, as a separator or a setting changed in place).
class MenuItem {
public:
    MenuItem(const Kiln::WideString& itemText, AppStateId itemAction) : text(itemText), action(itemAction) {}
    MenuItem(const Kiln::WideString& itemText, AppStateId itemAction, const Logic::ID& itemLabel)
        : label(itemLabel), text(itemText), action(itemAction) {}
    // The text is the catalogue entry's display text; empty when the entry is missing.
    MenuItem(const Sound::UiSound* entry, AppStateId itemAction, const Logic::ID& itemLabel);
    virtual ~MenuItem() = default;
    MenuItem(const MenuItem&) = default;
    MenuItem& operator=(const MenuItem&) = default;

    bool IsSeparator() const;

    Logic::ID label;                      // spoken when the item becomes selected
    Kiln::WideString text;                // drawn in the row
    AppStateId action = AppStateId::None; // the application state requested when chosen
};

// The gap between groups of items: never selected, drawn as an empty row.
class MenuSeparator : public MenuItem {
public:
    // "__separator__": an item is a separator when its label is this one.
    static const Logic::ID& Label();

    MenuSeparator() : MenuItem(Kiln::WideString(), AppStateId::None, Label()) {}
};

} // namespace Echowood::UI
