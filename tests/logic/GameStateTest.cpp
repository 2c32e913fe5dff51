/*
 * Tests how SavedGames writes and reads the game's XML saves, and how GameState tracks the save
 * point it writes from. SavedGames turns the current profile name into a file in the saves folder.
 * It writes the savable position, the equipment groups, the revealed places and each held object's
 * active flag from CharacterObjectManager. Reading checks the whole file against the story before
 * anything changes. Each test gets its own XDG_DATA_HOME, mounted as the game mounts the user data
 * folder, and a story built by BuildStateStory. The tests cover path escaping, the exact format,
 * round trips, damaged files, dropped entries, skipped autosaves and failed writes.
 */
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
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Echowood::Logic;

// A profile view whose current name is whatever the test stores in name; resetting it to an empty
// optional means no profile is selected, which the tests below show SavedGames treats as nothing
// to write or read, without an error.
struct FakeProfiles : ProfileView {
    std::optional<Kiln::WideString> CurrentProfileName() const override { return name; }
    std::optional<Kiln::WideString> name;
};

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes exactly as written, so the XML comparisons below are byte-exact,
    // line endings included.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The user's data folder lives under a temporary XDG_DATA_HOME and is mounted as the game does;
// the story's character objects come from the fixture folder.
class SavedGamesTest : public testing::Test {
protected:
    // The order matters: XDG_DATA_HOME must be set before Dirs::UserDataDir is asked, so that the
    // user data folder lands inside the temporary folder, and Vfs::Init must run before any mount.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "echowood-saves-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX of the buffer in place, which is why the string's
        // own data is passed; a null result fails the assertion and stops this test's setup.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataHome = pattern;
        const char* previous = getenv("XDG_DATA_HOME");
        // Kept so that TearDown can put the variable back, or unset it if it was never set, and
        // later tests see the environment as it was.
        previousDataHome = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        userData = Echowood::Dirs::UserDataDir();
        Kiln::Vfs::Init();
        // Save paths are given as virtual ones, such as user data/saves/..._save.xml, and reach
        // the disk through this mount; the tests check the files themselves under userData.
        Kiln::Vfs::MountNative(userData, Echowood::USER_ROOT, 2);
        // The fixture folder supplies the character objects that objects.Load reads, such as o1
        // and o2 in group g2.
        Kiln::Vfs::MountNative(KILN_TEST_DATA "/fixtures/state/", "plot/plot/", 0);
        BuildStateStory(graph);
        objects.Load();
        profiles.name = u"Anna";
        // Messages from setup are dropped so each test sees only the errors its own calls produce.
        log.Clear();
    }
    void TearDown() override {
        // The virtual file system is shut down before the folder it mounts is deleted; remove_all
        // takes an error_code so a failed removal does not throw from TearDown.
        Kiln::Vfs::Shutdown();
        if (previousDataHome) {
            setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        fs::remove_all(dataHome, ignored);
    }

    // The real folder on disk where the saves are expected to appear.
    fs::path SavesFolder() const { return fs::path(userData) / "saves"; }

    // Every file below the temporary data home, relative to it.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dataHome)) {
            if (entry.is_regular_file()) {
                // Paths are relative to dataHome, so expected lists include the folder that
                // Dirs::UserDataDir chooses below the data home.
                files.push_back(fs::relative(entry.path(), dataHome).string());
            }
        }
        // Sorted because directory iteration has no set order.
        std::sort(files.begin(), files.end());
        return files;
    }

    // The equipment and revealed places of the format example: group g1 emptied, group g2
    // holding o1 and o2 (o2 active), the global location l1 and the forest's l2.
    void FillExample(GameState& target) {
        CharacterEquipmentManager& equipment = target.Equipment();
        // o9 is added and removed again so that g1 exists but holds nothing; the saved file then
        // lists g1 with an id and no item_list.
        equipment.AddItem(ID(u"g1"), ID(u"o9"));
        equipment.RemoveItem(ID(u"g1"), ID(u"o9"));
        // o2 is added before o1, yet the written file and Items both give o1 first, so insertion
        // order is not what the save follows.
        equipment.AddItem(ID(u"g2"), ID(u"o2"));
        equipment.AddItem(ID(u"g2"), ID(u"o1"));
        // The active flag lives on the object in CharacterObjectManager, not in the equipment, so
        // it is set there.
        objects.FindObject(ID(u"o2"), ID(u"g2"))->SetActive(true);
        // In this story the hut in the forest is place l2 of scene s1 and the well is the global
        // place l1; the file lists l1, with an empty scene, before l2.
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
    // Members are built in declaration order, so graph exists before state takes it and state,
    // objects and profiles exist before saves holds them; the graph is only filled later, in
    // SetUp.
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
    // i1 is a savable node, so there is a save point to write; without one Write produces no file,
    // as the savable-node test shows.
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    for (const Case& c : cases) {
        profiles.name = c.profile;
        // ".." is kept as it is, while slashes, backslashes, tabs and newlines become %2F, %5C,
        // %09 and %0A, so no name can point outside the saves folder.
        EXPECT_EQ(saves.MakePath(c.fileName), c.path);
        saves.Write(c.fileName);
        EXPECT_TRUE(saves.Exists(c.fileName)) << c.path;
    }
    // Every save is a file directly inside the saves folder.
    for (const std::string& file : AllFiles()) {
        // Every file's parent is the saves folder itself, which proves that no escaped name
        // climbed out or made a subfolder.
        EXPECT_EQ(fs::path(file).parent_path(), fs::relative(SavesFolder(), dataHome)) << file;
    }
    // One file per case, so no two profile names were written to the same file.
    EXPECT_EQ(AllFiles().size(), std::size(cases));

    profiles.name.reset();
    // Without a profile only the folder is left, with no file name.
    EXPECT_EQ(saves.MakePath(SavedGames::kSave), "user data/saves/");
}

