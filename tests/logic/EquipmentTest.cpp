/*
 * Tests both halves of the inventory. CharacterObjectManager reads object groups from the fixture
 * XML and keeps each object's active flag and descriptions. CharacterEquipmentManager records only
 * which object IDs are held under which group ID. The tests cover loading and its reports, lookups
 * by ID and by name, activation with its sounds, the script lock and Reset. The last test shows
 * that emptying the equipment leaves the object flags as they were.
 */
#include "LogCapture.h"
#include "kiln/vfs/Vfs.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Echowood::Logic::CharacterEquipmentManager;
using Echowood::Logic::CharacterObject;
using Echowood::Logic::CharacterObjectGroup;
using Echowood::Logic::CharacterObjectManager;
using Echowood::Logic::ID;

// The story folder is the fixture folder, read-only.
class CharacterObjectsTest : public testing::Test {
protected:
    // Every fixture file is reached through the plot/plot/ mount.
    void SetUp() override {
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(KILN_TEST_DATA "/fixtures/state/", "plot/plot/", 0);
    }
    void TearDown() override { Kiln::Vfs::Shutdown(); }

    LogCapture log;
};

// Returns group IDs in the order Groups reports them, which the first test shows to be ID order.
std::vector<std::u16string> GroupIds(const CharacterObjectManager& manager) {
    std::vector<CharacterObjectGroup*> groups;
    manager.Groups(groups);
    std::vector<std::u16string> ids;
    for (CharacterObjectGroup* group : groups) {
        ids.push_back(group->Id().text);
    }
    return ids;
}

// An object missing its inactive description logs the two XML lines yet still loads, with an
// invalid ID in that field. A repeated object ID keeps the first object, and optional fields left
// out read as invalid IDs or as no script.
TEST_F(CharacterObjectsTest, LoadsTheStoryFile) {
    CharacterObjectManager manager;
    manager.Load();
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"XML ERROR String value missing: inactive_description",
                                                      "XML id value missing: inactive_description"}));
    EXPECT_EQ(GroupIds(manager), (std::vector<std::u16string>{u"g1", u"g2", u"g3"}));

    CharacterObjectGroup* tools = manager.FindGroup(ID(u"g2"));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->Name(), u"tools");
    EXPECT_EQ(tools->ListDescription(), ID(u"tools_title"));
    std::vector<CharacterObject*> objects;
    tools->Objects(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->Id(), ID(u"o1"));

    const CharacterObject* lamp = objects[1];
    EXPECT_EQ(lamp->Name(), u"lamp") << "the first object with a repeated ID stays";
    // Image paths are kept exactly as written, backslashes included.
    EXPECT_EQ(lamp->Image(), "items\\lamp.png");
    EXPECT_EQ(lamp->ListImage(), "items\\lamp_small.png");
    EXPECT_EQ(lamp->ListDescription(), ID(u"lamp_name"));
    EXPECT_EQ(lamp->ActiveDescription(), ID(u"lamp_lit"));
    EXPECT_EQ(lamp->InactiveDescription(), ID(u"lamp_dark"));
    EXPECT_EQ(lamp->ActivationScript(), "plot/res/scripts/lamp_on.lua");
    EXPECT_EQ(lamp->DeactivationScript(), "plot/res/scripts/lamp_off.lua");
    EXPECT_EQ(lamp->ActivationSound(), ID(u"click_on"));
    EXPECT_EQ(lamp->DeactivationSound(), ID(u"click_off"));
    EXPECT_FALSE(lamp->IsActive());

    const CharacterObject* rope = objects[0];
    EXPECT_FALSE(rope->HasActivationScript());
    EXPECT_FALSE(rope->HasDeactivationScript());
    EXPECT_FALSE(rope->ActiveDescription().IsValid());
    EXPECT_FALSE(rope->ActivationSound().IsValid());

    const CharacterObject* knife = manager.FindObject(ID(u"o9"), ID(u"g1"));
    ASSERT_NE(knife, nullptr);
    EXPECT_FALSE(knife->InactiveDescription().IsValid());
}

