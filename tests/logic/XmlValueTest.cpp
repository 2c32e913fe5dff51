/*
 * Tests ID comparison and the shared empty ID, then the XML value readers. GetXmlValue finds a
 * named child, converts its text into the target's type and returns whether the child was found,
 * while GetXmlBool returns the value itself. One parsed node supplies present, empty and
 * unconvertible values, names it lacks exercise the logged messages, and LogCapture collects them
 * with their prefix stripped.
 */
#include "logic/XmlValue.h"
#include "LogCapture.h"
#include "kiln/xml/Xml.h"
#include "logic/ID.h"

#include <gtest/gtest.h>

#include <map>

using Echowood::Logic::GetXmlBool;
using Echowood::Logic::GetXmlValue;
using Echowood::Logic::ID;
using Kiln::XmlElement;
using Strings = std::vector<std::string>;

namespace {

// IDs compare by exact code units with no case folding, and an ID built from UTF-8 equals one
// given the same text directly.
TEST(IDTest, EqualityAndOrderingAreByCodeUnit) {
    EXPECT_NE(ID(u"Door"), ID(u"door"));
    EXPECT_EQ(ID(u"door"), ID::FromUtf8("door"));
    EXPECT_FALSE(ID().IsValid());
    // The constructor keeps "0" as a valid ID; only ZeroAsNone treats it as none.
    EXPECT_TRUE(ID(u"0").IsValid());

    // Upper case sorts before lower case, a prefix before its extensions, and a code unit above
    // 0x7F after every ASCII letter.
    std::map<ID, int> ordered{{ID(u"b"), 0}, {ID(u"\u00e9"), 0}, {ID(u"ab"), 0},
                              {ID(u"a"), 0}, {ID(u"B"), 0},      {ID(), 0}};
    std::vector<std::u16string> keys;
    for (const auto& entry : ordered) {
        keys.push_back(entry.first.text);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"", u"B", u"a", u"ab", u"b", u"\u00e9"}));
}

TEST(IDTest, EmptyIsSharedAndZeroMeansNone) {
    EXPECT_EQ(&ID::Empty(), &ID::Empty());
    EXPECT_FALSE(ID::Empty().IsValid());
    // ZeroAsNone swaps only the exact text "0" for the shared empty ID; any other input, including
    // "00" and an empty ID, comes back as the same object, as the address checks show.
    EXPECT_EQ(&ID::ZeroAsNone(ID(u"0")), &ID::Empty());
    const ID doubleZero(u"00");
    const ID none;
    const ID sound(u"sfx/door");
    EXPECT_EQ(&ID::ZeroAsNone(doubleZero), &doubleZero);
    EXPECT_EQ(&ID::ZeroAsNone(none), &none);
    EXPECT_EQ(&ID::ZeroAsNone(sound), &sound);
}

class XmlValueTest : public testing::Test {
protected:
    void SetUp() override {
        // The title's UTF-8 bytes and &amp; entity test text decoding; is_start_node, bad_ratio
        // and bad_count hold text their types cannot parse.
        xml = Kiln::Xml::Parse("<node>"
                               "<id>kitchen</id><empty/><title>caf\xc3\xa9 &amp; co</title>"
                               "<flag>true</flag><is_start_node>yes</is_start_node>"
                               "<ratio>-0.25</ratio><bad_ratio>x</bad_ratio>"
                               "<count>0x10</count><bad_count>many</bad_count>"
                               "</node>");
        ASSERT_TRUE(xml);
        node = XmlElement(xml->Root());
    }

    Kiln::SmartPtr<Kiln::Xml> xml;
    XmlElement node;
    LogCapture log;
};