TEST_F(SavedGamesTest, WithoutAProfileNothingIsWrittenOrRead) {
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    // Written while the profile is still set, so the file exists; every call after the reset must
    // act as if it were absent.
    saves.WriteAutoSave();
    profiles.name.reset();
    EXPECT_FALSE(saves.AutoSaveExists());
    saves.WriteSave();
    EXPECT_FALSE(saves.ReadAutoSave());
    // Only the first autosave is on disk, and WriteSave without a profile left no file.
    EXPECT_EQ(AllFiles(), (std::vector<std::string>{"Tarn_EN/user data/saves/Anna_auto_save.xml"}));
    // A missing profile is not reported as an error.
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SavedGamesTest, SavePointFollowsOnlySavableNodes) {
    // Before any savable node of a run nothing can be written.
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i2"));
    saves.WriteAutoSave();
    EXPECT_FALSE(saves.AutoSaveExists());

    state.SetInteractionNode(ID(u"i1"));
    EXPECT_EQ(state.SavePoint().InteractionNodeId(), ID(u"i1"));
    // Moving to the non-savable i2 leaves the save point at i1.
    state.SetInteractionNode(ID(u"i2"));
    EXPECT_EQ(state.SavePoint().InteractionNodeId(), ID(u"i1"));
    // The current position moves even to a place the story lacks, but the save point keeps the
    // last savable one and the node lookup gives null.
    state.SetPosition(ID(u"s2"), ID(u"p1"), ID(u"i4")); // no such plot node in s2
    EXPECT_EQ(state.SavePoint().Scene(), ID(u"s1"));
    EXPECT_EQ(state.Current().Scene(), ID(u"s2"));
    EXPECT_EQ(state.FindInteractionNode(), nullptr);
    // i4 in p2 is savable, so all three parts of the save point move together.
    state.SetPosition(ID(u"s2"), ID(u"p2"), ID(u"i4"));
    EXPECT_EQ(state.SavePoint().Scene(), ID(u"s2"));
    EXPECT_EQ(state.SavePoint().PlotNodeId(), ID(u"p2"));
    EXPECT_EQ(state.SavePoint().InteractionNodeId(), ID(u"i4"));
}

TEST_F(SavedGamesTest, SaveAtANonSavableNodeHoldsTheLastSavablePositionAndPresentState) {
    // i3 is savable and becomes the save point; the move to i2 afterwards does not change it.
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i3"));
    state.SetInteractionNode(ID(u"i2"));
    FillExample(state);
    saves.WriteAutoSave();
    // The position comes from the save point (i3), while equipment and places are the ones held at
    // the time of writing.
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
    // The write leaves no file with the .part suffix beside the save.
    EXPECT_FALSE(fs::exists(SavesFolder() / "Anna_auto_save.xml.part"));
}