// Both g1 and g2 are named tools, and a name lookup returns the first group in ID order, so g1.
// The match is case-sensitive.
TEST_F(CharacterObjectsTest, NameLookupsAreExactAndTakeTheFirstInIdOrder) {
    CharacterObjectManager manager;
    manager.Load();
    ASSERT_NE(manager.FindGroupByName(u"tools"), nullptr);
    EXPECT_EQ(manager.FindGroupByName(u"tools")->Id(), ID(u"g1"));
    EXPECT_EQ(manager.FindGroupByName(u"Tools"), nullptr);
    EXPECT_EQ(manager.FindGroupByName(u"keys"), nullptr);
    EXPECT_EQ(manager.FindGroupByName(u"duplicate"), nullptr);

    // "tools" is g1, which has no lamp.
    EXPECT_EQ(manager.FindObjectByNames(u"lamp", u"tools"), nullptr);
    ASSERT_NE(manager.FindObjectByNames(u"knife", u"tools"), nullptr);
    EXPECT_EQ(manager.FindGroup(ID(u"g2"))->FindObjectByName(u"lamp")->Id(), ID(u"o2"));
    EXPECT_EQ(manager.FindGroup(ID(u"g2"))->FindObjectByName(u"Lamp"), nullptr);
    // FindObject needs the object's own group: o2 lives in g2, so asking g1 or an unknown group
    // gives null.
    EXPECT_EQ(manager.FindObject(ID(u"o2"), ID(u"g1")), nullptr);
    EXPECT_EQ(manager.FindObject(ID(u"o2"), ID(u"g9")), nullptr);
}

// A wrong root, a malformed file and an absent file each end in the same plot error, and no case
// leaves any group behind.
TEST_F(CharacterObjectsTest, UnreadableFilesLeaveNoGroups) {
    struct Case {
        const char* path;
        std::vector<std::string> errors;
    } cases[] = {
        {"plot/plot/wrong_root.xml", {"PLOT ERROR Error reading character objects"}},
        {"plot/plot/broken.xml",
         {"XML ERROR Not well-formed: plot/plot/broken.xml line 1: no element found",
          "PLOT ERROR Error reading character objects"}},
        {"plot/plot/absent.xml", {"PLOT ERROR Error reading character objects"}},
        // The root name is compared on its first 27 characters only.
        {"plot/plot/empty_list.xml", {}},
    };
    for (const Case& c : cases) {
        log.Clear();
        CharacterObjectManager manager;
        manager.LoadFile(c.path);
        EXPECT_EQ(log.Errors(), c.errors) << c.path;
        EXPECT_TRUE(GroupIds(manager).empty()) << c.path;
    }
}

// Activate and Deactivate return true only when the flag changes, and Description follows the
// flag. ChangeSound takes the earlier state and returns a sound only when the flag now differs.
// After lighting, ChangeSound(false) gives click_on, while ChangeSound(true) with the lamp still
// lit gives nothing.
TEST_F(CharacterObjectsTest, ObjectStates) {
    CharacterObjectManager manager;
    manager.Load();
    CharacterObject* lamp = manager.FindObject(ID(u"o2"), ID(u"g2"));
    ASSERT_NE(lamp, nullptr);

    EXPECT_EQ(lamp->Description(), ID(u"lamp_dark"));
    EXPECT_FALSE(lamp->Deactivate());
    EXPECT_FALSE(lamp->ChangeSound(false).IsValid()) << "no change, nothing to hear";
    EXPECT_TRUE(lamp->Activate());
    EXPECT_EQ(lamp->ChangeSound(false), ID(u"click_on")) << "lit: the sound of lighting";
    EXPECT_FALSE(lamp->Activate());
    EXPECT_FALSE(lamp->ChangeSound(true).IsValid());
    EXPECT_EQ(lamp->Description(), ID(u"lamp_lit"));
    EXPECT_TRUE(lamp->Deactivate());
    EXPECT_EQ(lamp->ChangeSound(true), ID(u"click_off")) << "put out: the sound of putting out";

    CharacterObjectGroup* tools = manager.FindGroup(ID(u"g2"));
    CharacterObject* rope = tools->FindObject(ID(u"o1"));
    // ActivateOnly with an ID outside the group returns null and leaves every flag alone. With a
    // member, it turns that one on and the lamp off.
    lamp->Activate();
    EXPECT_EQ(tools->ActivateOnly(ID(u"o9")), nullptr);
    EXPECT_TRUE(lamp->IsActive()) << "an unknown ID changes no flag";
    EXPECT_FALSE(rope->IsActive());
    EXPECT_EQ(tools->ActivateOnly(ID(u"o1")), rope);
    EXPECT_TRUE(rope->IsActive());
    EXPECT_FALSE(lamp->IsActive());
    EXPECT_TRUE(log.Errors().size() == 2u) << "only the two load reports";
}

std::vector<ID> Items(const CharacterEquipmentManager& equipment, const ID& group) {
    std::vector<ID> items;
    equipment.Items(group, items);
    return items;
}