TEST_F(XmlValueTest, PresentValuesConvert) {
    ID id;
    Kiln::WideString wide = u"old";
    std::string narrow = "old";
    bool flag = false;
    float ratio = 0;
    int count = 0;
    EXPECT_TRUE(GetXmlValue(node, "id", id));
    EXPECT_EQ(id, ID(u"kitchen"));
    EXPECT_TRUE(GetXmlValue(node, "title", wide));
    EXPECT_EQ(wide, u"caf\u00e9 & co");
    EXPECT_TRUE(GetXmlValue(node, "title", narrow));
    EXPECT_EQ(narrow, "caf\xc3\xa9 & co");
    // An element present but empty counts as found, giving an empty string and an invalid ID.
    EXPECT_TRUE(GetXmlValue(node, "empty", narrow));
    EXPECT_EQ(narrow, "");
    EXPECT_TRUE(GetXmlValue(node, "empty", id));
    EXPECT_FALSE(id.IsValid());
    EXPECT_TRUE(GetXmlValue(node, "flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(GetXmlBool(node, "flag"));
    EXPECT_TRUE(GetXmlValue(node, "ratio", ratio));
    EXPECT_EQ(ratio, -0.25f);
    // The 0x prefix is accepted, so "0x10" reads as 16.
    EXPECT_TRUE(GetXmlValue(node, "count", count));
    EXPECT_EQ(count, 16);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(XmlValueTest, ValuesThatDoNotConvertAreFoundButLeftUnchanged) {
    bool flag = false;
    float ratio = 2.5f;
    int count = 3;
    // An unconvertible value still returns true, logs nothing and leaves the target as it was;
    // both starting values of flag are tried to show neither is overwritten.
    EXPECT_TRUE(GetXmlValue(node, "is_start_node", flag));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_TRUE(GetXmlValue(node, "is_start_node", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(GetXmlBool(node, "is_start_node"));
    EXPECT_TRUE(GetXmlValue(node, "bad_ratio", ratio));
    EXPECT_EQ(ratio, 2.5f);
    EXPECT_TRUE(GetXmlValue(node, "bad_count", count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(XmlValueTest, MissingValuesReportTheirMessages) {
    ID id(u"old");
    Kiln::WideString wide = u"old";
    std::string narrow = "old";
    bool flag = true;
    float ratio = 2.5f;
    int count = 3;
    EXPECT_FALSE(GetXmlValue(node, "location", id));
    EXPECT_FALSE(GetXmlValue(node, "name", wide));
    EXPECT_FALSE(GetXmlValue(node, "image", narrow));
    EXPECT_FALSE(GetXmlValue(node, "savable", flag));
    EXPECT_FALSE(GetXmlValue(node, "start_time", ratio));
    EXPECT_FALSE(GetXmlValue(node, "weight", count));
    EXPECT_FALSE(GetXmlBool(node, "visible"));
    // A missing ID logs two lines, the string read's and the ID read's, and the message forms
    // differ in prefix and separator, so each is matched in full.
    EXPECT_EQ(log.Errors(),
              (Strings{"XML ERROR String value missing: location", "XML id value missing: location",
                       "XML ERROR String value missing: name", "XML ERROR String value missing: image",
                       "XML Bool value missing: savable", "XML Float value missing - start_time",
                       "XML ERROR Int value missing - weight", "XML Bool value missing: visible"}));
    // After a miss the ID and string targets are cleared, while bool, float and int keep their
    // prior values.
    EXPECT_FALSE(id.IsValid());
    EXPECT_EQ(wide, u"");
    EXPECT_EQ(narrow, "");
    EXPECT_TRUE(flag);
    EXPECT_EQ(ratio, 2.5f);
    EXPECT_EQ(count, 3);
}

TEST_F(XmlValueTest, SilentReadersAndInvalidParents) {
    ID id(u"old");
    int count = 3;
    // Passing false silences the messages, yet a missing ID is still cleared; an invalid parent
    // element is simply not found.
    EXPECT_FALSE(GetXmlValue(node, "music", id, false));
    EXPECT_FALSE(id.IsValid());
    EXPECT_FALSE(GetXmlValue(XmlElement(), "weight", count, false));
    EXPECT_TRUE(log.Errors().empty());
    // Only the first child of a name counts, and names are compared exactly.
    EXPECT_FALSE(GetXmlValue(node, "ID", id));
    // Reading "ID" misses and logs its two lines, and so does the ID read under an invalid parent
    // once messages are on.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_FALSE(GetXmlValue(XmlElement(), "id", id));
    EXPECT_EQ(log.Errors().size(), 4u);
}

} // namespace
