// The story's part of the check: scenes, plot nodes, their steps and where the choices lead.
#include "LintText.h"
#include "LintXml.h"
#include "StoryLint.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace StoryLint {

namespace {

// A pan is a plain decimal number from -1 (left) to 1 (right).
bool IsPan(const std::string& text) {
    // strtod skips leading whitespace and stops at the first character it cannot read, e.g. "0.5x"
    // stops at 'x'.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) {
        ++end;
    }
    // end == begin means no number was read, which includes empty text. isfinite rejects "inf" and
    // "nan", which strtod accepts.
    return end != begin && end && *end == '\0' && std::isfinite(value) && value >= -1 && value <= 1;
}

} // namespace

void StoryLint::CheckPan(const Place& place, const std::string& element, const std::string& text) {
    if (!IsPan(text)) {
        Error(place, element + ": effect pan \"" + text + "\" is not a number from -1 (left) to 1 (right)");
    }
}

void StoryLint::CheckMap(const std::string& file, Kiln::XmlNode* map, std::set<std::string>& locationNames,
                         std::set<std::string>& locationIds) {
    // Each location's id and name go into the caller's sets. For map.xml these are the global
    // names and the ids scenes must name. For a scene's own map they are its sceneLocations entry
    // and the ids its plot nodes must name. Repeated ids are merged silently.
    CheckPicture(At(file, Where(map, "image")), "map", Text(map, "image"));
    // Children and Text give nothing for a null parent, so a missing map or location_list yields
    // no locations.
    for (Kiln::XmlNode* location : Children(Child(map, "location_list"), "location")) {
        std::string id = Text(location, "id");
        locationIds.insert(id);
        locationNames.insert(Text(location, "name"));
        CheckDialog(At(file, Where(location, "location_description")), "location " + id,
                    Text(location, "location_description"));
        CheckPicture(At(file, Where(location, "image")), "location " + id, Text(location, "image"));
    }
}

