/*
 * Reads the story's scenes, plot nodes and interactions from XML. SceneNode::Read loads each plot
 * node from its own file named in the scene's plot node list. PlotNode::Read then fills its
 * reference nodes, interaction nodes and interactions from child lists. Each kind is kept in a map
 * keyed by its ID, and the Find methods return pointers into those maps, or null. Start flags are
 * handed up to the caller, and when several elements are marked the last one read wins.
 */
#include "logic/SceneNode.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/xml/Xml.h"
#include "logic/PlotPath.h"
#include "logic/XmlValue.h"

namespace Echowood::Logic {

namespace {

// The optional picture of a place: a name under the story's resource folder, checked at once so
// that a missing file is reported when the story loads rather than each time it is shown.
Kiln::NarrowString ReadPicture(const Kiln::XmlElement& element) {
    Kiln::NarrowString name;
    GetXmlValue(element, "picture", name, false);
    Kiln::NarrowString path = PlotResourcePath(name);
    // Example: a picture named in the file that Dirs::CheckFile does not find gives an empty path,
    // the same as having no picture element.
    if (!path.empty() && !Dirs::CheckFile(path)) {
        path.clear();
    }
    return path;
}

Kiln::NarrowString ReadScriptPath(const Kiln::XmlElement& element, const char* name) {
    Kiln::NarrowString script;
    GetXmlValue(element, name, script, false);
    return PlotResourcePath(script);
}

// One template pair serves every node map; the non-const overload lets callers change the entry it
// finds.
template <class Entry>
Entry* FindIn(std::map<ID, Entry>& entries, const ID& entryId) {
    auto found = entries.find(entryId);
    return found == entries.end() ? nullptr : &found->second;
}

template <class Entry>
const Entry* FindIn(const std::map<ID, Entry>& entries, const ID& entryId) {
    auto found = entries.find(entryId);
    return found == entries.end() ? nullptr : &found->second;
}

} // namespace

void Interaction::Read(const Kiln::XmlElement& element) {
    GetXmlValue(element, "id", id);
    GetXmlValue(element, "from", from);
    GetXmlValue(element, "to", to);
    GetXmlValue(element, "menu_dialog", menuDialog, false);
    GetXmlValue(element, "music", music, false);
    GetXmlValue(element, "ambient", ambient, false);
    // When the weighted_dialog_list child is missing, the list is built from an invalid element.
    dialogs = Logic::WeightedDialogList(Kiln::XmlElement(element, "weighted_dialog_list"));
    actionScript = ReadScriptPath(element, "action_lua_script");
    conditionScript = ReadScriptPath(element, "condition_lua_script");
    GetXmlValue(element, "weight", weight);
    GetXmlValue(element, "priority", priority);
    Logic::ReadTimedEffects(Kiln::XmlElement(element, "effect_sound_list"), effects);
}

bool InteractionNode::Read(const Kiln::XmlElement& element) {
    GetXmlValue(element, "id", id);
    GetXmlValue(element, "music", music, false);
    GetXmlValue(element, "ambient", ambient, false);
    picture = ReadPicture(element);
    dialogs = Logic::WeightedDialogList(Kiln::XmlElement(element, "weighted_dialog_list"));
    actionScript = ReadScriptPath(element, "action_lua_script");
    // GameState copies the position into its save point only at nodes where this is set.
    GetXmlValue(element, "savable", savable, false);
    Logic::ReadTimedEffects(Kiln::XmlElement(element, "effect_sound_list"), effects);
    bool isStartNode = false;
    // The start flag is returned rather than stored, so the caller, PlotNode::Read, records it.
    GetXmlValue(element, "is_start_node", isStartNode);
    return isStartNode;
}

void ReferenceNode::Read(const Kiln::XmlElement& element) {
    GetXmlValue(element, "id", id);
    GetXmlValue(element, "scene_node_id", sceneNode);
    GetXmlValue(element, "plot_node_id", plotNode);
    GetXmlValue(element, "interaction_node_id", interactionNode);
}

void PlotNode::Read(const Kiln::XmlElement& element) {
    GetXmlValue(element, "id", id);
    GetXmlValue(element, "title_dialog_id", titleDialog);
    GetXmlValue(element, "music", music, false);
    GetXmlValue(element, "ambient", ambient, false);
    picture = ReadPicture(element);
    // Cleared before reading so that no earlier value of this node carries over.
    isStartNode = false;
    GetXmlValue(element, "is_start_node", isStartNode);
    GetXmlValue(element, "location", location);

    const Kiln::XmlElement nodeList(element, "interaction_node_list");
    if (nodeList.IsValid()) {
        // Reference nodes and interaction nodes sit in separate maps, so one ID may appear in
        // both. Within each map, the first of a repeated ID is kept.
        for (Kiln::XmlElement item(nodeList, "reference_node"); item.IsValid(); item.Next()) {
            ReferenceNode node;
            node.Read(item);
            referenceNodes.emplace(node.id, std::move(node));
        }
        for (Kiln::XmlElement item(nodeList, "interaction_node"); item.IsValid(); item.Next()) {
            InteractionNode node;
            // The last interaction node marked as start becomes startInteractionNode, even when
            // its ID repeated an earlier node and so it was not stored.
            if (node.Read(item)) {
                startInteractionNode = node.id;
            }
            interactionNodes.emplace(node.id, std::move(node));
        }
    } else {
        // A missing list is only logged; the plot node keeps its other fields and is still stored
        // by SceneNode::Read.
        Log(LogLevel::Error, "PLOT ERROR Error reading plot node - interaction nodes list");
    }

    const Kiln::XmlElement interactionList(element, "interaction_list");
    if (interactionList.IsValid()) {
        for (Kiln::XmlElement item(interactionList, "interaction"); item.IsValid(); item.Next()) {
            Interaction interaction;
            interaction.Read(item);
            interactions.emplace(interaction.id, std::move(interaction));
        }
    } else {
        Log(LogLevel::Error, "PLOT ERROR Error reading plot node - interaction list");
    }
}

Interaction* PlotNode::FindInteraction(const ID& interactionId) {
    return FindIn(interactions, interactionId);
}

const Interaction* PlotNode::FindInteraction(const ID& interactionId) const {
    return FindIn(interactions, interactionId);
}

InteractionNode* PlotNode::FindInteractionNode(const ID& nodeId) {
    return FindIn(interactionNodes, nodeId);
}

const InteractionNode* PlotNode::FindInteractionNode(const ID& nodeId) const {
    return FindIn(interactionNodes, nodeId);
}

ReferenceNode* PlotNode::FindReferenceNode(const ID& nodeId) {
    return FindIn(referenceNodes, nodeId);
}

const ReferenceNode* PlotNode::FindReferenceNode(const ID& nodeId) const {
    return FindIn(referenceNodes, nodeId);
}

bool SceneNode::Read(const Kiln::XmlElement& element) {
    GetXmlValue(element, "id", id);
    GetXmlValue(element, "location", location);
    GetXmlValue(element, "music", music, false);
    GetXmlValue(element, "ambient", ambient, false);
    GetXmlValue(element, "name", name);
    picture = ReadPicture(element);

    // The map is reset and given this scene's ID as owner before reading, so a scene without a map
    // element still has an empty map that it owns.
    map = Map();
    map.owner = id;
    const Kiln::XmlElement mapElement(element, "map");
    if (mapElement.IsValid()) {
        map.Read(mapElement, id);
    }

    const Kiln::XmlElement list(element, "plot_node_list");
    if (list.IsValid()) {
        // Each entry's text is a file name without extension; ".xml" is added and the file is read
        // as a separate document.
        for (Kiln::XmlElement item(list, "plot_node_id"); item.IsValid(); item.Next()) {
            Kiln::NarrowString fileName;
            item.GetText(fileName);
            bool malformed = false;
            Kiln::SmartPtr<Kiln::Xml> xml =
                LoadXmlDocument(PLOT_ROOT + Dirs::GetPath(fileName + ".xml", 4), malformed);
            // A malformed file skips only that plot node. A missing file still produces a node,
            // read from an invalid root element.
            if (malformed) {
                continue;
            }
            PlotNode node;
            node.Read(Kiln::XmlElement(xml ? xml->Root() : nullptr));
            if (node.isStartNode) {
                startPlotNode = node.id;
            }
            plotNodes.emplace(node.id, std::move(node));
        }
    } else {
        Log(LogLevel::Error, "PLOT ERROR Error reading plot nodes");
    }

    bool isStartNode = false;
    // The scene's own start flag is read last and returned for Graph::LoadScenes to record.
    GetXmlValue(element, "is_start_node", isStartNode);
    return isStartNode;
}

PlotNode* SceneNode::FindPlotNode(const ID& nodeId) {
    return FindIn(plotNodes, nodeId);
}

const PlotNode* SceneNode::FindPlotNode(const ID& nodeId) const {
    return FindIn(plotNodes, nodeId);
}

} // namespace Echowood::Logic
