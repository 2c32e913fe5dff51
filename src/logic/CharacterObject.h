#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"

namespace Echowood::Logic {

// A thing the player can carry, as the story defines it. Only `active` changes after loading,
// and it exists once per object for the whole run: the equipment never touches it.
class CharacterObject {
public:
    virtual ~CharacterObject() = default;

    // Reads the object's child elements; missing ones are reported or not as the story file
    // format says, and leave their field empty.
    void Read(const Kiln::XmlElement& element);

    // False when already active.
    bool Activate();
    // False when already inactive.
    bool Deactivate();
    // The description dialog of the present state.
    const ID& Description() const { return active ? activeDescription : inactiveDescription; }
    // The sound of the change from wasActive to the present state: the activation sound when the
    // object has just become active, the deactivation sound when it has just become inactive, and
    // empty when nothing changed (a script that refused leaves nothing to be heard).
    const ID& ChangeSound(bool wasActive) const;
    bool HasActivationScript() const { return !activationScript.empty(); }
    bool HasDeactivationScript() const { return !deactivationScript.empty(); }

    const ID& Id() const { return id; }
    const Kiln::WideString& Name() const { return name; }
    const Kiln::NarrowString& Image() const { return image; }
    const Kiln::NarrowString& ListImage() const { return listImage; }
    const ID& ListDescription() const { return listDescription; }
    const ID& ActiveDescription() const { return activeDescription; }
    const ID& InactiveDescription() const { return inactiveDescription; }
    const Kiln::NarrowString& ActivationScript() const { return activationScript; }
    const Kiln::NarrowString& DeactivationScript() const { return deactivationScript; }
    const ID& ActivationSound() const { return activationSound; }
    const ID& DeactivationSound() const { return deactivationSound; }
    bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }

private:
    ID id;
    Kiln::WideString name;                 // how scripts name it
    Kiln::NarrowString image;              // picture name exactly as in the file
    Kiln::NarrowString listImage;          // smaller picture name exactly as in the file
    ID listDescription;                    // dialog speaking the object's name
    ID activeDescription;                  // description dialog while active
    ID inactiveDescription;                // description dialog while inactive
    Kiln::NarrowString activationScript;   // virtual path of a Lua file, or empty
    Kiln::NarrowString deactivationScript; // virtual path of a Lua file, or empty
    ID activationSound;
    ID deactivationSound;
    bool active = false;
};

} // namespace Echowood::Logic
