#pragma once

#include "logic/CharacterEquipmentGroup.h"
#include "logic/ID.h"

#include <map>
#include <utility>
#include <vector>

namespace Echowood::Logic {

// What the player holds: for each group that ever had an object added, the set of held objects.
// A group stays listed, possibly empty, once it has been seen. While an object's activation or
// deactivation script runs (BeginItemAction ... EndItemAction) nothing can be added or removed.
class CharacterEquipmentManager {
public:
    using GroupEntry = std::pair<ID, const CharacterEquipmentGroup*>;

    virtual ~CharacterEquipmentManager() = default;

    // Refused with a logged message while the script lock is held.
    void AddItem(const ID& groupId, const ID& objectId);
    void RemoveItem(const ID& groupId, const ID& objectId);

    bool HasItem(const ID& groupId, const ID& objectId) const;
    // Appends the group's items in ascending order; nothing for an unknown group.
    void Items(const ID& groupId, std::vector<ID>& list) const;
    // Appends every group in ID order, empty ones included. The pointers live as long as this
    // manager.
    void Groups(std::vector<GroupEntry>& list) const;
    // True for an unknown group too.
    bool IsGroupEmpty(const ID& groupId) const;

    // Empties every group; the groups stay listed and no object's active flag changes.
    void Reset();

    void BeginItemAction() { scriptLock = true; }
    void EndItemAction() { scriptLock = false; }
    bool IsScriptLocked() const { return scriptLock; }

private:
    bool scriptLock = false;                      // true while an item script runs
    std::map<ID, CharacterEquipmentGroup> groups; // by group ID
};

} // namespace Echowood::Logic
