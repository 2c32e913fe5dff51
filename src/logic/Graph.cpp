/*
 * Loads the story graph from the plot files: a version check, the global map, then the scene list,
 * where each scene reads its own map and plot node files. Lookups search the scene map by ID, or
 * in ID order by name. A location is addressed by an owner and a location ID; the owner is empty
 * for the global map and a scene ID for a scene's map.
 */
#include "logic/Graph.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/xml/Xml.h"
#include "logic/XmlValue.h"

#include <cstring>

namespace Echowood::Logic {

namespace {

// The version that a story without a readable version file counts as.
constexpr int kMissingPlotVersion = 1128;

// Both overloads put the story root in front of the path Dirs::GetPath gives; this one also passes
// back the loader's malformed flag.
Kiln::SmartPtr<Kiln::Xml> LoadPlotFile(const char* name, bool& malformed) {
    return LoadXmlDocument(PLOT_ROOT + Dirs::GetPath(name, 4), malformed);
}

Kiln::SmartPtr<Kiln::Xml> LoadPlotFile(const char* name) {
    return LoadXmlDocument(PLOT_ROOT + Dirs::GetPath(name, 4));
}

// Whether the element's name begins with the first `length` characters of `expected`: the
// story files have always been matched on that prefix only.
bool NameBeginsWith(const Kiln::XmlElement& element, const char* expected, size_t length) {
    return element.IsValid() && std::strncmp(element.Name(), expected, length) == 0;
}

// Returns the first location in the map's order whose name matches, tagged with the map's owner;
// the empty reference means no match.
LocationRef FindByName(const Map& map, const Kiln::NarrowString& name) {
    for (const auto& [locationId, location] : map.locations) {
        if (location.name == name) {
            return LocationRef{map.owner, locationId};
        }
    }
    return LocationRef{};
}

} // namespace

bool Graph::CheckPlotVersion() {
    // kMissingPlotVersion differs from kPlotVersion, so any failure to read a value ends in the
    // error below.
    int version = kMissingPlotVersion;
    Kiln::SmartPtr<Kiln::Xml> xml = LoadPlotFile("version.xml");
    const Kiln::XmlElement root(xml ? xml->Root() : nullptr);
    if (NameBeginsWith(root, "version", 7)) {
        GetXmlValue(root, "plot_version", version);
    }
    if (version != kPlotVersion) {
        Log(LogLevel::Error, "PLOT ERROR Invalid Plot version");
        return false;
    }
    return true;
}

void Graph::LoadMap() {
    bool malformed = false;
    Kiln::SmartPtr<Kiln::Xml> xml = LoadPlotFile("map.xml", malformed);
    // A malformed file leaves an empty global map. Otherwise Read is called even when no document
    // came back, with an invalid root element.
    if (malformed) {
        globalMap = Map();
        return;
    }
    globalMap.Read(Kiln::XmlElement(xml ? xml->Root() : nullptr), ID::Empty());
}

void Graph::LoadScenes() {
    Kiln::SmartPtr<Kiln::Xml> xml = LoadPlotFile("scene_node_list.xml");
    const Kiln::XmlElement root(xml ? xml->Root() : nullptr);
    if (!NameBeginsWith(root, "scene_node_list", 15)) {
        Log(LogLevel::Error, "PLOT ERROR Error reading scene nodes");
        return;
    }
    for (Kiln::XmlElement item(root, "scene_node"); item.IsValid(); item.Next()) {
        SceneNode scene;
        if (scene.Read(item)) {
            startScene = scene.id;
        }
        // For a repeated ID, emplace keeps the scene read first. A later duplicate's start mark
        // still sets startScene to that shared ID.
        scenes.emplace(scene.id, std::move(scene));
    }
}

SceneNode* Graph::FindScene(const ID& sceneId) {
    auto found = scenes.find(sceneId);
    return found == scenes.end() ? nullptr : &found->second;
}

const SceneNode* Graph::FindScene(const ID& sceneId) const {
    auto found = scenes.find(sceneId);
    return found == scenes.end() ? nullptr : &found->second;
}

const SceneNode* Graph::FindSceneByName(const Kiln::NarrowString& name) const {
    for (const auto& entry : scenes) {
        if (entry.second.name == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

LocationRef Graph::FindLocationByName(const Kiln::NarrowString& name) const {
    return FindByName(globalMap, name);
}

LocationRef Graph::FindSceneLocation(const Kiln::NarrowString& sceneName,
                                     const Kiln::NarrowString& locationName) const {
    const SceneNode* scene = FindSceneByName(sceneName);
    // A missing scene gives the same empty reference as a missing location, so callers cannot tell
    // the two apart.
    return scene ? FindByName(scene->map, locationName) : LocationRef{};
}

StoryPosition Graph::StartPosition() const {
    // A start that was never marked is missing, even when an element without id (stored under
    // the empty identifier) would match it.
    const SceneNode* scene = startScene.IsValid() ? FindScene(startScene) : nullptr;
    const PlotNode* plotNode =
        scene && scene->startPlotNode.IsValid() ? scene->FindPlotNode(scene->startPlotNode) : nullptr;
    const InteractionNode* node = plotNode && plotNode->startInteractionNode.IsValid()
                                      ? plotNode->FindInteractionNode(plotNode->startInteractionNode)
                                      : nullptr;
    // A null step makes every later step null, so checking the last one shows whether all three
    // were found.
    if (!node) {
        return StoryPosition{};
    }
    return StoryPosition{scene->id, plotNode->id, node->id};
}

const Location* Graph::FindLocation(const LocationRef& ref) const {
    if (!ref.owner.IsValid()) {
        return globalMap.FindLocation(ref.location);
    }
    const SceneNode* scene = FindScene(ref.owner);
    return scene ? scene->map.FindLocation(ref.location) : nullptr;
}

} // namespace Echowood::Logic