void StoryLint::CheckStory() {
    if (Kiln::SmartPtr<Kiln::Xml> version = Load("plot/plot/version.xml", {"plot/plot/version.xml"})) {
        // The version must be exactly the trimmed text "1410".
        if (Text(version->Root(), "plot_version") != "1410") {
            Error(At("plot/plot/version.xml", Where(version->Root(), "plot_version")),
                  "plot_version must be 1410");
        }
    }
    std::set<std::string> globalIds;
    // The global ids live only here, to check each scene's location. The names are kept in
    // globalLocationNames.
    if (Kiln::SmartPtr<Kiln::Xml> map = Load("plot/plot/map.xml", {"plot/plot/map.xml"})) {
        CheckMap("plot/plot/map.xml", map->Root(), globalLocationNames, globalIds);
    }
    const std::string listFile = "plot/plot/scene_node_list.xml";
    Kiln::SmartPtr<Kiln::Xml> sceneList = Load(listFile, {listFile});
    // Without the scene list there is nothing to walk, so destinations, reachability and silent
    // rings are not worked out and `reachable` stays as it was.
    if (!sceneList) {
        return;
    }

    Scenes& scenes = story;
    std::map<std::string, std::string> sceneStartPlot;
    std::map<std::string, Place> scenePlaces;                   // where each scene id is first written
    std::set<std::pair<std::string, std::string>> missingPlots; // scene, plot file name
    std::string startScene;
    for (Kiln::XmlNode* scene : Children(sceneList->Root(), "scene_node")) {
        std::string sceneId = Text(scene, "id");
        const std::string element = "scene " + sceneId;
        const Place idPlace = At(listFile, Where(scene, "id"));
        // A repeated scene id is reported against its first place and not added to sceneOrder
        // again. Its plot nodes still go into the same scene entry.
        if (!scenePlaces.emplace(sceneId, idPlace).second) {
            DefinedTwice(element, idPlace, scenePlaces[sceneId]);
        } else {
            sceneOrder.emplace_back(sceneId, Text(scene, "name"));
        }
        // Makes the scene known even when it lists no plot node files.
        scenes[sceneId];
        // When several scenes are marked as the start, the last one listed wins.
        if (Text(scene, "is_start_node") == "true") {
            startScene = sceneId;
        }
        if (!globalIds.count(Text(scene, "location"))) {
            Error(At(listFile, Where(scene, "location")),
                  element + ": location \"" + Text(scene, "location") + "\" is not on the map of map.xml");
        }
        CheckSound(At(listFile, Where(scene, "music")), element, music, Text(scene, "music"), "music");
        CheckSound(At(listFile, Where(scene, "ambient")), element, ambient, Text(scene, "ambient"),
                   "ambient");
        CheckPicture(At(listFile, Where(scene, "picture")), element, Text(scene, "picture"));
        std::set<std::string> localIds;
        // A scene's map fills sceneLocations under the scene's name, not its id. localIds is fresh
        // for each scene and is what that scene's plot nodes are checked against.
        CheckMap(listFile, Child(scene, "map"), sceneLocations[Text(scene, "name")], localIds);
        std::map<std::string, Place> listed; // plot node files of the scene, where first listed
        for (Kiln::XmlNode* plotName : Children(Child(scene, "plot_node_list"), "plot_node_id")) {
            // A plot_node_id of "p1" names plot/plot/p1.xml.
            const std::string file = "plot/plot/" + Trim(plotName->text) + ".xml";
            if (!listed.emplace(file, At(listFile, plotName)).second) {
                Error(At(listFile, plotName), element + ": plot node file " + file +
                                                  " is listed twice: here and at " + Named(listed[file]));
                continue;
            }
            if (!Exists(file)) {
                Error(At(listFile, plotName), element + ": plot node file " + file + " does not exist");
                // A missing plot file is remembered so that references into it are not reported a
                // second time by CheckDestinations.
                missingPlots.insert({sceneId, Trim(plotName->text)});
                continue;
            }
            LoadPlot(sceneId, file, localIds, scenes, sceneStartPlot);
        }
    }
    // All plots must be loaded first. CheckDestinations fills `reachable` and `startStep`, which
    // CheckDeadEnds and BuildMap read later.
    CheckDestinations(scenes, startScene, sceneStartPlot, missingPlots);
    CheckSilentCycles(scenes);
}

bool StoryLint::CheckPlayable(const std::string& file, const std::string& at, Kiln::XmlNode* node) {
    CheckSound(At(file, Where(node, "music")), at, music, Text(node, "music"), "music");
    CheckSound(At(file, Where(node, "ambient")), at, ambient, Text(node, "ambient"), "ambient");
    CheckPicture(At(file, Where(node, "picture")), at, Text(node, "picture"));
    // The result is whether the node has at least one weighted dialog. LoadPlot marks nodes
    // without one as silent, and interactions without one as silent moves.
    bool speaks = false;
    for (Kiln::XmlNode* weighted : Children(Child(node, "weighted_dialog_list"), "weighted_dialog")) {
        CheckDialog(At(file, Where(weighted, "dialog")), at, Text(weighted, "dialog"));
        speaks = true;
    }
    for (Kiln::XmlNode* effect : Children(Child(node, "effect_sound_list"), "effect_sound")) {
        CheckSound(At(file, Where(effect, "sound")), at, effects, Text(effect, "sound"), "effect");
        if (Child(effect, "pan")) {
            CheckPan(At(file, Where(effect, "pan")), at, Text(effect, "pan"));
        }
    }
    CheckScript(At(file, Where(node, "action_lua_script")), at, Text(node, "action_lua_script"));
    return speaks;
}

