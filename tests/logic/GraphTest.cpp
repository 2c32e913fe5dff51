/*
 * Tests Graph, the story that is read from XML under plot/plot/ with resource paths under
 * plot/res/. It checks the plot version, the global map, the scenes and their maps, and plot nodes
 * with their interaction nodes, reference nodes and interactions. It also checks the start
 * position and lookups by name and by id. It also shows how a broken, incomplete or wrongly rooted
 * file is reported through LogCapture and what is loaded anyway. StoryMount mounts a fixture story
 * and LoadStory reads it in the game's order; the single-file cases write into a TempFolder
 * instead.
 */
#include "logic/Graph.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/Vfs.h"
#include "logic/PlotPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Echowood::Logic::Graph;
using Echowood::Logic::ID;
using Echowood::Logic::LocationRef;
using Echowood::Logic::LocationSet;
using Strings = std::vector<std::string>;

namespace {

ID Id(const char* text) {
    // Builds an ID from UTF-8 text, so tests can write identifiers as plain literals.
    return ID::FromUtf8(text);
}

// Mounts one of the fixture stories at the folders the game reads them from.
class StoryMount {
public:
    explicit StoryMount(const std::string& story) {
        const std::string folder = std::string(KILN_TEST_DATA) + "/fixtures/" + story + "/";
        // Init comes before the mounts, and the destructor shuts the whole virtual file system
        // down, so only one StoryMount should live at a time.
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(folder + "plot/", "plot/plot/", 0);
        Kiln::Vfs::MountNative(folder + "res/", "plot/res/", 0);
    }
    ~StoryMount() { Kiln::Vfs::Shutdown(); }
};

// Loads a story as the game does: the version first, then the global map and the scenes.
bool LoadStory(Graph& graph) {
    // The version is checked first; on a wrong version neither the map nor the scenes are loaded.
    if (!graph.CheckPlotVersion()) {
        return false;
    }
    graph.LoadMap();
    graph.LoadScenes();
    return true;
}

TEST(PlotPathTest, BackslashesBecomeSlashesUnderTheResourceFolder) {
    // Backslashes become slashes and the path is placed under plot/res/.
    EXPECT_EQ(Echowood::Logic::PlotResourcePath("scripts\\open.lua"), "plot/res/scripts/open.lua");
    EXPECT_EQ(Echowood::Logic::PlotResourcePath("door.lua"), "plot/res/door.lua");
    // An empty path stays empty rather than becoming the resource folder itself.
    EXPECT_EQ(Echowood::Logic::PlotResourcePath(""), "");
}

class CompleteStoryTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadStory(graph)); }

    // Declared first, so the story is mounted before log and graph exist and unmounted only after
    // they are gone.
    StoryMount mount{"complete"};
    LogCapture log;
    Graph graph;
};

TEST_F(CompleteStoryTest, LoadsWithoutAReport) {
    EXPECT_EQ(log.Errors(), Strings{});
    // The three scenes include a_village_copy, which has no plot nodes.
    EXPECT_EQ(graph.scenes.size(), 3u);
    EXPECT_EQ(graph.startScene, Id("forest")) << "the later of two start scenes";
}

TEST_F(CompleteStoryTest, GlobalMap) {
    const auto& map = graph.globalMap;
    // The global map has no owner, while a scene's map is owned by its scene.
    EXPECT_FALSE(map.owner.IsValid());
    EXPECT_EQ(map.image, "plot/res/maps/global.png");
    ASSERT_EQ(map.locations.size(), 3u);
    const auto* harbour = map.FindLocation(Id("harbour"));
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->name, "Harbour") << "a repeated id keeps the first location";
    EXPECT_EQ(harbour->description, Id("harbour_description"));
    EXPECT_FALSE(harbour->owner.IsValid());
    EXPECT_TRUE(harbour->visible);
    EXPECT_EQ(harbour->image, "plot/res/maps/harbour_mark.png");
    EXPECT_EQ(harbour->x, 120);
    EXPECT_EQ(harbour->y, 32);
    // pier_2 is hidden and has no image, so its image path stays empty instead of becoming
    // plot/res/.
    const auto* pier = map.FindLocation(Id("pier_2"));
    ASSERT_NE(pier, nullptr);
    EXPECT_FALSE(pier->visible);
    EXPECT_EQ(pier->image, "");
    EXPECT_EQ(pier->x, -5);
    // Lookups by id are exact: "Harbour" is the location's name, not its id.
    EXPECT_EQ(map.FindLocation(Id("Harbour")), nullptr);
}

