#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"
#include "logic/Map.h"
#include "logic/SceneNode.h"

#include <map>

namespace Echowood::Logic {

// A step of the story: where the player stands.
struct StoryPosition {
    ID scene;
    ID plotNode;
    ID interactionNode;
};

// The story: scenes with their plot nodes and maps, and the global map, read once from the
// story files under "plot/plot/" and read-only afterwards. Every missing element or file is
// logged and loading goes on with its default; references between elements are not checked
// here but where they are followed.
class Graph {
public:
    // The story version this game reads.
    static constexpr int kPlotVersion = 1410;

    // True when "plot/plot/version.xml" has a root named "version" whose plot_version is 1410.
    // Otherwise logs "PLOT ERROR Invalid Plot version"; a missing file, another root or a
    // missing value count as version 1128. Load nothing else when this fails.
    bool CheckPlotVersion();
    // Reads the global map from "plot/plot/map.xml".
    void LoadMap();
    // Reads "plot/plot/scene_node_list.xml" and the plot node files it names. The last scene
    // marked as start becomes startScene.
    void LoadScenes();

    SceneNode* FindScene(const ID& sceneId);
    const SceneNode* FindScene(const ID& sceneId) const;
    // The first scene, in ID order, whose name equals `name` exactly; null when none does.
    const SceneNode* FindSceneByName(const Kiln::NarrowString& name) const;
    // The first location of the global map, in ID order, named exactly `name`; both fields
    // empty when none is.
    LocationRef FindLocationByName(const Kiln::NarrowString& name) const;
    // The same search in the map of the scene that FindSceneByName gives.
    LocationRef FindSceneLocation(const Kiln::NarrowString& sceneName,
                                  const Kiln::NarrowString& locationName) const;
    // The location `ref` names: in the global map for the empty owner, else in that scene's
    // map. Null when either is missing.
    const Location* FindLocation(const LocationRef& ref) const;
    // The start scene, its start plot node and that node's start interaction node; all three
    // empty when any of them is missing.
    StoryPosition StartPosition() const;

    Map globalMap; // owned by the empty identifier
    std::map<ID, SceneNode> scenes;
    ID startScene; // empty until a scene is marked as start
};

} // namespace Echowood::Logic