void StoryLint::LoadPlot(const std::string& sceneId, const std::string& file,
                         const std::set<std::string>& localIds, Scenes& scenes,
                         std::map<std::string, std::string>& sceneStartPlot) {
    Kiln::SmartPtr<Kiln::Xml> document = Load(file, {file});
    if (!document) {
        return;
    }
    Kiln::XmlNode* plotNode = document->Root();
    std::string plotId = Text(plotNode, "id");
    const Place idPlace = At(file, Where(plotNode, "id"));
    // The game keeps the first plot node of an id: the second is checked on its own.
    Plot second;
    // A second plot node with an id already in the scene is read into a throwaway Plot. Its
    // content is still checked and reported, but `scenes` keeps the first.
    const bool twice = scenes[sceneId].count(plotId) > 0;
    if (twice) {
        DefinedTwice("plot node " + plotId + " of scene " + sceneId, idPlace, scenes[sceneId][plotId].place);
    }
    Plot& plot = twice ? second : scenes[sceneId][plotId];
    if (!twice) {
        // plotOrder keeps the order in which plot nodes are first listed, for BuildMap; the
        // scene's map of plots is sorted by id instead.
        plotOrder[sceneId].push_back(plotId);
    }
    plot.file = file;
    plot.place = idPlace;
    plot.titleDialog = Text(plotNode, "title_dialog_id");
    if (Text(plotNode, "is_start_node") == "true") {
        // Set even for a second plot node of the id, which still points the start at the first
        // plot node kept under that id.
        sceneStartPlot[sceneId] = plotId;
    }
    const std::string element = "plot node " + plotId;
    CheckDialog(At(file, Where(plotNode, "title_dialog_id")), element + " title",
                Text(plotNode, "title_dialog_id"));
    if (!localIds.count(Text(plotNode, "location"))) {
        Error(At(file, Where(plotNode, "location")), element + ": location \"" + Text(plotNode, "location") +
                                                         "\" is not on the map of scene " + sceneId);
    }
    CheckSound(At(file, Where(plotNode, "music")), element, music, Text(plotNode, "music"), "music");
    CheckSound(At(file, Where(plotNode, "ambient")), element, ambient, Text(plotNode, "ambient"), "ambient");
    CheckPicture(At(file, Where(plotNode, "picture")), element, Text(plotNode, "picture"));

    Kiln::XmlNode* steps = Child(plotNode, "interaction_node_list");
    // Reference nodes are read first, so an interaction node with the same id is caught in the
    // loop below.
    for (Kiln::XmlNode* reference : Children(steps, "reference_node")) {
        const std::string id = Text(reference, "id");
        // The first reference of an id is kept; a repeat is reported and skipped.
        if (plot.referencePlaces.count(id)) {
            DefinedTwice("reference node \"" + id + "\"", At(file, Where(reference, "id")),
                         plot.referencePlaces[id]);
            continue;
        }
        plot.references[id] = {Text(reference, "scene_node_id"), Text(reference, "plot_node_id"),
                               Text(reference, "interaction_node_id")};
        plot.referencePlaces[id] = At(file, Where(reference, "id"));
    }
    for (Kiln::XmlNode* node : Children(steps, "interaction_node")) {
        std::string nodeId = Text(node, "id");
        const Place nodePlace = At(file, Where(node, "id"));
        // A repeated node id is reported, but the rest of the loop still runs for it. The emplace
        // calls keep the first node's dialog, place and script, while the start flag and
        // silentNodes may still be set by the repeat.
        if (!plot.nodes.insert(nodeId).second) {
            DefinedTwice("interaction node \"" + nodeId + "\"", nodePlace, plot.nodePlaces[nodeId]);
        } else {
            plot.nodeOrder.push_back(nodeId);
            if (plot.references.count(nodeId)) {
                DefinedTwice("node \"" + nodeId + "\" (a reference node and an interaction node)", nodePlace,
                             plot.referencePlaces[nodeId]);
            }
        }
        if (Kiln::XmlNode* dialog = Child(node, "weighted_dialog_list")) {
            // Only the first weighted dialog names the node's text for the map excerpt.
            plot.nodeDialogs.emplace(nodeId, Text(Child(dialog, "weighted_dialog"), "dialog"));
        }
        plot.nodePlaces.emplace(nodeId, nodePlace);
        if (!Text(node, "action_lua_script").empty()) {
            // Scripts are stored as StoryPath content paths, the form the script sets are compared
            // in.
            plot.nodeScripts.emplace(nodeId, StoryPath(Text(node, "action_lua_script")));
        }
        if (Text(node, "is_start_node") == "true") {
            plot.startNode = nodeId;
        }
        if (!CheckPlayable(file, "interaction node " + nodeId, node)) {
            plot.silentNodes.insert(nodeId);
        }
    }
    std::map<std::string, Place> interactionPlaces;
    for (Kiln::XmlNode* interaction : Children(Child(plotNode, "interaction_list"), "interaction")) {
        const std::string id = Text(interaction, "id");
        const Place written = At(file, Where(interaction, "id"));
        // A repeated interaction id is reported, but its move is still added.
        if (!interactionPlaces.emplace(id, written).second) {
            DefinedTwice("interaction \"" + id + "\"", written, interactionPlaces[id]);
        }
        const std::string at = "interaction " + id;
        const bool speaks = CheckPlayable(file, at, interaction);
        const std::string menu = Text(interaction, "menu_dialog");
        CheckDialog(At(file, Where(interaction, "menu_dialog")), at + " menu", menu, true);
        CheckScript(At(file, Where(interaction, "condition_lua_script")), at,
                    Text(interaction, "condition_lua_script"));
        const std::string script = Text(interaction, "action_lua_script");
        const std::string condition = Text(interaction, "condition_lua_script");
        // No menu dialog makes the move automatic, and speaking no dialog makes it silent. The
        // script and condition become content paths, left empty when not given.
        plot.moves.push_back({id, Text(interaction, "from"), Text(interaction, "to"), At(file, interaction),
                              menu.empty(), !speaks, script.empty() ? std::string() : StoryPath(script), menu,
                              condition.empty() ? std::string() : StoryPath(condition)});
    }
}

