/*
 * Reads the story's list of character object groups into a map of owned groups keyed by group ID,
 * then answers lookups by ID or by name. Load builds the file path and hands it to LoadFile, which
 * checks the root element before reading any group. Object lookups go through the group first, so
 * a missing group and a missing object both give null.
 */
#include "logic/CharacterObjectManager.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/XmlValue.h"

#include <cstring>

namespace Echowood::Logic {

void CharacterObjectManager::Load() {
    LoadFile(PLOT_ROOT + Dirs::GetPath("character_object_group_list.xml", 4));
}

void CharacterObjectManager::LoadFile(const Kiln::NarrowString& path) {
    static constexpr char kRootName[] = "character_object_group_list";
    Kiln::SmartPtr<Kiln::Xml> document = LoadXmlDocument(path);
    Kiln::XmlElement root(document ? document->Root() : nullptr);
    // A null document gives an invalid root. Only as many characters as kRootName holds are
    // compared, so a root whose name merely starts with it is accepted too.
    if (!root.IsValid() || std::strncmp(root.Name(), kRootName, sizeof(kRootName) - 1) != 0) {
        Log(LogLevel::Error, "PLOT ERROR Error reading character objects");
        return;
    }
    for (Kiln::XmlElement element(root, "character_object_group"); element.IsValid(); element.Next()) {
        auto group = std::make_unique<CharacterObjectGroup>();
        group->Read(element);
        ID groupId = group->Id();
        // A group whose ID is already present is dropped. Groups from an earlier call stay in the
        // map, since nothing is cleared first.
        groups.emplace(groupId, std::move(group));
    }
}

CharacterObjectGroup* CharacterObjectManager::FindGroup(const ID& groupId) const {
    auto found = groups.find(groupId);
    return found != groups.end() ? found->second.get() : nullptr;
}

CharacterObjectGroup* CharacterObjectManager::FindGroupByName(const Kiln::WideString& groupName) const {
    for (const auto& entry : groups) {
        if (entry.second->Name() == groupName) {
            return entry.second.get();
        }
    }
    return nullptr;
}

CharacterObject* CharacterObjectManager::FindObject(const ID& objectId, const ID& groupId) const {
    CharacterObjectGroup* group = FindGroup(groupId);
    return group != nullptr ? group->FindObject(objectId) : nullptr;
}

CharacterObject* CharacterObjectManager::FindObjectByNames(const Kiln::WideString& objectName,
                                                           const Kiln::WideString& groupName) const {
    CharacterObjectGroup* group = FindGroupByName(groupName);
    return group != nullptr ? group->FindObjectByName(objectName) : nullptr;
}

void CharacterObjectManager::Groups(std::vector<CharacterObjectGroup*>& list) const {
    for (const auto& entry : groups) {
        list.push_back(entry.second.get());
    }
}

} // namespace Echowood::Logic
