#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/GraphElement.h"
#include "logic/ID.h"
#include "logic/Interaction.h"
#include "logic/InteractionNode.h"
#include "logic/ReferenceNode.h"

#include <map>

namespace Echowood::Logic {

// A place where the player stands: its steps and the choices between them.
class PlotNode : public GraphElement {
public:
    // Reads the root of a plot node file; a null root (a missing file) reads as a node whose
    // every value is missing.
    void Read(const Kiln::XmlElement& element);

    Interaction* FindInteraction(const ID& interactionId);
    const Interaction* FindInteraction(const ID& interactionId) const;
    InteractionNode* FindInteractionNode(const ID& nodeId);
    const InteractionNode* FindInteractionNode(const ID& nodeId) const;
    ReferenceNode* FindReferenceNode(const ID& nodeId);
    const ReferenceNode* FindReferenceNode(const ID& nodeId) const;

    ID music;
    ID ambient;
    Kiln::NarrowString picture; // virtual path of the place's picture, or empty for the scene's
    ID location;                // on the scene's map
    ID titleDialog;             // names the node
    bool isStartNode = false;
    ID startInteractionNode; // empty when no interaction node is marked as start
    std::map<ID, Interaction> interactions;
    std::map<ID, InteractionNode> interactionNodes;
    std::map<ID, ReferenceNode> referenceNodes;
};

} // namespace Echowood::Logic
