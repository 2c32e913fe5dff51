/*
 * Builds menu items from catalogue entries, and recognises separators by comparing an item's label
 * with a single shared separator ID created on first use.
 */
#include "ui/MenuItem.h"

#include "sound/UiSound.h"

namespace Echowood::UI {

MenuItem::MenuItem(const Sound::UiSound* entry, AppStateId itemAction, const Logic::ID& itemLabel)
    : label(itemLabel), text(entry ? entry->name : Kiln::WideString()), action(itemAction) {}

bool MenuItem::IsSeparator() const {
    return label == MenuSeparator::Label();
}

const Logic::ID& MenuSeparator::Label() {
    static const Logic::ID label = Logic::ID::FromUtf8("__separator__");
    return label;
}

} // namespace Echowood::UI
