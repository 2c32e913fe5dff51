/*
 * Tests weighted random choice. WeightedIndex maps a draw onto entries by their weights,
 * WeightedDialogList reads dialog and weight pairs from XML and keeps one chosen entry until
 * reset, and ReadTimedEffects reads, orders and range-checks timed sound effects. A fixed draw
 * source makes every choice predictable, and LogCapture collects the error lines each reader is
 * expected to report.
 */
#include "logic/WeightedDialog.h"
#include "LogCapture.h"
#include "kiln/xml/Xml.h"
#include "logic/TimedEffect.h"

#include <gtest/gtest.h>

#include <random>

using Echowood::Logic::ID;
using Echowood::Logic::ReadTimedEffects;
using Echowood::Logic::TimedEffectList;
using Echowood::Logic::WeightedDialogList;
using Echowood::Logic::WeightedIndex;

namespace {

// The draw that the next call of FixedRandom returns.
int nextDraw = 0;
// Serves as the random source for WeightedIndex and Choose, returning whatever nextDraw holds at
// the moment of the call.
int FixedRandom() {
    return nextDraw;
}

// The rows agree with taking the draw modulo the weight sum, each entry owning a span as wide as
// its weight. For {1, 0, 3} the sum is 4, entry 0 owns 0 and entry 2 owns 1 to 3, so draw 4 wraps
// to 0 and 32767 leaves 3, giving entry 2. Rows {0, 0}, {} and {-2, 1} expect -1 for no entry, and
// the last row's weights sum past the int range yet draw 7 still lands in entry 0.
TEST(WeightedIndexTest, DrawLandsInTheRangeOfItsEntry) {
    struct Case {
        std::vector<int> weights;
        int draw;
        int index;
    } cases[] = {
        {{1, 0, 3}, 0, 0},
        {{1, 0, 3}, 1, 2},
        {{1, 0, 3}, 2, 2},
        {{1, 0, 3}, 3, 2},
        {{1, 0, 3}, 4, 0},
        {{1, 0, 3}, 32767, 2},
        {{5}, 0, 0},
        {{5}, 32767, 0},
        {{0, 0}, 3, -1},
        {{}, 0, -1},
        {{-2, 1}, 0, -1},
        {{3, -1}, 0, 0},
        {{4, -2, 1}, 2, 0},
        {{2, -2, 3}, 2, 2},
        {{2, 2}, 3, 1},
        {{40000, 1}, 32767, 0},
        {{2147483647, 2147483647}, 7, 0},
    };
    for (const Case& c : cases) {
        nextDraw = c.draw;
        EXPECT_EQ(WeightedIndex(c.weights, FixedRandom), c.index)
            << "draw " << c.draw << " over " << testing::PrintToString(c.weights);
    }
}

TEST(WeightedIndexTest, AZeroWeightIsNeverDrawnOverManyDraws) {
    // A fixed seed keeps the run repeatable, and minstd_rand yields values below 2^31 - 1, so the
    // cast to int never goes negative; weight 3 against 1 should make entry 2 win clearly more
    // often.
    std::minstd_rand generator(1410);
    const Echowood::Logic::RandomSource random = [&generator] { return static_cast<int>(generator()); };
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 2000; ++i) {
        const int index = WeightedIndex({1, 0, 3}, random);
        ASSERT_GE(index, 0);
        ++counts[index];
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(counts[1], 0);
    EXPECT_GT(counts[2], counts[0]);
}

class WeightedDialogListTest : public testing::Test {
protected:
    // Keeps the parsed document in the fixture rather than a local, so it stays alive for the rest
    // of the test after the list is built from its root.
    WeightedDialogList Read(const std::string& text) {
        xml = Kiln::Xml::Parse(text);
        EXPECT_TRUE(xml) << text;
        return WeightedDialogList(Kiln::XmlElement(xml->Root()));
    }

    Kiln::SmartPtr<Kiln::Xml> xml;
    LogCapture log;
};

TEST_F(WeightedDialogListTest, ChooseGetAndReset) {
    WeightedDialogList list =
        Read("<weighted_dialog_list>"
             "<weighted_dialog><dialog>hello_1</dialog><weight>1</weight></weighted_dialog>"
             "<other/>"
             "<weighted_dialog><dialog>hello_2</dialog><weight>0</weight></weighted_dialog>"
             "<weighted_dialog><dialog>hello_3</dialog><weight>3</weight></weighted_dialog>"
             "</weighted_dialog_list>");
    // The <other/> child is skipped, leaving three entries in document order.
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[1].dialog, ID(u"hello_2"));
    EXPECT_EQ(list.chosen, -1);
    EXPECT_FALSE(list.GetChosen().IsValid());

