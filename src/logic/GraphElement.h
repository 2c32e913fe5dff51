#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"
#include "logic/Map.h"
#include "logic/TimedEffect.h"
#include "logic/WeightedDialog.h"

#include <map>

namespace Echowood::Logic {

// The elements of the story graph, each read from its element of a story file. Values are the
// texts of child elements; "reported" below means a missing child logs its reader's message,
// "silent" that it does not. Maps are keyed by ID and keep the first of a repeated id.
class GraphElement {
public:
    virtual ~GraphElement() = default;

    ID id;
};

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

// A jump to a step elsewhere in the story.
class ReferenceNode : public GraphElement {
public:
    // All four values are reported.
    void Read(const Kiln::XmlElement& element);

    ID sceneNode;
    ID plotNode;
    ID interactionNode;
};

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

// A scene: its plot nodes and its own map.
class SceneNode : public GraphElement {
public:
    // Reads a scene_node element and loads the plot node files it names. Returns is_start_node.
    bool Read(const Kiln::XmlElement& element);

    PlotNode* FindPlotNode(const ID& nodeId);
    const PlotNode* FindPlotNode(const ID& nodeId) const;

    Kiln::NarrowString name; // as scripts name it
    ID music;
    ID ambient;
    Kiln::NarrowString picture; // virtual path of the scene's picture, or empty for none
    ID location;                // on the global map
    ID startPlotNode;           // empty when no plot node is marked as start
    std::map<ID, PlotNode> plotNodes;
    Map map; // owned by the scene's id
};

} // namespace Echowood::Logic