void StoryLint::CheckDestinations(Scenes& scenes, const std::string& startScene,
                                  std::map<std::string, std::string>& sceneStartPlot,
                                  const std::set<std::pair<std::string, std::string>>& missingPlots) {
    // Applies the same test as StepExists, but to the `scenes` passed in.
    auto stepExists = [&](const Step& step) {
        auto scene = scenes.find(step.scene);
        if (scene == scenes.end()) {
            return false;
        }
        auto plot = scene->second.find(step.plot);
        return plot != scene->second.end() && plot->second.nodes.count(step.node) > 0;
    };
    // A wrong destination leaves the steps it was meant to reach unreached: those are not reported
    // again. A broken move hides its own plot node's steps, a broken reference its target scene's.
    std::set<std::pair<std::string, std::string>> hiddenPlots;
    std::set<std::string> hiddenScenes;
    for (auto& [sceneId, plots] : scenes) {
        for (auto& [plotId, plot] : plots) {
            for (auto& [referenceId, target] : plot.references) {
                // A plot node whose file is missing has been reported where it is listed.
                if (!stepExists(target) && !missingPlots.count({target.scene, target.plot})) {
                    Error(plot.referencePlaces[referenceId],
                          "reference node \"" + referenceId + "\" leads to " + target.scene + " / " +
                              target.plot + " / " + target.node + ", which does not exist");
                    hiddenScenes.insert(target.scene);
                }
            }
            for (const Move& move : plot.moves) {
                if (!plot.nodes.count(move.from)) {
                    Error(move.place, "interaction \"" + move.id + "\" starts at \"" + move.from +
                                          "\", which is not an interaction node of plot node " + plotId);
                    hiddenPlots.insert({sceneId, plotId});
                }
                // `to` may name an interaction node or a reference node of the same plot node;
                // `from` must be an interaction node.
                if (!plot.nodes.count(move.to) && !plot.references.count(move.to)) {
                    Error(move.place, "interaction \"" + move.id + "\" leads to \"" + move.to +
                                          "\", which is neither a node nor a reference here");
                    hiddenPlots.insert({sceneId, plotId});
                }
            }
        }
    }
    // Returning early leaves `reachable` empty. BuildMap then marks reachability as unknown, and
    // CheckDeadEnds has no steps to check.
    if (startScene.empty()) {
        Error({"plot/plot/scene_node_list.xml"}, "no scene is marked as the start");
        return;
    }
    // operator[] adds an empty entry for a start scene with no start plot node, and the empty plot
    // id is reported just below.
    Step start{startScene, sceneStartPlot[startScene], ""};
    if (start.plot.empty()) {
        Error({"plot/plot/scene_node_list.xml"}, "start scene \"" + startScene + "\" has no start plot node");
        return;
    }
    // The start plot exists because sceneStartPlot is only filled by loaded plots. Its startNode
    // is empty when no interaction node is marked as the start, and the stepExists test then
    // fails.
    start.node = scenes[startScene][start.plot].startNode;
    if (!stepExists(start)) {
        Error({scenes[startScene][start.plot].file}, "the start plot node has no start interaction node");
        return;
    }
    startStep = start;
    // The steps each step leads to.
    auto next = [&](const Step& step) {
        std::vector<Step> result;
        Plot& plot = scenes[step.scene][step.plot];
        for (const Move& move : plot.moves) {
            if (move.from != step.node) {
                continue;
            }
            Step target{step.scene, step.plot, move.to};
            if (auto reference = plot.references.find(move.to); reference != plot.references.end()) {
                target = reference->second;
            }
            if (stepExists(target)) {
                result.push_back(target);
            }
        }
        return result;
    };
    std::set<Step> reached{start};
    std::vector<Step> pending{start};
    // A depth-first walk with an explicit stack. It drains `pending`, adding each step to `seen`
    // the first time it is met and pushing it to be walked in turn.
    auto spread = [&](std::set<Step>& seen) {
        while (!pending.empty()) {
            Step step = pending.back();
            pending.pop_back();
            for (const Step& target : next(step)) {
                if (seen.insert(target).second) {
                    pending.push_back(target);
                }
            }
        }
    };
    spread(reached);
    // `reachable` always holds at least the start, so an empty set elsewhere means reachability
    // was never worked out.
    reachable = reached;

    // Unreached steps are reported by region: the step through which a region would be entered
    // (one that no other unreached step leads to), counting the steps behind it.
    std::set<Step> unreached;
    std::set<Step> enteredFromUnreached;
    for (auto& [sceneId, plots] : scenes) {
        for (auto& [plotId, plot] : plots) {
            for (const std::string& node : plot.nodes) {
                if (!reached.count({sceneId, plotId, node})) {
                    unreached.insert({sceneId, plotId, node});
                }
            }
        }
    }
    for (const Step& step : unreached) {
        for (const Step& target : next(step)) {
            // A move from a step to itself does not count as a way in, so that step can still be
            // an entry.
            if (!(target.scene == step.scene && target.plot == step.plot && target.node == step.node)) {
                enteredFromUnreached.insert(target);
            }
        }
    }
    std::set<Step> covered;
    // The region is everything the entry leads to. Steps covered by an earlier report are not
    // counted again, so with two entries sharing steps, the first reported takes the shared steps.
    // If entry A alone leads to B and C, behind is 2 and the message says "nor can the 2 steps".
    auto report = [&](const Step& entry) {
        if (covered.count(entry)) {
            return;
        }
        std::set<Step> region{entry};
        pending = {entry};
        spread(region);
        size_t behind = 0;
        for (const Step& step : region) {
            behind += covered.insert(step).second &&
                      !(step.scene == entry.scene && step.plot == entry.plot && step.node == entry.node);
        }
        // A region behind a broken move or reference is still marked as covered, so none of its
        // steps is reported later either.
        if (hiddenScenes.count(entry.scene) || hiddenPlots.count({entry.scene, entry.plot})) {
            return;
        }
        Plot& plot = scenes[entry.scene][entry.plot];
        Error(plot.nodePlaces[entry.node],
              "interaction node \"" + entry.node + "\" cannot be reached from the start" +
                  (behind == 0 ? std::string()
                               : " (nor can the " + std::to_string(behind) + " step" +
                                     (behind == 1 ? "" : "s") + " only it leads to)"));
    };
    // Entries come first, so each region is named by the step through which it would be entered.
    for (const Step& step : unreached) {
        if (!enteredFromUnreached.count(step)) {
            report(step);
        }
    }
    for (const Step& step : unreached) {
        // What is left are rings whose every step is entered from another unreached step. Each
        // ring is reported once, at its first step in Step order, since report skips covered
        // steps.
        report(step); // regions that are cycles with no way in
    }
}

