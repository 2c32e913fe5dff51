/*
 * Tests DescribeWhereAmI, which turns a game state into two lists of dialog IDs: the position,
 * built from the scene's place on the global map, the plot node's place on the scene map and the
 * node's title, and what is held, built from equipment groups and their objects. The fixture
 * mounts its own object data and adds places, descriptions and a title to the shared state story.
 */
#include "logic/WhereAmI.h"
#include "LogCapture.h"
#include "StateStory.h"
#include "kiln/vfs/Vfs.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Echowood::Logic::CharacterObjectManager;
using Echowood::Logic::DescribeWhereAmI;
using Echowood::Logic::GameState;
using Echowood::Logic::Graph;
using Echowood::Logic::ID;

// Reduces IDs to their text so expected results can be written as plain string lists.
std::vector<std::u16string> Texts(const std::vector<ID>& ids) {
    std::vector<std::u16string> texts;
    for (const ID& id : ids) {
        texts.push_back(id.text);
    }
    return texts;
}

class WhereAmITest : public testing::Test {
protected:
    void SetUp() override {
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(KILN_TEST_DATA "/fixtures/where/", "plot/plot/", 0);
        objects.Load();
        BuildStateStory(graph);
        // The forest stands at the well of the global map, its clearing at the hut.
        graph.scenes[ID(u"s1")].location = ID(u"l1");
        graph.globalMap.locations[ID(u"l1")].description = ID(u"d_well");
        graph.scenes[ID(u"s1")].map.locations[ID(u"l2")].description = ID(u"d_hut");
        graph.scenes[ID(u"s1")].plotNodes[ID(u"p1")].location = ID(u"l2");
        graph.scenes[ID(u"s1")].plotNodes[ID(u"p1")].titleDialog = ID(u"d_clearing");
    }
    void TearDown() override { Kiln::Vfs::Shutdown(); }

    LogCapture log;
    CharacterObjectManager objects;
    Graph graph;
};

TEST_F(WhereAmITest, ThePositionIsTheScenesPlaceThePlaceAndTheTitle) {
    const struct {
        const char16_t* scene;
        const char16_t* plotNode;
        std::vector<std::u16string> position;
    } cases[] = {
        {u"s1", u"p1", {u"d_well", u"d_hut", u"d_clearing"}},
        {u"s2", u"p2", {}},          // a scene the maps do not place and a node without a title
        {u"s1", u"p9", {u"d_well"}}, // a node the scene lacks
        {u"", u"", {}},              // no game
    };
    // A fresh state per row keeps one row's position from carrying into the next.
    for (const auto& c : cases) {
        GameState state(graph);
        state.SetPosition(ID(c.scene), ID(c.plotNode), ID());
        EXPECT_EQ(Texts(DescribeWhereAmI(state, objects).position), c.position)
            << std::string(c.scene, c.scene + std::char_traits<char16_t>::length(c.scene));
    }
}

TEST_F(WhereAmITest, WhatIsHeldIsEachGroupsNameThenItsObjectsWithoutTheHiddenGroup) {
    GameState state(graph);
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    // With nothing held the list is empty, with no group heading either.
    EXPECT_TRUE(DescribeWhereAmI(state, objects).held.empty());
    state.Equipment().AddItem(ID(u"g1"), ID(u"o2"));
    state.Equipment().AddItem(ID(u"g1"), ID(u"o1"));
    state.Equipment().AddItem(ID(u"g0"), ID(u"o9"));
    state.Equipment().AddItem(ID(u"g3"), ID(u"o3")); // no name dialog: the group's name alone
    state.Equipment().AddItem(ID(u"g7"), ID(u"o7")); // a group the story lacks: nothing
    // Expected are g1's title followed by its two objects, then g3's title alone; g0's o9 and the
    // unknown g7 add no line.
    EXPECT_EQ(Texts(DescribeWhereAmI(state, objects).held),
              (std::vector<std::u16string>{u"tools_title", u"rope_name", u"lamp_name", u"keys_title"}));
}

} // namespace
