/*
 * Builds a group of carried objects from XML and owns them in a map keyed by object ID. Lookups
 * return raw pointers into that map, which stay valid while the group lives. Name searches walk
 * the map in ID order, and ActivateOnly rewrites every object's flag in one pass.
 */
#include "logic/CharacterObjectGroup.h"

#include "logic/XmlValue.h"

namespace Echowood::Logic {

void CharacterObjectGroup::Read(const Kiln::XmlElement& element) {
    GetXmlValue(element, "name", name, true);
    GetXmlValue(element, "id", id, true);
    GetXmlValue(element, "list_description", listDescription, true);
    for (Kiln::XmlElement child(element, "character_object"); child.IsValid(); child.Next()) {
        auto object = std::make_unique<CharacterObject>();
        object->Read(child);
        ID objectId = object->Id();
        // emplace leaves an existing key alone, so the newly read object is discarded together
        // with its unique_ptr.
        objects.emplace(objectId, std::move(object));
    }
}

CharacterObject* CharacterObjectGroup::FindObject(const ID& objectId) const {
    auto found = objects.find(objectId);
    return found != objects.end() ? found->second.get() : nullptr;
}

CharacterObject* CharacterObjectGroup::FindObjectByName(const Kiln::WideString& objectName) const {
    for (const auto& entry : objects) {
        if (entry.second->Name() == objectName) {
            return entry.second.get();
        }
    }
    return nullptr;
}

CharacterObject* CharacterObjectGroup::ActivateOnly(const ID& objectId) {
    CharacterObject* chosen = FindObject(objectId);
    if (chosen == nullptr) {
        return nullptr;
    }
    for (auto& entry : objects) {
        // Example: with objects A, B and C and B chosen, only B ends up active, whatever was
        // active before.
        entry.second->SetActive(entry.second.get() == chosen);
    }
    return chosen;
}

void CharacterObjectGroup::Objects(std::vector<CharacterObject*>& list) const {
    for (const auto& entry : objects) {
        list.push_back(entry.second.get());
    }
}

} // namespace Echowood::Logic