TEST_F(CompleteStoryTest, ScenesAndTheirMaps) {
    const auto* village = graph.FindScene(Id("village"));
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->name, "Village");
    EXPECT_EQ(village->location, Id("harbour"));
    EXPECT_EQ(village->music, Id("village_theme"));
    EXPECT_EQ(village->ambient, Id("village_birds"));
    EXPECT_EQ(village->startPlotNode, Id("village_well")) << "the later of two start plot nodes";
    EXPECT_EQ(village->plotNodes.size(), 2u);
    EXPECT_EQ(village->map.owner, Id("village"));
    EXPECT_EQ(village->map.image, "plot/res/maps/village.png");
    const auto* well = village->map.FindLocation(Id("well"));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->owner, Id("village"));
    EXPECT_EQ(well->x, 300);
    EXPECT_EQ(well->y, 400);

    const auto* forest = graph.FindScene(Id("forest"));
    ASSERT_NE(forest, nullptr);
    EXPECT_FALSE(forest->music.IsValid());
    EXPECT_FALSE(forest->ambient.IsValid());
    // The forest scene has no music, no ambient sound and no map locations, which leaves those
    // fields invalid or empty.
    EXPECT_TRUE(forest->map.locations.empty());

    const auto* copy = graph.FindScene(Id("a_village_copy"));
    ASSERT_NE(copy, nullptr);
    // The copy has no plot nodes and no map image, yet its map still records the scene as owner.
    EXPECT_TRUE(copy->plotNodes.empty());
    EXPECT_EQ(copy->map.owner, Id("a_village_copy"));
    EXPECT_EQ(copy->map.image, "");
    // Scene lookup by id is case-sensitive as well.
    EXPECT_EQ(graph.FindScene(Id("Village")), nullptr);
}

TEST_F(CompleteStoryTest, PlotNodeWithEveryStepKind) {
    const auto* node = graph.FindScene(Id("forest"))->FindPlotNode(Id("forest_edge"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->titleDialog, Id("forest_edge_title"));
    EXPECT_EQ(node->music, Id("forest_theme"));
    EXPECT_EQ(node->ambient, Id("forest_wind"));
    EXPECT_EQ(node->location, Id("clearing"));
    EXPECT_TRUE(node->isStartNode);
    EXPECT_EQ(node->startInteractionNode, Id("arrive"));

    const auto* arrive = node->FindInteractionNode(Id("arrive"));
    ASSERT_NE(arrive, nullptr);
    EXPECT_EQ(arrive->music, Id("arrive_theme"));
    EXPECT_EQ(arrive->ambient, Id("arrive_rain"));
    EXPECT_EQ(arrive->actionScript, "plot/res/scripts/arrive.lua");
    // arrive is read as not savable, so in a running game it would not move the save point.
    EXPECT_FALSE(arrive->savable);
    EXPECT_FALSE(arrive->dialogDrawn);
    ASSERT_EQ(arrive->dialogs.entries.size(), 2u);
    EXPECT_EQ(arrive->dialogs.entries[1].dialog, Id("arrive_2"));
    EXPECT_EQ(arrive->dialogs.entries[1].weight, 3);
    // The chosen dialog index starts at -1 even though two dialogs are listed.
    EXPECT_EQ(arrive->dialogs.chosen, -1);
    ASSERT_EQ(arrive->effects.size(), 3u);
    EXPECT_EQ(arrive->effects[0].sound, Id("twig"));
    EXPECT_EQ(arrive->effects[1].sound, Id("leaves"));
    // The sound effects keep the order in which the file lists them.
    EXPECT_EQ(arrive->effects[2].sound, Id("owl"));

    const auto* path = node->FindInteractionNode(Id("path"));
    ASSERT_NE(path, nullptr);
    // path has no savable element in its file, so the default applies.
    EXPECT_TRUE(path->savable) << "savable defaults to true";
    EXPECT_EQ(path->actionScript, "");
    EXPECT_TRUE(path->dialogs.entries.empty());
    EXPECT_TRUE(path->effects.empty());

    const auto* reference = node->FindReferenceNode(Id("to_village"));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->sceneNode, Id("village"));
    EXPECT_EQ(reference->plotNode, Id("village_square"));
    EXPECT_EQ(reference->interactionNode, Id("gate"));
    // Reference nodes and interaction nodes are looked up separately; an id found by one lookup is
    // not found by the other.
    EXPECT_EQ(node->FindInteractionNode(Id("to_village")), nullptr);
    EXPECT_EQ(node->FindReferenceNode(Id("arrive")), nullptr);

    const auto* goPath = node->FindInteraction(Id("go_path"));
    ASSERT_NE(goPath, nullptr);
    EXPECT_EQ(goPath->from, Id("arrive"));
    EXPECT_EQ(goPath->to, Id("path"));
    EXPECT_EQ(goPath->menuDialog, Id("menu_go_path"));
    EXPECT_EQ(goPath->music, Id("path_theme"));
    EXPECT_EQ(goPath->ambient, Id("path_steps"));
    EXPECT_EQ(goPath->actionScript, "plot/res/scripts/open.lua");
    EXPECT_EQ(goPath->conditionScript, "plot/res/conditions/can_walk.lua");
    EXPECT_EQ(goPath->weight, 0);
    EXPECT_EQ(goPath->priority, 2);
    ASSERT_EQ(goPath->dialogs.entries.size(), 1u);
    ASSERT_EQ(goPath->effects.size(), 1u);
    // Effect start times keep fractions, here 1.5.
    EXPECT_EQ(goPath->effects[0].startTime, 1.5);
    EXPECT_FALSE(goPath->dialogDrawn);

    const auto* goVillage = node->FindInteraction(Id("go_village"));
    ASSERT_NE(goVillage, nullptr);
    EXPECT_FALSE(goVillage->menuDialog.IsValid()) << "an empty interaction";
    // Weight and priority take the values in the file, including a negative priority.
    EXPECT_EQ(goVillage->weight, 3);
    EXPECT_EQ(goVillage->priority, -1);
    EXPECT_EQ(goVillage->conditionScript, "");
    EXPECT_EQ(node->FindInteraction(Id("missing")), nullptr);
}

