/*
 * Keeps the player's held objects as one CharacterEquipmentGroup per group identifier in a map.
 * While scriptLock is set, AddItem and RemoveItem log an error and change nothing. The readers
 * work at any time and never create entries.
 */
#include "logic/CharacterEquipmentManager.h"

#include "Log.h"

namespace Echowood::Logic {

void CharacterEquipmentManager::AddItem(const ID& groupId, const ID& objectId) {
    if (scriptLock) {
        // The message keeps its established wording, spelling included.
        Log(LogLevel::Error,
            "CharacterEquipmentManager::AddItem: Dont't add any items in activation/deactivation script!");
        return;
    }
    // operator[] creates the group's entry on its first add.
    groups[groupId].Add(objectId);
}

void CharacterEquipmentManager::RemoveItem(const ID& groupId, const ID& objectId) {
    if (scriptLock) {
        Log(LogLevel::Error,
            "CharacterEquipmentManager::AddItem: Dont't remove any items in activation/deactivation script!");
        return;
    }
    // Uses find, so removing from an unknown group creates no entry.
    auto group = groups.find(groupId);
    if (group != groups.end()) {
        group->second.Remove(objectId);
    }
}

bool CharacterEquipmentManager::HasItem(const ID& groupId, const ID& objectId) const {
    auto group = groups.find(groupId);
    return group != groups.end() && group->second.Has(objectId);
}

void CharacterEquipmentManager::Items(const ID& groupId, std::vector<ID>& list) const {
    auto group = groups.find(groupId);
    if (group != groups.end()) {
        group->second.Items(list);
    }
}

void CharacterEquipmentManager::Groups(std::vector<GroupEntry>& list) const {
    for (const auto& [id, group] : groups) {
        // The pointers point into the map and stay valid while its entries do; Reset empties
        // groups without erasing them.
        list.emplace_back(id, &group);
    }
}

bool CharacterEquipmentManager::IsGroupEmpty(const ID& groupId) const {
    auto group = groups.find(groupId);
    // An unknown group counts as empty.
    return group == groups.end() || group->second.IsEmpty();
}

void CharacterEquipmentManager::Reset() {
    for (auto& entry : groups) {
        entry.second.Clear();
    }
}

} // namespace Echowood::Logic
