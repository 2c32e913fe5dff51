/*
 * Checks that LabelTable reads label ids and texts from ui_sound_list.xml in a temporary content
 * folder: labels from every screen are kept, the first text of a repeated id wins, labels lacking
 * an id or text are logged and skipped, and an absent or truncated file leaves the table empty.
 */
#include "game/LabelTable.h"

#include "TestContent.h"

#include <gtest/gtest.h>

namespace {

using Echowood::LabelTable;
using Echowood::Logic::ID;

class LabelTableTest : public testing::Test {
protected:
    // Each test mounts its own temporary folder, so a file one test writes does not reach another.
    void SetUp() override { TestContent::MountContent(content.Path()); }
    void TearDown() override { TestContent::UnmountContent(); }
    void Write(const std::string& text) {
        TestContent::WriteText(content.Path() / "data/res/res/xml/ui_sound_list.xml", text);
    }

    TestContent::TempFolder content;
    TestContent::LogRecorder log;
};

TEST_F(LabelTableTest, LabelsOfEveryScreenAreReadAndTheFirstTextOfAnIdStays) {
    Write("<ui_sound_list><screen_list>"
          "<screen><sound_list><sound><id>Menu/title</id><name>Main menu</name><file>a.ogg</file></sound>"
          "</sound_list><label_list><label><id>Play_screen/caption</id><text>Glass Harbour</text></label>"
          "<label><id>no_text</id></label><label><text>no id</text></label></label_list></screen>"
          "<screen><label_list><label><id>Play_screen/caption</id><text>Second</text></label>"
          "<label><id>Other</id><text>Other text</text></label></label_list></screen>"
          "</screen_list></ui_sound_list>");
    LabelTable labels;
    labels.Load();
    // The two are Play_screen/caption and Other; the repeated caption and both incomplete labels
    // add nothing.
    EXPECT_EQ(labels.Size(), 2u); // spoken labels are the catalogue's, not the table's
    ASSERT_NE(labels.Find(ID(u"Play_screen/caption")), nullptr);
    EXPECT_EQ(*labels.Find(ID(u"Play_screen/caption")), u"Glass Harbour");
    EXPECT_EQ(*labels.Find(ID(u"Other")), u"Other text");
    EXPECT_EQ(labels.Find(ID(u"no_text")), nullptr);
    // The label without a text and the one without an id are each reported.
    EXPECT_EQ(log.Count("XML ERROR String value missing: text"), 1);
    EXPECT_GE(log.Count("value missing: id"), 1);
}

TEST_F(LabelTableTest, AMissingOrBrokenFileLeavesTheTableEmpty) {
    LabelTable labels;
    labels.Load();
    EXPECT_EQ(labels.Size(), 0u);
    // The text stops inside a label, so this second Load on the same table meets a broken file
    // after a missing one.
    Write("<ui_sound_list><screen_list><screen><label_list><label>");
    labels.Load();
    EXPECT_EQ(labels.Size(), 0u);
}

} // namespace