TEST_F(SavedGamesTest, EmptyEquipmentAndNoPlacesWriteOnlyThePosition) {
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    // With no groups and no revealed places, neither group_list nor location_list is written at
    // all.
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
    saves.WriteTryAgainSave();
    // The flags are swapped after writing, so the read must restore o1 as inactive and o2 as
    // active from the file.
    objects.FindObject(ID(u"o2"), ID(u"g2"))->SetActive(false);
    objects.FindObject(ID(u"o1"), ID(u"g2"))->SetActive(true);

    // A separate graph and state stand for a new game, while objects is shared, so the flags read
    // back into the same manager.
    Graph sameStory;
    BuildStateStory(sameStory);
    GameState fresh(sameStory);
    SavedGames freshSaves(fresh, objects, profiles);
    // A place revealed before the read survives it, so reading adds to the revealed set instead of
    // replacing it.
    fresh.RevealLocation(LocationRef{ID(u"s2"), ID(u"l7")}); // kept by reading
    ASSERT_TRUE(freshSaves.TryAgainSaveExists());
    // The second pass proves that reading the same save again adds no duplicate items or places.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(freshSaves.ReadTryAgainSave());
        EXPECT_EQ(fresh.Current().Scene(), ID(u"s1"));
        EXPECT_EQ(fresh.Current().PlotNodeId(), ID(u"p1"));
        EXPECT_EQ(fresh.Current().InteractionNodeId(), ID(u"i1"));
        EXPECT_EQ(fresh.SavePoint().InteractionNodeId(), ID(u"i1")) << "i1 is savable";
        std::vector<CharacterEquipmentManager::GroupEntry> groups;
        fresh.Equipment().Groups(groups);
        // Reading adds held objects only, so the emptied group g1 does not come back.
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].first, ID(u"g2"));
        std::vector<ID> items;
        fresh.Equipment().Items(ID(u"g2"), items);
        EXPECT_EQ(items, (std::vector<ID>{ID(u"o1"), ID(u"o2")}));
        EXPECT_FALSE(objects.FindObject(ID(u"o1"), ID(u"g2"))->IsActive());
        EXPECT_TRUE(objects.FindObject(ID(u"o2"), ID(u"g2"))->IsActive());
        EXPECT_EQ(fresh.Revealed(),
                  (LocationSet{LocationRef{ID(), ID(u"l1")}, LocationRef{ID(u"s1"), ID(u"l2")},
                               LocationRef{ID(u"s2"), ID(u"l7")}}));
    }
    EXPECT_TRUE(log.Errors().empty());
}

// A save that is no save of this story is refused whole: nothing of the game changes, one line
// names the file and what is wrong, and the file is set aside where the menus no longer see it.
TEST_F(SavedGamesTest, DamagedSavesChangeNothingAndAreSetAside) {
    // A well-formed, valid save; the last case pads it with a comment until it is too large.
    const std::string valid = "<game_save><scene_node>s1</scene_node><plot_node>p1</plot_node>"
                              "<interaction_node>i3</interaction_node></game_save>";
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "it is empty"},
        {"<game_save><scene_node>s2</scene_node>", "it is not well-formed XML (line 1: no element found)"},
        {"\xff\xfe garbage", "it is not well-formed XML (line 1: syntax error)"},
        {"<game_save>\n<a></b>", "it is not well-formed XML (line 2: mismatched tag)"},
        {"<other_root><scene_node>s1</scene_node><plot_node>p1</plot_node>"
         "<interaction_node>i3</interaction_node></other_root>",
         "its root element is other_root, not game_save"},
        {"<game_save><plot_node>p1</plot_node><interaction_node>i3</interaction_node></game_save>",
         "the story has no scene \"\""},
        {"<game_save><scene_node>s9</scene_node><plot_node>p1</plot_node>"
         "<interaction_node>i3</interaction_node></game_save>",
         "the story has no scene \"s9\""},
        {"<game_save><scene_node>s2</scene_node><plot_node>p1</plot_node>"
         "<interaction_node>i3</interaction_node></game_save>",
         "the story has no plot node \"p1\" in scene \"s2\""},
        {"<game_save><scene_node>s1</scene_node><plot_node>p1</plot_node>"
         "<interaction_node>i9</interaction_node></game_save>",
         "the story has no interaction node \"i9\" in plot node \"p1\""},
        {valid + "<!--" + std::string(SavedGames::kMaxSaveBytes, '-') + "-->",
         "it is larger than a saved game can be"},
    };
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    FillExample(state);
    const LocationSet revealed = state.Revealed();
    for (const Case& c : cases) {
        // Each pass overwrites the save with the bad text; the previous pass renamed its file
        // away, so SaveExists is true only because of this write.
        std::ofstream(SavesFolder() / "Anna_save.xml", std::ios::binary) << c.text;
        log.Clear();
        EXPECT_TRUE(saves.SaveExists());
        // Each case is refused, whether the XML is broken, the root is wrong, an identifier is
        // missing or unknown, or the file is too large.
        EXPECT_FALSE(saves.Load(SavedGames::kSave)) << c.reason;
        EXPECT_EQ(log.Errors(),
                  std::vector<std::string>{"FILE ERROR Saved game user data/saves/Anna_save.xml "
                                           "cannot be loaded: " +
                                           std::string(c.reason) +
                                           "; it is kept as user data/saves/Anna_save.xml.damaged"});
        // After a refusal the save no longer exists for the menus, because it was renamed with the
        // .damaged suffix.
        EXPECT_FALSE(saves.SaveExists()) << c.reason;
        // The set-aside file holds exactly this pass's text, so each refusal replaces the .damaged
        // file of the pass before.
        EXPECT_EQ(ReadFile(SavesFolder() / "Anna_save.xml.damaged"), c.text) << c.reason;
        // The position, places, equipment and flags all keep their values from before the load, so
        // a refused file changes nothing.
        EXPECT_EQ(state.Current().InteractionNodeId(), ID(u"i1"));
        EXPECT_EQ(state.Revealed(), revealed);
        EXPECT_TRUE(state.Equipment().HasItem(ID(u"g2"), ID(u"o2")));
        EXPECT_TRUE(objects.FindObject(ID(u"o2"), ID(u"g2"))->IsActive());
    }

    // An absent save reads as nothing at all.
    log.Clear();
    // No autosave was ever written in this test, so reading it fails quietly.
    EXPECT_FALSE(saves.ReadAutoSave());
    EXPECT_FALSE(saves.AutoSaveExists());
    EXPECT_TRUE(log.Errors().empty());
}

