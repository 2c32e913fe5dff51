#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/GraphElement.h"
#include "logic/ID.h"
#include "logic/TimedEffect.h"
#include "logic/WeightedDialog.h"

namespace Echowood::Logic {

// A spoken step inside a plot node.
class InteractionNode : public GraphElement {
public:
    // id and is_start_node are reported; the rest is silent (savable defaults to true).
    // Returns is_start_node.
    bool Read(const Kiln::XmlElement& element);

    ID music;
    ID ambient;
    Kiln::NarrowString picture; // virtual path of the picture shown at this step, or empty
    Logic::WeightedDialogList dialogs;
    Kiln::NarrowString actionScript; // virtual path of a Lua file, or empty
    bool savable = true;
    Logic::TimedEffectList effects;
    bool dialogDrawn = false; // a dialog is drawn and waits to be played
};

} // namespace Echowood::Logic