void StoryLint::CheckSilentCycles(const Scenes& scenes) {
    // A step that speaks nothing and offers no choice, left by an automatic interaction that
    // speaks nothing either, is passed at once; a ring of such steps spins without a sound. The
    // graph here holds only those steps and interactions, and every ring in it is reported once.
    struct Edge {
        Step to;
        const Move* move;
        const Plot* plot;
    };
    std::map<Step, std::vector<Edge>> graph;
    // Returns the plot when the step exists, is silent, and every move leaving it is automatic;
    // otherwise it returns null.
    auto silentStep = [&](const Step& step) -> const Plot* {
        auto scene = scenes.find(step.scene);
        if (scene == scenes.end()) {
            return nullptr;
        }
        auto plot = scene->second.find(step.plot);
        if (plot == scene->second.end() || !plot->second.silentNodes.count(step.node)) {
            return nullptr;
        }
        for (const Move& move : plot->second.moves) {
            if (move.from == step.node && !move.automatic) {
                return nullptr; // offers a choice
            }
        }
        return &plot->second;
    };
    for (const auto& [sceneId, plots] : scenes) {
        for (const auto& [plotId, plot] : plots) {
            for (const std::string& node : plot.silentNodes) {
                const Step step{sceneId, plotId, node};
                if (!silentStep(step)) {
                    continue;
                }
                for (const Move& move : plot.moves) {
                    // Only moves that speak nothing become edges, and only when they lead to
                    // another silent step.
                    if (move.from != node || !move.silent) {
                        continue;
                    }
                    Step target{sceneId, plotId, move.to};
                    if (auto reference = plot.references.find(move.to); reference != plot.references.end()) {
                        target = reference->second;
                    }
                    if (silentStep(target)) {
                        graph[step].push_back({target, &move, &plot});
                    }
                }
            }
        }
    }
    // Depth-first search; an edge back to a step on the current path closes a ring.
    std::map<Step, int> state; // 1 on the path, 2 done
    std::vector<Step> path;
    // std::function lets the lambda call itself. A state missing from the map reads as 0, meaning
    // not yet visited.
    std::function<void(const Step&)> visit = [&](const Step& step) {
        state[step] = 1;
        path.push_back(step);
        for (const Edge& edge : graph[step]) {
            // The ring runs from where the target first sits on the path to its end, and back to
            // the target. Path A, B, C with edge C -> A gives "A -> B -> C -> A", reported at the
            // interaction of the closing edge.
            if (state[edge.to] == 1) {
                std::string ring;
                auto from = std::find_if(path.begin(), path.end(), [&](const Step& s) {
                    return s.scene == edge.to.scene && s.plot == edge.to.plot && s.node == edge.to.node;
                });
                for (auto it = from; it != path.end(); ++it) {
                    ring += it->node + " -> ";
                }
                ring += edge.to.node;
                Error(edge.move->place,
                      "interaction \"" + edge.move->id +
                          "\" closes a ring of automatic steps that neither speak nor offer a "
                          "choice: " +
                          ring);
            } else if (state[edge.to] == 0) {
                visit(edge.to);
            }
        }
        path.pop_back();
        state[step] = 2;
    };
    // visit's graph[step] may add empty entries for targets with no edges; inserting into a
    // std::map leaves this loop's iterator valid.
    for (const auto& [step, edges] : graph) {
        if (state[step] == 0) {
            visit(step);
        }
    }
}

