#pragma once

#include "logic/ID.h"

namespace Echowood::Logic {

// The elements of the story graph (Interaction, InteractionNode, ReferenceNode, PlotNode,
// SceneNode, each in its own header; their readers are in GraphElement.cpp), each read from its
// element of a story file. Values are the texts of child elements; "reported" in their comments
// means a missing child logs its reader's message, "silent" that it does not. Maps are keyed by
// ID and keep the first of a repeated id.
class GraphElement {
public:
    virtual ~GraphElement() = default;

    ID id;
};

} // namespace Echowood::Logic