TEST_F(CompleteStoryTest, StartPosition) {
    // The start position follows startScene to that scene's start plot node and then to that
    // node's start interaction node.
    const auto start = graph.StartPosition();
    EXPECT_EQ(start.scene, Id("forest"));
    EXPECT_EQ(start.plotNode, Id("forest_edge"));
    EXPECT_EQ(start.interactionNode, Id("arrive"));

    graph.startScene = Id("village");
    // Changing startScene alone moves the whole start position to the village's start plot node.
    EXPECT_EQ(graph.StartPosition().interactionNode, Id("bucket"));
    graph.FindScene(Id("village"))->startPlotNode = Id("no_such_node");
    // A start plot node that does not exist makes all three parts invalid rather than leaving a
    // partial position.
    const auto none = graph.StartPosition();
    EXPECT_FALSE(none.scene.IsValid());
    EXPECT_FALSE(none.plotNode.IsValid());
    EXPECT_FALSE(none.interactionNode.IsValid());
}

TEST_F(CompleteStoryTest, NameLookupsAreExactAndTakeTheFirstInIDOrder) {
    const auto* village = graph.FindSceneByName("Village");
    ASSERT_NE(village, nullptr);
    // "a_village_copy" comes before "village" in ID order, so the copy wins the name "Village".
    EXPECT_EQ(village->id, Id("a_village_copy"));
    // Names must match exactly, case included.
    EXPECT_EQ(graph.FindSceneByName("village"), nullptr);
    EXPECT_EQ(graph.FindSceneByName("Forest")->id, Id("forest"));

    struct Case {
        const char* scene; // null: the global map
        const char* location;
        const char* owner;
        const char* id;
    } cases[] = {
        {nullptr, "Pier", "", "pier_1"},
        {nullptr, "Harbour", "", "harbour"},
        {nullptr, "harbour", "", ""},
        {nullptr, "Second harbour", "", ""},
        {"Forest", "Well", "", ""},
        {"Nowhere", "Well", "", ""},
        // The scene named Village first in ID order is the copy, which has no map.
        {"Village", "Well", "", ""},
    };
    for (const Case& c : cases) {
        const LocationRef found =
            c.scene ? graph.FindSceneLocation(c.scene, c.location) : graph.FindLocationByName(c.location);
        EXPECT_EQ(found.owner, Id(c.owner)) << c.location;
        EXPECT_EQ(found.location, Id(c.id)) << c.location;
    }
    // With the copy removed, "Village" names the real village and its Well is found.
    graph.scenes.erase(Id("a_village_copy"));
    const LocationRef well = graph.FindSceneLocation("Village", "Well");
    EXPECT_EQ(well.owner, Id("village"));
    EXPECT_EQ(well.location, Id("well"));
}

