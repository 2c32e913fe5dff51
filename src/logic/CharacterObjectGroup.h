#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/CharacterObject.h"
#include "logic/ID.h"

#include <map>
#include <memory>
#include <vector>

namespace Echowood::Logic {

// A named group of character objects. The name "hidden" keeps a group out of the equipment
// screen.
class CharacterObjectGroup {
public:
    virtual ~CharacterObjectGroup() = default;

    // Reads the group's elements and one object per `character_object` child; of two objects
    // with one ID the first stays.
    void Read(const Kiln::XmlElement& element);

    CharacterObject* FindObject(const ID& objectId) const;
    // The first object in ID order with exactly this name (case-sensitive), or null.
    CharacterObject* FindObjectByName(const Kiln::WideString& objectName) const;
    // Makes the object with this ID the group's only active one and returns it. For an ID the
    // group does not have, nothing changes and null is returned. No script runs.
    CharacterObject* ActivateOnly(const ID& objectId);
    // Appends every object in ID order.
    void Objects(std::vector<CharacterObject*>& list) const;

    const ID& Id() const { return id; }
    const ID& ListDescription() const { return listDescription; }
    const Kiln::WideString& Name() const { return name; }

private:
    ID id;
    ID listDescription;    // dialog speaking the group's name
    Kiln::WideString name; // how scripts name it
    std::map<ID, std::unique_ptr<CharacterObject>> objects;
};

} // namespace Echowood::Logic