// Objects and places the story does not have are dropped, each said once, and so are never
// written back; an unreadable flag keeps the object's own.
TEST_F(SavedGamesTest, WhatTheStoryLacksIsDroppedFromASave) {
    // o2 is active before the read, so the flag "maybe", which cannot be read, leaves it active.
    objects.FindObject(ID(u"o2"), ID(u"g2"))->SetActive(true);
    std::ofstream(SavesFolder() / "Anna_save.xml", std::ios::binary)
        << "<game_save><scene_node>s1</scene_node><plot_node>p1</plot_node><interaction_node>i3</"
           "interaction_node>"
           "<group_list><group><id>g2</id><item_list>"
           "<item><id>o2</id><is_active>maybe</is_active></item>"
           "<item><id>o1</id></item>"
           "<item><id>gone</id><is_active>true</is_active></item>"
           "</item_list></group>"
           "<group><id>g&lt;&amp;&gt;</id><item_list><item><id>o1</id></item></item_list></group></"
           "group_list>"
           "<location_list><location><scene /><id>l1</id></location>"
           "<location><scene /><id>l5</id></location>"
           "<location><scene>s2</scene><id>l2</id></location></location_list></game_save>";
    // The read succeeds even though parts are dropped, and the position moves to i3.
    ASSERT_TRUE(saves.ReadSave());
    // One line per dropped entry, in file order; the group id g&lt;&amp;&gt; appears decoded as
    // g<&> in the message.
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "FILE ERROR Saved game user data/saves/Anna_save.xml: the story has no object "
                  "\"gone\" in group \"g2\"; it is dropped",
                  "FILE ERROR Saved game user data/saves/Anna_save.xml: the story has no object "
                  "\"o1\" in group \"g<&>\"; it is dropped",
                  "FILE ERROR Saved game user data/saves/Anna_save.xml: the story has no place "
                  "\"l5\" on the map of \"\"; it is dropped",
                  "FILE ERROR Saved game user data/saves/Anna_save.xml: the story has no place "
                  "\"l2\" on the map of \"s2\"; it is dropped",
              }));
    EXPECT_EQ(state.Current().InteractionNodeId(), ID(u"i3"));
    EXPECT_TRUE(objects.FindObject(ID(u"o2"), ID(u"g2"))->IsActive());
    // o1 has no is_active element in the save and ends up inactive.
    EXPECT_FALSE(objects.FindObject(ID(u"o1"), ID(u"g2"))->IsActive());
    std::vector<CharacterEquipmentManager::GroupEntry> groups;
    state.Equipment().Groups(groups);
    // Only g2 remains: the group g<&> is not created, because its one item was dropped.
    ASSERT_EQ(groups.size(), 1u);
    std::vector<ID> items;
    state.Equipment().Items(ID(u"g2"), items);
    EXPECT_EQ(items, (std::vector<ID>{ID(u"o1"), ID(u"o2")}));
    // Only l1 remains: l5 is not on the global map and l2 is not on the map of s2.
    EXPECT_EQ(state.Revealed(), (LocationSet{LocationRef{ID(), ID(u"l1")}}));
}