TEST_F(CompleteStoryTest, VisibleLocationsAreTheVisibleAndTheRevealed) {
    auto Visible = [](const Echowood::Logic::Map& map, const LocationSet& revealed) {
        std::vector<const Echowood::Logic::Location*> output;
        map.VisibleLocations(revealed, output);
        std::vector<std::u16string> ids;
        for (const auto* location : output) {
            ids.push_back(location->id.text);
        }
        return ids;
    };
    const auto& village = graph.FindScene(Id("village"))->map;
    // Without revealed places only the location marked visible shows.
    EXPECT_EQ(Visible(graph.globalMap, {}), std::vector<std::u16string>{u"harbour"});
    // A revealed place shows only on the map of its own owner: pier_1 revealed under the village
    // adds nothing to the global map.
    EXPECT_EQ(Visible(graph.globalMap, {{ID(), Id("pier_2")}, {Id("village"), Id("pier_1")}}),
              (std::vector<std::u16string>{u"harbour", u"pier_2"}));
    EXPECT_EQ(Visible(village, {{Id("village"), Id("well")}}),
              (std::vector<std::u16string>{u"square", u"well"}));
}

// A story file that is not XML at all is reported once, with the parser's line and reason, instead
// of value by value; the rest of the story loads.
TEST(MalformedStoryTest, EachBrokenFileIsOneLineAndTheRestLoads) {
    TempFolder folder("plot/plot/");
    // The resources are mounted from the fixture as they are; only the plot files are copied, so
    // that they can be damaged.
    Kiln::Vfs::MountNative(std::string(KILN_TEST_DATA) + "/fixtures/complete/res/", "plot/res/", 0);
    const std::string complete = std::string(KILN_TEST_DATA) + "/fixtures/complete/plot/";
    // Every plot file of the complete story is copied byte for byte into the temporary plot
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(complete)) {
        std::ifstream in(entry.path(), std::ios::binary);
        folder.Write(entry.path().filename().string(),
                     std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    // map.xml gets an attribute without quotes; a plot node file is cut short.
    std::string map = folder.Read("map.xml");
    const size_t at = map.find("<location_list>");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of "<location_list>", so exactly that tag is replaced by one with an
    // unquoted attribute.
    map.replace(at, 15, "<location_list kind=open>");
    folder.Write("map.xml", map);
    // The reported line is one more than the number of newlines before the broken tag.
    const int mapLine =
        1 + static_cast<int>(std::count(map.begin(), map.begin() + static_cast<long>(at), '\n'));
    const std::string well = folder.Read("village_well.xml");
    // Half of the well plot node file is kept, which leaves its XML unfinished.
    folder.Write("village_well.xml", well.substr(0, well.size() / 2));

    LogCapture log;
    Graph graph;
    graph.LoadMap();
    // The whole file is reported in one line, with the parser's line and reason, and no line for
    // each missing value.
    EXPECT_EQ(log.Errors(), (Strings{"XML ERROR Not well-formed: plot/plot/map.xml line " +
                                     std::to_string(mapLine) + ": not well-formed (invalid token)"}));
    // Nothing of the broken map is kept.
    EXPECT_TRUE(graph.globalMap.locations.empty());

    log.Clear();
    graph.LoadScenes();
    ASSERT_EQ(log.Errors().size(), 1u);
    // Only the start of the message is checked, because the line number depends on where the cut
    // fell; rfind with a start of 0 tests for a prefix.
    EXPECT_EQ(log.Errors()[0].rfind("XML ERROR Not well-formed: plot/plot/village_well.xml line ", 0), 0u)
        << log.Errors()[0];
    const auto* village = graph.FindScene(Id("village"));
    ASSERT_NE(village, nullptr);
    EXPECT_NE(village->FindPlotNode(Id("village_square")), nullptr);
    // The scene keeps its other plot node; only the broken one is missing.
    EXPECT_EQ(village->plotNodes.size(), 1u);
    EXPECT_NE(graph.FindScene(Id("forest")), nullptr);
}

TEST(GapsStoryTest, EveryMissingValueIsReportedAndDefaulted) {
    StoryMount mount("gaps");
    LogCapture log;
    Graph graph;
    graph.LoadMap();
    // Each missing value is reported in the order it is read; string ids give two lines each, one
    // for the string and one for the id.
    EXPECT_EQ(log.Errors(), (Strings{
                                "XML ERROR String value missing: image",
                                "XML ERROR String value missing: name",
                                "XML ERROR String value missing: location_description",
                                "XML id value missing: location_description",
                                "XML ERROR String value missing: id",
                                "XML id value missing: id",
                                "XML Bool value missing: is_visible",
                                "XML ERROR Int value missing - x",
                                "XML ERROR Int value missing - y",
                            }));
    ASSERT_EQ(graph.globalMap.locations.size(), 1u);
    // The location with no id is stored under the empty identifier, and its bool and ints default
    // to false and 0.
    const auto& nameless = graph.globalMap.locations.begin()->second;
    EXPECT_FALSE(nameless.id.IsValid());
    EXPECT_FALSE(nameless.visible);
    EXPECT_EQ(nameless.x, 0);
    EXPECT_EQ(nameless.y, 0);
    EXPECT_EQ(graph.globalMap.image, "");

    log.Clear();
    graph.LoadScenes();
    // Every missing value in the scene list and the plot node files is reported, in reading order.
    Strings expected = {
        // A scene_node without children.
        "XML ERROR String value missing: id",
        "XML id value missing: id",
        "XML ERROR String value missing: location",
        "XML id value missing: location",
        "XML ERROR String value missing: name",
        "PLOT ERROR Error reading plot nodes",
        "XML Bool value missing: is_start_node",
        // Scene s2: its map picture, then a plot node file that does not exist...
        "FILE ERROR File does not exist: (plot/res/maps/missing.png)",
        "XML ERROR String value missing: id",
        "XML id value missing: id",
        "XML ERROR String value missing: title_dialog_id",
        "XML id value missing: title_dialog_id",
        "XML Bool value missing: is_start_node",
        "XML ERROR String value missing: location",
        "XML id value missing: location",
        "PLOT ERROR Error reading plot node - interaction nodes list",
        "PLOT ERROR Error reading plot node - interaction list",
        // ... and one whose steps are empty: the reference node is read first.
        "XML ERROR String value missing: id",
        "XML id value missing: id",
        "XML ERROR String value missing: scene_node_id",
        "XML id value missing: scene_node_id",
        "XML ERROR String value missing: plot_node_id",
        "XML id value missing: plot_node_id",
        "XML ERROR String value missing: interaction_node_id",
        "XML id value missing: interaction_node_id",
        "XML ERROR String value missing: id",
        "XML id value missing: id",
        "XML Bool value missing: is_start_node",
        "XML ERROR String value missing: id",
        "XML id value missing: id",
        "XML ERROR String value missing: from",
        "XML id value missing: from",
        "XML ERROR String value missing: to",
        "XML id value missing: to",
        "XML ERROR Int value missing - weight",
        "XML ERROR Int value missing - priority",
    };
    EXPECT_EQ(log.Errors(), expected);

    ASSERT_EQ(graph.scenes.size(), 2u);
    // The scene without children is stored under the empty identifier with an empty name.
    const auto* empty = graph.FindScene(ID());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->name, "");
    EXPECT_TRUE(empty->plotNodes.empty());
    // s2 is the start scene even though its plot nodes are incomplete.
    EXPECT_EQ(graph.startScene, Id("s2"));

    const auto* s2 = graph.FindScene(Id("s2"));
    ASSERT_NE(s2, nullptr);
    // A map picture that does not exist is reported but its path is still kept.
    EXPECT_EQ(s2->map.image, "plot/res/maps/missing.png");
    ASSERT_EQ(s2->plotNodes.size(), 2u);
    const auto* absent = s2->FindPlotNode(ID());
    ASSERT_NE(absent, nullptr) << "a missing plot node file is stored under the empty identifier";
    EXPECT_FALSE(absent->isStartNode);
    EXPECT_TRUE(absent->interactionNodes.empty());
    EXPECT_TRUE(absent->interactions.empty());

    const auto* sparse = s2->FindPlotNode(Id("sparse"));
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(s2->startPlotNode, Id("sparse"));
    EXPECT_FALSE(sparse->startInteractionNode.IsValid());
    const auto* interaction = sparse->FindInteraction(ID());
    ASSERT_NE(interaction, nullptr);
    // A missing weight or priority defaults to 0.
    EXPECT_EQ(interaction->weight, 0);
    EXPECT_EQ(interaction->priority, 0);
    const auto* node = sparse->FindInteractionNode(ID());
    ASSERT_NE(node, nullptr);
    // savable defaults to true here too, when the element is missing.
    EXPECT_TRUE(node->savable);

    // The start plot node has no start interaction node (only one without an id).
    const auto start = graph.StartPosition();
    // The start position is all invalid, not a position with an empty interaction node.
    EXPECT_FALSE(start.scene.IsValid());
    EXPECT_FALSE(start.plotNode.IsValid());
    EXPECT_FALSE(start.interactionNode.IsValid());
}

