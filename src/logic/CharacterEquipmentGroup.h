#pragma once

#include "logic/ID.h"

#include <set>
#include <vector>

namespace Echowood::Logic {

// The objects of one character object group that the player holds: identifiers only, never
// checked against the story's definitions.
class CharacterEquipmentGroup {
public:
    virtual ~CharacterEquipmentGroup() = default;

    // No change when already held.
    void Add(const ID& id);
    // No change when not held.
    void Remove(const ID& id);
    bool Has(const ID& id) const;
    // Appends every held identifier in ascending order.
    void Items(std::vector<ID>& list) const;
    void Clear();
    bool IsEmpty() const;

private:
    std::set<ID> items; // held object identifiers, ascending
};

} // namespace Echowood::Logic
