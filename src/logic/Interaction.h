#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/GraphElement.h"
#include "logic/ID.h"
#include "logic/TimedEffect.h"
#include "logic/WeightedDialog.h"

namespace Echowood::Logic {

// A choice offered to the player, leading from one step of its plot node to another.
class Interaction : public GraphElement {
public:
    // id, from, to, weight and priority are reported; the rest is silent.
    void Read(const Kiln::XmlElement& element);

    ID from;
    ID to;
    ID menuDialog; // speaks the choice; empty for an empty interaction
    ID music;
    ID ambient;
    Logic::WeightedDialogList dialogs;
    Kiln::NarrowString actionScript;    // virtual path of a Lua file, or empty
    Kiln::NarrowString conditionScript; // virtual path of a Lua file, or empty
    int weight = 0;
    int priority = 0;
    Logic::TimedEffectList effects;
    bool dialogDrawn = false; // a dialog is drawn and waits to be played
};

} // namespace Echowood::Logic