TEST(PlotVersionTest, OnlyVersion1410UnderARootNamedVersionPasses) {
    struct Case {
        const char* text; // null: no version file
        bool ok;
        Strings errors;
    } cases[] = {
        {"<version><plot_version>1410</plot_version></version>", true, {}},
        {"<versions><plot_version>1410</plot_version></versions>", true, {}},
        {"<version><plot_version>1409</plot_version></version>", false, {"PLOT ERROR Invalid Plot version"}},
        {"<plot><plot_version>1410</plot_version></plot>", false, {"PLOT ERROR Invalid Plot version"}},
        {"<version><plot_version>soon</plot_version></version>", false, {"PLOT ERROR Invalid Plot version"}},
        {"<version/>",
         false,
         {"XML ERROR Int value missing - plot_version", "PLOT ERROR Invalid Plot version"}},
        {"<version><plot_version>1410</plot_version>",
         false,
         {"XML ERROR Not well-formed: plot/plot/version.xml line 1: no element found",
          "PLOT ERROR Invalid Plot version"}},
        {nullptr, false, {"PLOT ERROR Invalid Plot version"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, log and graph, so no file or message carries over to the
        // next case.
        TempFolder folder("plot/plot/");
        if (c.text) {
            folder.Write("version.xml", c.text);
        }
        LogCapture log;
        Graph graph;
        EXPECT_EQ(graph.CheckPlotVersion(), c.ok) << (c.text ? c.text : "no file");
        EXPECT_EQ(log.Errors(), c.errors) << (c.text ? c.text : "no file");
    }
}

TEST(SceneListTest, ARootOtherThanSceneNodeListLoadsNoScene) {
    struct Case {
        const char* text; // null: no scene list
        size_t scenes;
        Strings errors;
    } cases[] = {
        {"<scene_node_list><scene_node><id>a</id><location>l</location><name>A</name>"
         "<plot_node_list/><is_start_node>false</is_start_node></scene_node></scene_node_list>",
         1,
         {}},
        {"<scene_node_list_v2><scene_node><id>a</id><location>l</location><name>A</name>"
         "<plot_node_list/><is_start_node>false</is_start_node></scene_node></scene_node_list_v2>",
         1,
         {}},
        {"<scenes><scene_node><id>a</id></scene_node></scenes>", 0, {"PLOT ERROR Error reading scene nodes"}},
        {"<scene_node_list>",
         0,
         {"XML ERROR Not well-formed: plot/plot/scene_node_list.xml line 1: no element found",
          "PLOT ERROR Error reading scene nodes"}},
        {nullptr, 0, {"PLOT ERROR Error reading scene nodes"}},
    };
    for (const Case& c : cases) {
        TempFolder folder("plot/plot/");
        if (c.text) {
            folder.Write("scene_node_list.xml", c.text);
        }
        LogCapture log;
        Graph graph;
        graph.LoadScenes();
        EXPECT_EQ(graph.scenes.size(), c.scenes) << (c.text ? c.text : "no file");
        EXPECT_EQ(log.Errors(), c.errors) << (c.text ? c.text : "no file");
    }
}

} // namespace
