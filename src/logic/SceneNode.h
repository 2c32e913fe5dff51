#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/GraphElement.h"
#include "logic/ID.h"
#include "logic/Map.h"
#include "logic/PlotNode.h"

#include <map>

namespace Echowood::Logic {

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
