/*
 * Loads one carried object from its XML element and keeps its active flag. Activate and Deactivate
 * report whether the flag actually changed. ChangeSound compares the present flag with an earlier
 * one, so that earlier value must be taken before the change is made.
 */
#include "logic/CharacterObject.h"

#include "logic/PlotPath.h"
#include "logic/XmlValue.h"

namespace Echowood::Logic {

void CharacterObject::Read(const Kiln::XmlElement& element) {
    GetXmlValue(element, "id", id, true);
    GetXmlValue(element, "name", name, true);
    GetXmlValue(element, "image", image, true);
    GetXmlValue(element, "list_image", listImage, true);
    GetXmlValue(element, "list_description", listDescription, true);
    GetXmlValue(element, "active_description", activeDescription, false);
    GetXmlValue(element, "inactive_description", inactiveDescription, true);
    GetXmlValue(element, "activation_lua_script", activationScript, false);
    // Turned into a story resource path at load, so later callers use it as it is.
    activationScript = PlotResourcePath(activationScript);
    GetXmlValue(element, "deactivation_lua_script", deactivationScript, false);
    deactivationScript = PlotResourcePath(deactivationScript);
    GetXmlValue(element, "activation_sound", activationSound, false);
    GetXmlValue(element, "deactivation_sound", deactivationSound, false);
}

bool CharacterObject::Activate() {
    if (active) {
        return false;
    }
    active = true;
    return true;
}

bool CharacterObject::Deactivate() {
    if (!active) {
        return false;
    }
    active = false;
    return true;
}

const ID& CharacterObject::ChangeSound(bool wasActive) const {
    // Example: wasActive false with the object now active gives the activation sound; two equal
    // states give the empty ID.
    if (active == wasActive) {
        return ID::Empty();
    }
    return active ? activationSound : deactivationSound;
}

} // namespace Echowood::Logic
