#include "logic/StorySnapshot.h"

#include "LogCapture.h"
#include "StateStory.h"
#include "kiln/vfs/Vfs.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/Graph.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Echowood::Logic;

// A game in the small state story, then the same story read again (in place, as a reload does)
// with whatever a case changes in it.
class StorySnapshotTest : public testing::Test {
protected:
    void SetUp() override {
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(KILN_TEST_DATA "/fixtures/state/", "plot/plot/", 0);
        BuildStateStory(graph);
        objects.Load();
        // In the forest's last step, holding the rope and the lit lamp, the knife put down but
        // left active, the well and the hut found.
        state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i3"));
        state.Equipment().AddItem(ID(u"g2"), ID(u"o1"));
        state.Equipment().AddItem(ID(u"g2"), ID(u"o2"));
        objects.FindObject(ID(u"o2"), ID(u"g2"))->SetActive(true);
        objects.FindObject(ID(u"o9"), ID(u"g1"))->SetActive(true);
        state.RevealLocation(graph.FindLocationByName("well"));
        state.RevealLocation(graph.FindSceneLocation("forest", "hut"));
        log.Clear();
    }
    void TearDown() override { Kiln::Vfs::Shutdown(); }

    // The story read again, `change` applied to it, then the snapshot put back.
    void Reload(const std::function<void(Graph&)>& change) {
        Graph fresh;
        BuildStateStory(fresh);
        change(fresh);
        CharacterObjectManager freshObjects;
        freshObjects.Load();
        log.Clear(); // the fixture's own faults, said as it is read
        const StorySnapshot snapshot = TakeSnapshot(state, objects);
        checked = CheckSnapshot(snapshot, fresh);
        if (checked) {
            return;
        }
        objects.ReplaceWith(std::move(freshObjects));
        graph = std::move(fresh);
        RestoreSnapshot(snapshot, state, objects);
    }

    std::vector<ID> Held(const char16_t* group) {
        std::vector<ID> items;
        state.Equipment().Items(ID(group), items);
        return items;
    }

    LogCapture log;
    Graph graph;
    CharacterObjectManager objects;
    GameState state{graph};
    std::optional<Kiln::NarrowString> checked;
};

TEST_F(StorySnapshotTest, ThePlayerKeepsPositionHeldObjectsFlagsAndPlacesInTheStoryReadAgain) {
    Reload([](Graph&) {});
    ASSERT_FALSE(checked) << *checked;
    EXPECT_EQ(state.Current().Scene(), ID(u"s1"));
    EXPECT_EQ(state.Current().PlotNodeId(), ID(u"p1"));
    EXPECT_EQ(state.Current().InteractionNodeId(), ID(u"i3"));
    ASSERT_NE(state.FindInteractionNode(), nullptr);
    EXPECT_EQ(state.FindInteractionNode(),
              &graph.scenes[ID(u"s1")].plotNodes[ID(u"p1")].interactionNodes[ID(u"i3")]);
    EXPECT_EQ(Held(u"g2"), (std::vector<ID>{ID(u"o1"), ID(u"o2")}));
    EXPECT_TRUE(Held(u"g1").empty());
    // The objects were read afresh (inactive by default); their flags came from the snapshot.
    EXPECT_TRUE(objects.FindObject(ID(u"o2"), ID(u"g2"))->IsActive());
    EXPECT_FALSE(objects.FindObject(ID(u"o1"), ID(u"g2"))->IsActive());
    EXPECT_TRUE(objects.FindObject(ID(u"o9"), ID(u"g1"))->IsActive());
    EXPECT_EQ(state.Revealed(),
              (LocationSet{LocationRef{ID(), ID(u"l1")}, LocationRef{ID(u"s1"), ID(u"l2")}}));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StorySnapshotTest, APlaceTheStoryNoLongerHasIsHiddenAgainAndSaid) {
    Reload([](Graph& fresh) { fresh.scenes[ID(u"s1")].map.locations.erase(ID(u"l2")); });
    ASSERT_FALSE(checked) << *checked;
    EXPECT_EQ(state.Revealed(), (LocationSet{LocationRef{ID(), ID(u"l1")}}));
    EXPECT_EQ(state.Current().InteractionNodeId(), ID(u"i3"));
    EXPECT_EQ(Held(u"g2"), (std::vector<ID>{ID(u"o1"), ID(u"o2")}));
    bool said = false;
    for (const std::string& line : log.lines) {
        said = said || line.find("RELOAD The story no longer has place \"l2\" on the map of \"s1\"") !=
                           std::string::npos;
    }
    EXPECT_TRUE(said);
}

// A position the story read again lacks is refused with the element named; nothing changes.
TEST_F(StorySnapshotTest, APositionTheStoryNoLongerHasIsRefusedAndNamed) {
    struct Case {
        const char* name;
        std::function<void(Graph&)> change;
        const char* named;
    };
    const Case cases[] = {
        {"scene", [](Graph& g) { g.scenes.erase(ID(u"s1")); }, "scene \"s1\""},
        {"plot node", [](Graph& g) { g.scenes[ID(u"s1")].plotNodes.erase(ID(u"p1")); }, "plot node \"p1\""},
        {"interaction node",
         [](Graph& g) { g.scenes[ID(u"s1")].plotNodes[ID(u"p1")].interactionNodes.erase(ID(u"i3")); },
         "interaction node \"i3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload(c.change);
        ASSERT_TRUE(checked);
        EXPECT_NE(checked->find(c.named), std::string::npos) << *checked;
        EXPECT_EQ(state.Current().InteractionNodeId(), ID(u"i3"));
        EXPECT_EQ(Held(u"g2"), (std::vector<ID>{ID(u"o1"), ID(u"o2")}));
    }
}

} // namespace
