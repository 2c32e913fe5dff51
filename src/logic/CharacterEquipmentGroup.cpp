/*
 * Keeps held identifiers in a std::set, so adding twice or removing an absent identifier changes
 * nothing, and Items appends them in ascending order.
 */
#include "logic/CharacterEquipmentGroup.h"

namespace Echowood::Logic {

void CharacterEquipmentGroup::Add(const ID& id) {
    items.insert(id);
}

void CharacterEquipmentGroup::Remove(const ID& id) {
    items.erase(id);
}

bool CharacterEquipmentGroup::Has(const ID& id) const {
    return items.count(id) != 0;
}

void CharacterEquipmentGroup::Items(std::vector<ID>& list) const {
    // Appends without clearing the list.
    list.insert(list.end(), items.begin(), items.end());
}

void CharacterEquipmentGroup::Clear() {
    items.clear();
}

bool CharacterEquipmentGroup::IsEmpty() const {
    return items.empty();
}

} // namespace Echowood::Logic