    // Weights 1, 0, 3 give hello_1 draw 0 and hello_3 draws 1 to 3, so 2 selects hello_3.
    nextDraw = 2;
    EXPECT_TRUE(list.Choose(FixedRandom));
    EXPECT_EQ(list.GetChosen(), ID(u"hello_3"));
    nextDraw = 0;
    EXPECT_EQ(list.GetChosen(), ID(u"hello_3")) << "GetChosen does not draw";
    list.ResetChosen();
    EXPECT_FALSE(list.GetChosen().IsValid());
    // The reset allows a fresh draw; 0 now selects hello_1.
    EXPECT_TRUE(list.Choose(FixedRandom));
    EXPECT_EQ(list.GetChosen(), ID(u"hello_1"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(WeightedDialogListTest, EmptyAndWeightlessLists) {
    WeightedDialogList empty = Read("<weighted_dialog_list/>");
    // chosen is preset so the check below shows a failed Choose clears it back to -1.
    empty.chosen = 0;
    EXPECT_FALSE(empty.Choose(FixedRandom));
    EXPECT_EQ(empty.chosen, -1);
    EXPECT_FALSE(empty.GetChosen().IsValid());

    WeightedDialogList weightless = Read("<l><weighted_dialog><dialog>a</dialog><weight>0</weight>"
                                         "</weighted_dialog></l>");
    // Entries without any positive weight still make Choose return true while nothing is chosen;
    // only a list without entries, read or default-built, returns false.
    EXPECT_TRUE(weightless.Choose(FixedRandom));
    EXPECT_EQ(weightless.chosen, -1);
    EXPECT_FALSE(weightless.GetChosen().IsValid());

    WeightedDialogList unread;
    EXPECT_FALSE(unread.Choose(FixedRandom));
}

TEST_F(WeightedDialogListTest, MissingValuesAreReportedAndKept) {
    WeightedDialogList list = Read("<l><weighted_dialog><weight>2</weight></weighted_dialog>"
                                   "<weighted_dialog><dialog>b</dialog></weighted_dialog></l>");
    // A missing dialog leaves an invalid ID and logs two lines, one from the string read and one
    // from the ID read; a missing weight reads as 0 and logs one.
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_FALSE(list.entries[0].dialog.IsValid());
    EXPECT_EQ(list.entries[0].weight, 2);
    EXPECT_EQ(list.entries[1].weight, 0);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"XML ERROR String value missing: dialog",
                                                      "XML id value missing: dialog",
                                                      "XML ERROR Int value missing - weight"}));
}

TEST_F(WeightedDialogListTest, TimedEffectsAreSortedStably) {
    xml = Kiln::Xml::Parse("<effect_sound_list>"
                           "<effect_sound><sound>bell</sound><start_time>30</start_time></effect_sound>"
                           "<effect_sound><sound>first_5</sound><start_time>5</start_time></effect_sound>"
                           "<effect_sound><sound>second_5</sound><start_time>5.0</start_time></effect_sound>"
                           "<effect_sound><sound>early</sound><start_time>0.5</start_time></effect_sound>"
                           "<effect_sound><sound>untimed</sound></effect_sound>"
                           "</effect_sound_list>");
    ASSERT_TRUE(xml);
    TimedEffectList effects;
    ReadTimedEffects(Kiln::XmlElement(xml->Root()), effects);
    std::vector<std::pair<std::u16string, double>> read;
    for (const auto& effect : effects) {
        read.emplace_back(effect.sound.text, effect.startTime);
    }
    // Ordering is by start time and keeps written order among equal times, so "5" and "5.0" stay
    // as written; the entry without start_time reads as 0, sorts first and logs one message.
    EXPECT_EQ(
        read,
        (std::vector<std::pair<std::u16string, double>>{
            {u"untimed", 0.0}, {u"early", 0.5}, {u"first_5", 5.0}, {u"second_5", 5.0}, {u"bell", 30.0}}));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"XML Float value missing - start_time"}));
}

} // namespace

namespace {

// An effect's place between the ears: optional and centred by default; a value off the range is
// reported and brought to its nearer end, one that is not a number (or empty) reported and
// centred.
TEST_F(WeightedDialogListTest, TimedEffectsReadTheirPlace) {
    struct Case {
        const char* pan; // null: no pan element
        float read;
        bool reported;
    } cases[] = {
        {nullptr, 0.0f, false}, {"-1", -1.0f, false}, {"-0.5", -0.5f, false}, {"0.75", 0.75f, false},
        {"1", 1.0f, false},     {"1.5", 1.0f, true},  {"-40", -1.0f, true},   {"nan", 0.0f, true},
        {"left", 0.0f, true},   {"", 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan ? c.pan : "(none)");
        log.Clear();
        // A null pan leaves the element out, while the empty string still writes <pan></pan>,
        // which the table expects reported and centred.
        const std::string pan = c.pan ? std::string("<pan>") + c.pan + "</pan>" : "";
        xml = Kiln::Xml::Parse(
            "<effect_sound_list><effect_sound><sound>sfx/boom</sound><start_time>3</start_time>" + pan +
            "</effect_sound></effect_sound_list>");
        ASSERT_TRUE(xml);
        TimedEffectList effects;
        ReadTimedEffects(Kiln::XmlElement(xml->Root()), effects);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].pan, c.read);
        if (c.reported) {
            // Each report must mention sfx/boom, the sound of the effect it came from.
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_NE(log.Errors()[0].find("sfx/boom"), std::string::npos) << log.Errors()[0];
        } else {
            // The streamed message is evaluated only when the check fails, when at least one error
            // exists, so [0] stays in range.
            EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
        }
    }
}

} // namespace