// The automatic save is written at every step of the story; it reaches the disk only when what
// it holds has changed (or the file has gone).
TEST_F(SavedGamesTest, AnUnchangedAutomaticSaveIsNotWrittenAgain) {
    using Result = SavedGames::WriteResult;
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    EXPECT_EQ(saves.WriteAutoSave(), Result::Written);
    const auto written = fs::last_write_time(SavesFolder() / "Anna_auto_save.xml");
    // The content is the same as the last write, so the file is not touched.
    EXPECT_EQ(saves.WriteAutoSave(), Result::Unchanged);
    state.SetInteractionNode(ID(u"i2")); // not savable: the save point stays
    // i2 is not savable, so the save point and the content stay the same and the file is not
    // touched.
    EXPECT_EQ(saves.WriteAutoSave(), Result::Unchanged);
    // The unchanged modification time proves the Unchanged results did not rewrite the file.
    EXPECT_EQ(fs::last_write_time(SavesFolder() / "Anna_auto_save.xml"), written);
    // A newly revealed place changes the content, so the next call writes.
    state.RevealLocation(LocationRef{ID(), ID(u"l1")});
    EXPECT_EQ(saves.WriteAutoSave(), Result::Written);
    // With the file deleted, the same content is written again, so the autosave is compared
    // against what is on disk as well as against its last content.
    fs::remove(SavesFolder() / "Anna_auto_save.xml");
    EXPECT_EQ(saves.WriteAutoSave(), Result::Written);
    // The other saves are written whenever they are asked for.
    EXPECT_EQ(saves.WriteSave(), Result::Written);
    EXPECT_EQ(saves.WriteSave(), Result::Written);
    profiles.name.reset();
    EXPECT_EQ(saves.WriteSave(), Result::NothingToWrite);
    // Neither Unchanged nor NothingToWrite counts as a failed write.
    EXPECT_EQ(saves.FailedWrites(), 0);
}

// A save that cannot be written says so, with the path and the reason, and the save that was
// there stays as it was.
TEST_F(SavedGamesTest, AFailedWriteIsReportedAndKeepsThePreviousSave) {
    using Result = SavedGames::WriteResult;
    state.SetPosition(ID(u"s1"), ID(u"p1"), ID(u"i1"));
    ASSERT_EQ(saves.WriteSave(), Result::Written);
    const std::string previous = ReadFile(SavesFolder() / "Anna_save.xml");
    // The example state makes the new save larger than the size limit set below, so its write must
    // fail.
    FillExample(state);

    // A full disk, as a limit on the size of the files this process may write. The limit is set
    // in a child process, so that nothing else of the test meets it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error ("File too large")
        // instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, to 100 bytes, which is less than the example save needs.
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        log.Clear();
        const bool failed =
            saves.WriteSave() == Result::Failed && saves.FailedWrites() == 1 &&
            log.Errors() == std::vector<std::string>{"FILE ERROR Saved game could not be written: "
                                                     "user data/saves/Anna_save.xml: flushing failed: "
                                                     "File too large"};
        // _exit skips destructors and exit handlers in the child, so the test framework and the
        // fixture run only in the parent.
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the full disk was not reported as it should be";
    // The earlier save is byte for byte what it was, so the failed write did not touch it.
    EXPECT_EQ(ReadFile(SavesFolder() / "Anna_save.xml"), previous);

    // A folder where the file goes.
    fs::create_directory(SavesFolder() / "Anna_try_again_save.xml");
    log.Clear();
    EXPECT_EQ(saves.WriteTryAgainSave(), Result::Failed);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"FILE ERROR Saved game could not be written: "
                                                     "user data/saves/Anna_try_again_save.xml: renaming into "
                                                     "place failed: Is a directory"});
    // The failure in the child was counted in the child's copy, so the parent's count is 1 from
    // this failure alone.
    EXPECT_EQ(saves.FailedWrites(), 1);
    EXPECT_EQ(ReadFile(SavesFolder() / "Anna_save.xml"), previous);
    // Nothing half-written is left behind.
    EXPECT_EQ(AllFiles(), (std::vector<std::string>{"Tarn_EN/user data/saves/Anna_save.xml"}));
}

} // namespace
