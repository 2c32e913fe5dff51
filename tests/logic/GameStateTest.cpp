#include "logic/GameState.h"
#include "Dirs.h"
#include "LogCapture.h"
#include "StateStory.h"
#include "kiln/vfs/Vfs.h"
#include "logic/CharacterObjectManager.h"
#include "logic/Graph.h"
#include "logic/ProfileView.h"
#include "logic/SavedGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Echowood::Logic;

struct FakeProfiles : ProfileView {
    std::optional<Kiln::WideString> CurrentProfileName() const override { return name; }
    std::optional<Kiln::WideString> name;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The user's data folder lives under a temporary XDG_DATA_HOME and is mounted as the game does;
// the story's character objects come from the fixture folder.
class SavedGamesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "echowood-saves-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataHome = pattern;
        const char* previous = getenv("XDG_DATA_HOME");
        previousDataHome = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        userData = Echowood::Dirs::UserDataDir();
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(userData, Echowood::USER_ROOT, 2);
        Kiln::Vfs::MountNative(KILN_TEST_DATA "/fixtures/state/", "plot/plot/", 0);
        BuildStateStory(graph);
        objects.Load();
        profiles.name = u"Anna";
        log.Clear();
    }
    void TearDown() override {
        Kiln::Vfs::Shutdown();
        if (previousDataHome) {
            setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        fs::remove_all(dataHome, ignored);
    }

    fs::path SavesFolder() const { return fs::path(userData) / "saves"; }

    // Every file below the temporary data home, relative to it.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dataHome)) {
            if (entry.is_regular_file()) {
                files.push_back(fs::relative(entry.path(), dataHome).string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The equipment and revealed places of the format example: group g1 emptied, group g2
    // holding o1 and o2 (o2 active), the global location l1 and the forest's l2.
    void FillExample(GameState& target) {
        CharacterEquipmentManager& equipment = target.Equipment();
        equipment.AddItem(ID(u"g1"), ID(u"o9"));
        equipment.RemoveItem(ID(u"g1"), ID(u"o9"));
        equipment.AddItem(ID(u"g2"), ID(u"o2"));
        equipment.AddItem(ID(u"g2"), ID(u"o1"));
        objects.FindObject(ID(u"o2"), ID(u"g2"))->SetActive(true);
        target.RevealLocation(graph.FindSceneLocation("forest", "hut"));
        target.RevealLocation(graph.FindLocationByName("well"));
    }

    fs::path dataHome;
    std::optional<std::string> previousDataHome;
    std::string userData;
    LogCapture log;
    Graph graph;
    CharacterObjectManager objects;
    FakeProfiles profiles;
    GameState state{graph};
    SavedGames saves{state, objects, profiles};
};

TEST_F(SavedGamesTest, PathsFollowTheProfileAndStayInTheSavesFolder) {
    struct Case {
        std::u16string profile;
        const char* fileName;
        std::string path;
    } cases[] = {
        {u"Anna", SavedGames::kAutoSave, "user data/saves/Anna_auto_save.xml"},
        {u"Anna", SavedGames::kSave, "user data/saves/Anna_save.xml"},
        {u"Anna", SavedGames::kTryAgainSave, "user data/saves/Anna_try_again_save.xml"},
        {u"J\u00f6rg ..", SavedGames::kSave, "user data/saves/J\xc3\xb6rg .._save.xml"},
        {u"..", SavedGames::kSave, "user data/saves/.._save.xml"},
        {u"../../../escaped", SavedGames::kSave, "user data/saves/..%2F..%2F..%2Fescaped_save.xml"},
        {u"/tmp/escaped", SavedGames::kSave, "user data/saves/%2Ftmp%2Fescaped_save.xml"},
        {u"..\\up", SavedGames::kSave, "user data/saves/..%5Cup_save.xml"},
        {u"tab\tline\n", SavedGames::kSave, "user data/saves/tab%09line%0A_save.xml"},
    };
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    for (const Case& c : cases) {
        profiles.name = c.profile;
        EXPECT_EQ(saves.MakePath(c.fileName), c.path);
        saves.Write(c.fileName);
        EXPECT_TRUE(saves.Exists(c.fileName)) << c.path;
    }
    // Every save is a file directly inside the saves folder.
    for (const std::string& file : AllFiles()) {
        EXPECT_EQ(fs::path(file).parent_path(), fs::relative(SavesFolder(), dataHome)) << file;
    }
    EXPECT_EQ(AllFiles().size(), std::size(cases));

    profiles.name.reset();
    EXPECT_EQ(saves.MakePath(SavedGames::kSave), "user data/saves/");
}

TEST_F(SavedGamesTest, WithoutAProfileNothingIsWrittenOrRead) {
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    saves.WriteAutoSave();
    profiles.name.reset();
    EXPECT_FALSE(saves.AutoSaveExists());
    saves.WriteSave();
    EXPECT_FALSE(saves.ReadAutoSave());
    EXPECT_EQ(AllFiles(), (std::vector<std::string>{"Tarn_EN/user data/saves/Anna_auto_save.xml"}));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SavedGamesTest, SavePointFollowsOnlySavableNodes) {
    // Before any savable node of a run nothing can be written.
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i2"));
    saves.WriteAutoSave();
    EXPECT_FALSE(saves.AutoSaveExists());

    state.SetInteractionNode(ID(u"i1"));
    EXPECT_EQ(state.SavePoint().InteractionNodeId(), ID(u"i1"));
    state.SetInteractionNode(ID(u"i2"));
    EXPECT_EQ(state.SavePoint().InteractionNodeId(), ID(u"i1"));
    state.SetPosition(ID(u"s2"), ID(u"p1"), ID(u"i4")); // no such plot node in s2
    EXPECT_EQ(state.SavePoint().Scene(), ID(u"s1"));
    EXPECT_EQ(state.Current().Scene(), ID(u"s2"));
    EXPECT_EQ(state.FindInteractionNode(), nullptr);
    state.SetPosition(ID(u"s2"), ID(u"p2"), ID(u"i4"));
    EXPECT_EQ(state.SavePoint().Scene(), ID(u"s2"));
    EXPECT_EQ(state.SavePoint().PlotNodeId(), ID(u"p2"));
    EXPECT_EQ(state.SavePoint().InteractionNodeId(), ID(u"i4"));
}

TEST_F(SavedGamesTest, SaveAtANonSavableNodeHoldsTheLastSavablePositionAndPresentState) {
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i3"));
    state.SetInteractionNode(ID(u"i2"));
    FillExample(state);
    saves.WriteAutoSave();
    EXPECT_EQ(ReadFile(SavesFolder() / "Anna_auto_save.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                              "<game_save>\n"
                                                              "  <scene_node>s1</scene_node>\n"
                                                              "  <plot_node>p1</plot_node>\n"
                                                              "  <interaction_node>i3</interaction_node>\n"
                                                              "  <group_list>\n"
                                                              "    <group>\n"
                                                              "      <id>g1</id>\n"
                                                              "    </group>\n"
                                                              "    <group>\n"
                                                              "      <id>g2</id>\n"
                                                              "      <item_list>\n"
                                                              "        <item>\n"
                                                              "          <id>o1</id>\n"
                                                              "          <is_active>false</is_active>\n"
                                                              "        </item>\n"
                                                              "        <item>\n"
                                                              "          <id>o2</id>\n"
                                                              "          <is_active>true</is_active>\n"
                                                              "        </item>\n"
                                                              "      </item_list>\n"
                                                              "    </group>\n"
                                                              "  </group_list>\n"
                                                              "  <location_list>\n"
                                                              "    <location>\n"
                                                              "      <scene />\n"
                                                              "      <id>l1</id>\n"
                                                              "    </location>\n"
                                                              "    <location>\n"
                                                              "      <scene>s1</scene>\n"
                                                              "      <id>l2</id>\n"
                                                              "    </location>\n"
                                                              "  </location_list>\n"
                                                              "</game_save>\n");
    EXPECT_FALSE(fs::exists(SavesFolder() / "Anna_auto_save.xml.part"));
}

TEST_F(SavedGamesTest, EmptyEquipmentAndNoPlacesWriteOnlyThePosition) {
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    saves.WriteSave();
    EXPECT_EQ(ReadFile(SavesFolder() / "Anna_save.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                         "<game_save>\n"
                                                         "  <scene_node>s1</scene_node>\n"
                                                         "  <plot_node>p1</plot_node>\n"
                                                         "  <interaction_node>i1</interaction_node>\n"
                                                         "</game_save>\n");
}

TEST_F(SavedGamesTest, ASaveReadsBackIntoAFreshStateAndTwiceAddsNothing) {
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    FillExample(state);
    // Values that are markup in XML come back unchanged.
    state.Equipment().AddItem(ID(u"g<&>"), ID(u"a&b"));
    saves.WriteTryAgainSave();
    objects.FindObject(ID(u"o2"), ID(u"g2"))->SetActive(false);
    objects.FindObject(ID(u"o1"), ID(u"g2"))->SetActive(true);

    Graph sameStory;
    BuildStateStory(sameStory);
    GameState fresh(sameStory);
    SavedGames freshSaves(fresh, objects, profiles);
    fresh.RevealLocation(LocationRef{ID(u"s2"), ID(u"l7")}); // kept by reading
    ASSERT_TRUE(freshSaves.TryAgainSaveExists());
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(freshSaves.ReadTryAgainSave());
        EXPECT_EQ(fresh.Current().Scene(), ID(u"s1"));
        EXPECT_EQ(fresh.Current().PlotNodeId(), ID(u"p1"));
        EXPECT_EQ(fresh.Current().InteractionNodeId(), ID(u"i1"));
        EXPECT_EQ(fresh.SavePoint().InteractionNodeId(), ID(u"i1")) << "i1 is savable";
        std::vector<CharacterEquipmentManager::GroupEntry> groups;
        fresh.Equipment().Groups(groups);
        // Reading adds held objects only, so the emptied group g1 does not come back.
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].first, ID(u"g2"));
        EXPECT_EQ(groups[1].first, ID(u"g<&>"));
        std::vector<ID> items;
        fresh.Equipment().Items(ID(u"g2"), items);
        EXPECT_EQ(items, (std::vector<ID>{ID(u"o1"), ID(u"o2")}));
        EXPECT_TRUE(fresh.Equipment().HasItem(ID(u"g<&>"), ID(u"a&b")));
        EXPECT_FALSE(objects.FindObject(ID(u"o1"), ID(u"g2"))->IsActive());
        EXPECT_TRUE(objects.FindObject(ID(u"o2"), ID(u"g2"))->IsActive());
        EXPECT_EQ(fresh.Revealed(),
                  (LocationSet{LocationRef{ID(), ID(u"l1")}, LocationRef{ID(u"s1"), ID(u"l2")},
                               LocationRef{ID(u"s2"), ID(u"l7")}}));
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SavedGamesTest, DamagedSavesChangeNothingOrFallBack) {
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    state.RevealLocation(LocationRef{ID(), ID(u"l1")});
    for (const char* text : {"", "<game_save><scene_node>s2</scene_node>", "\xff\xfe garbage", "<a></b>"}) {
        std::ofstream(SavesFolder() / "Anna_save.xml", std::ios::binary) << text;
        EXPECT_TRUE(saves.SaveExists());
        EXPECT_FALSE(saves.ReadSave()) << text;
        EXPECT_EQ(state.Current().Scene(), ID(u"s1"));
        EXPECT_EQ(state.Revealed().size(), 1u);
    }

    // Missing values are reported and read as empty; an unreadable flag keeps the object's own;
    // an item whose object the story lacks is still held.
    objects.FindObject(ID(u"o2"), ID(u"g2"))->SetActive(true);
    std::ofstream(SavesFolder() / "Anna_save.xml", std::ios::binary)
        << "<other_root><plot_node>p1</plot_node><interaction_node>i2</interaction_node>"
           "<group_list><group><id>g2</id><item_list>"
           "<item><id>o2</id><is_active>maybe</is_active></item>"
           "<item><id>o1</id></item>"
           "<item><id>gone</id><is_active>true</is_active></item>"
           "</item_list></group></group_list>"
           "<location_list><location><id>l5</id></location></location_list></other_root>";
    log.Clear();
    EXPECT_TRUE(saves.ReadSave());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "XML ERROR String value missing: scene_node",
                                "XML id value missing: scene_node",
                                "XML Bool value missing: is_active",
                                "XML ERROR String value missing: scene",
                                "XML id value missing: scene",
                            }));
    EXPECT_FALSE(state.Current().Scene().IsValid());
    EXPECT_EQ(state.Current().InteractionNodeId(), ID(u"i2"));
    EXPECT_EQ(state.SavePoint().InteractionNodeId(), ID(u"i1"));
    EXPECT_TRUE(objects.FindObject(ID(u"o2"), ID(u"g2"))->IsActive());
    EXPECT_FALSE(objects.FindObject(ID(u"o1"), ID(u"g2"))->IsActive());
    EXPECT_TRUE(state.Equipment().HasItem(ID(u"g2"), ID(u"gone")));
    EXPECT_EQ(state.Revealed().count(LocationRef{ID(), ID(u"l5")}), 1u);

    // An absent save reads as nothing at all.
    log.Clear();
    EXPECT_FALSE(saves.ReadAutoSave());
    EXPECT_FALSE(saves.AutoSaveExists());
    EXPECT_TRUE(log.Errors().empty());
}

} // namespace
