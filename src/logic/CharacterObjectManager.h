#pragma once

#include "kiln/core/String.h"
#include "logic/CharacterObjectGroup.h"
#include "logic/ID.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Echowood::Logic {

// The story's character objects, by group. Read once at start-up; afterwards only the objects'
// active flags change.
class CharacterObjectManager {
public:
    virtual ~CharacterObjectManager() = default;

    // Reads plot/plot/character_object_group_list.xml. A file that cannot be read, or whose root
    // is not a character object group list, is reported and leaves no groups.
    void Load();
    // Reads the document at `path`; Load reads the story's file through it.
    void LoadFile(const Kiln::NarrowString& path);
    // Takes the groups of `fresh`, which has just read the story's file again; this manager's
    // own groups (and every pointer to them) go.
    void ReplaceWith(CharacterObjectManager&& fresh) { groups = std::move(fresh.groups); }

    CharacterObjectGroup* FindGroup(const ID& groupId) const;
    // The first group in ID order with exactly this name (case-sensitive), or null.
    CharacterObjectGroup* FindGroupByName(const Kiln::WideString& groupName) const;
    CharacterObject* FindObject(const ID& objectId, const ID& groupId) const;
    CharacterObject* FindObjectByNames(const Kiln::WideString& objectName,
                                       const Kiln::WideString& groupName) const;
    // Appends every group in ID order.
    void Groups(std::vector<CharacterObjectGroup*>& list) const;

private:
    std::map<ID, std::unique_ptr<CharacterObjectGroup>> groups;
};

} // namespace Echowood::Logic