// A group appears on its first AddItem and stays even when emptied. Adding an ID twice keeps one
// entry, and Items lists IDs in sorted order, knife before lamp.
TEST(EquipmentTest, GroupsAppearOnFirstAddAndStay) {
    LogCapture log;
    CharacterEquipmentManager equipment;
    EXPECT_TRUE(equipment.IsGroupEmpty(ID(u"tools")));
    equipment.RemoveItem(ID(u"tools"), ID(u"lamp")); // an absent group is no error

    equipment.AddItem(ID(u"tools"), ID(u"lamp"));
    equipment.AddItem(ID(u"tools"), ID(u"knife"));
    equipment.AddItem(ID(u"tools"), ID(u"lamp"));
    equipment.AddItem(ID(u"food"), ID(u"bread"));
    EXPECT_EQ(Items(equipment, ID(u"tools")), (std::vector<ID>{ID(u"knife"), ID(u"lamp")}));
    EXPECT_TRUE(equipment.HasItem(ID(u"tools"), ID(u"lamp")));
    EXPECT_FALSE(equipment.HasItem(ID(u"food"), ID(u"lamp")));
    EXPECT_FALSE(equipment.HasItem(ID(u"keys"), ID(u"lamp")));
    EXPECT_TRUE(Items(equipment, ID(u"keys")).empty());

    // Removing an item twice is not an error; the second call changes nothing.
    equipment.RemoveItem(ID(u"food"), ID(u"bread"));
    equipment.RemoveItem(ID(u"food"), ID(u"bread"));
    std::vector<CharacterEquipmentManager::GroupEntry> groups;
    equipment.Groups(groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, ID(u"food"));
    EXPECT_TRUE(groups[0].second->IsEmpty());
    EXPECT_TRUE(equipment.IsGroupEmpty(ID(u"food")));
    EXPECT_EQ(groups[1].first, ID(u"tools"));

    // Reset empties every group but keeps the group entries, so Groups still reports two.
    equipment.Reset();
    groups.clear();
    equipment.Groups(groups);
    EXPECT_EQ(groups.size(), 2u) << "Reset keeps the groups";
    EXPECT_TRUE(equipment.IsGroupEmpty(ID(u"tools")));
    EXPECT_TRUE(log.Errors().empty());
}

// While the lock is on, AddItem and RemoveItem log an error and change nothing, not even creating
// the food group, but HasItem and Groups still answer. EndItemAction lifts the lock.
TEST(EquipmentTest, ScriptLockRefusesChangesButNotQuestions) {
    LogCapture log;
    CharacterEquipmentManager equipment;
    equipment.AddItem(ID(u"tools"), ID(u"lamp"));

    equipment.BeginItemAction();
    equipment.AddItem(ID(u"tools"), ID(u"knife"));
    equipment.AddItem(ID(u"food"), ID(u"bread"));
    equipment.RemoveItem(ID(u"tools"), ID(u"lamp"));
    EXPECT_TRUE(equipment.HasItem(ID(u"tools"), ID(u"lamp")));
    EXPECT_FALSE(equipment.HasItem(ID(u"tools"), ID(u"knife")));
    std::vector<CharacterEquipmentManager::GroupEntry> groups;
    equipment.Groups(groups);
    EXPECT_EQ(groups.size(), 1u);
    const std::string add =
        "CharacterEquipmentManager::AddItem: Dont't add any items in activation/deactivation script!";
    const std::string remove =
        "CharacterEquipmentManager::AddItem: Dont't remove any items in activation/deactivation script!";
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{add, add, remove}));

    equipment.EndItemAction();
    log.Clear();
    equipment.RemoveItem(ID(u"tools"), ID(u"lamp"));
    EXPECT_FALSE(equipment.HasItem(ID(u"tools"), ID(u"lamp")));
    EXPECT_TRUE(log.Errors().empty());
}

// Active flags live on the objects in CharacterObjectManager, so emptying and refilling the
// equipment does not turn the lamp off.
TEST_F(CharacterObjectsTest, ResetKeepsActiveFlags) {
    CharacterObjectManager manager;
    manager.Load();
    CharacterEquipmentManager equipment;
    equipment.AddItem(ID(u"g2"), ID(u"o2"));
    manager.FindObject(ID(u"o2"), ID(u"g2"))->Activate();
    equipment.Reset();
    equipment.AddItem(ID(u"g2"), ID(u"o2"));
    EXPECT_TRUE(manager.FindObject(ID(u"o2"), ID(u"g2"))->IsActive());
}

} // namespace