std::string StoryLint::DialogExcerpt(const std::string& dialog, size_t limit) const {
    auto path = dialogTexts.find(dialog);
    std::string text;
    // A text that is not UTF-8 has been reported; a label made of it would not be readable.
    if (path == dialogTexts.end() || !Read(path->second, text) || FindNonUtf8(text).line != 0) {
        return {};
    }
    // A text shorter than three bytes compares unequal, so nothing is erased.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3); // the byte-order mark
    }
    return PlainExcerpt(text, limit);
}

bool StoryLint::StepExists(const Step& step) const {
    auto scene = story.find(step.scene);
    if (scene == story.end()) {
        return false;
    }
    auto plot = scene->second.find(step.plot);
    return plot != scene->second.end() && plot->second.nodes.count(step.node) > 0;
}

void StoryLint::BuildMap() {
    // Long enough to tell steps apart, short enough for a box on the map or a line read aloud.
    constexpr size_t kExcerptBytes = 60;
    // A false value tells the map's reader that the start and unreachable marks below were not
    // worked out.
    storyMap.reachabilityKnown = !reachable.empty();
    // sceneOrder, plotOrder and nodeOrder give the order in the files, with each id once.
    for (const auto& [sceneId, sceneName] : sceneOrder) {
        MapScene& scene = storyMap.scenes.emplace_back();
        scene.id = sceneId;
        scene.name = sceneName;
        scene.start = sceneId == startStep.scene;
        for (const std::string& plotId : plotOrder[sceneId]) {
            const Plot& plot = story[sceneId][plotId];
            MapPlot& mapPlot = scene.plots.emplace_back();
            mapPlot.id = plotId;
            mapPlot.title = DialogExcerpt(plot.titleDialog, kExcerptBytes);
            for (const std::string& nodeId : plot.nodeOrder) {
                const Step here{sceneId, plotId, nodeId};
                MapStep& step = mapPlot.steps.emplace_back();
                step.id = nodeId;
                auto dialog = plot.nodeDialogs.find(nodeId);
                step.excerpt =
                    dialog == plot.nodeDialogs.end() ? "" : DialogExcerpt(dialog->second, kExcerptBytes);
                // Step is compared only through <, so equality is tested as neither being less
                // than the other.
                step.start = !reachable.empty() && !(here < startStep) && !(startStep < here);
                step.unreachable = !reachable.empty() && !reachable.count(here);
                step.deadEnd = deadEnds.count(here) > 0;
                auto script = plot.nodeScripts.find(nodeId);
                // A step ends the game on the map only through its own script being in
                // endingScripts.
                step.endsGame = script != plot.nodeScripts.end() && endingScripts.count(script->second);
                for (const Move& move : plot.moves) {
                    if (move.from != nodeId) {
                        continue;
                    }
                    MapChoice& choice = step.choices.emplace_back();
                    choice.id = move.id;
                    choice.automatic = move.automatic;
                    choice.text = move.automatic ? "" : DialogExcerpt(move.menuDialog, kExcerptBytes);
                    if (!move.condition.empty()) {
                        // Keeps the script's file name without ".lua": "plot/res/cond/has_key.lua"
                        // gives "has_key". With no slash, rfind gives npos, and npos + 1 is 0, so
                        // the whole path is kept.
                        const size_t slash = move.condition.rfind('/');
                        choice.condition = move.condition.substr(slash + 1);
                        if (choice.condition.size() > 4 &&
                            choice.condition.compare(choice.condition.size() - 4, 4, ".lua") == 0) {
                            choice.condition.resize(choice.condition.size() - 4);
                        }
                    }
                    choice.endsGame = !move.script.empty() && endingScripts.count(move.script);
                    Step target{sceneId, plotId, move.to};
                    if (auto reference = plot.references.find(move.to); reference != plot.references.end()) {
                        target = reference->second;
                    }
                    choice.toScene = target.scene;
                    choice.toPlot = target.plot;
                    choice.toNode = target.node;
                    // False for a destination that does not exist, already reported by
                    // CheckDestinations.
                    choice.leadsSomewhere = StepExists(target);
                }
            }
        }
    }
}

} // namespace StoryLint
