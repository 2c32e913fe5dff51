/*
 * Tests XmlWriter, which builds a document in memory and writes it to its file only when
 * destroyed. The output has a declaration, the root named in the constructor, and two spaces of
 * indent per open element. Wide values are written as UTF-8 and markup in values is escaped. A
 * writer whose file cannot be opened still builds text, without the root.
 */
#include "logic/XmlWriter.h"
#include "TempFolder.h"
#include "kiln/xml/Xml.h"
#include "logic/XmlValue.h"

#include <gtest/gtest.h>

using Echowood::Logic::XmlWriter;

namespace {

TEST(XmlWriterTest, WritesTheDocumentWhenDestroyed) {
    TempFolder folder("user data/");
    {
        XmlWriter writer("user data/save.xml", "game_save");
        ASSERT_TRUE(writer.IsOpen());
        writer.WriteElement("scene", u"s1");
        // An empty value is written as a self-closing element.
        writer.WriteElement("item_list", std::string());
        writer.OpenElement("group");
        writer.WriteElement("count", -12);
        writer.WriteElement("name", u"Anna\u00e9");
        writer.CloseAll();
        // The check passes if the file is missing or empty while the writer is alive.
        EXPECT_FALSE(folder.Exists("save.xml") && !folder.Read("save.xml").empty())
            << "nothing is written before the writer is destroyed";
    }
    EXPECT_EQ(folder.Read("save.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                       "<game_save>\n"
                                       "  <scene>s1</scene>\n"
                                       "  <item_list />\n"
                                       "  <group>\n"
                                       "    <count>-12</count>\n"
                                       "    <name>Anna\xc3\xa9</name>\n"
                                       "  </group>\n"
                                       "</game_save>\n");
}

TEST(XmlWriterTest, RootAlone) {
    TempFolder folder("user data/");
    {
        XmlWriter writer("user data/empty.xml", "game_save");
        writer.CloseAll();
        // Closing once more after CloseAll does not close the root a second time.
        writer.CloseElement();
    }
    EXPECT_EQ(folder.Read("empty.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<game_save>\n</game_save>\n");
}

TEST(XmlWriterTest, FileThatCannotBeCreatedWritesNothing) {
    TempFolder folder("user data/");
    XmlWriter writer("elsewhere/save.xml", "game_save");
    EXPECT_FALSE(writer.IsOpen());
    writer.WriteElement("scene", u"s1");
    writer.CloseAll();
    // The text has no declaration, root or indent.
    EXPECT_EQ(writer.Text(), "<scene>s1</scene>\n");
}

TEST(XmlWriterTest, MarkupInValuesSurvivesAWriteAndARead) {
    TempFolder folder("user data/");
    // "&amp;" must come back unchanged, so an existing entity has to be escaped again rather than
    // left alone.
    const std::string values[] = {"a<b", "Tom & Jerry", "]]>", "&amp;", "<x/>", "plain"};
    {
        XmlWriter writer("user data/markup.xml", "game_save");
        for (const std::string& value : values) {
            writer.WriteElement("value", value);
        }
        writer.CloseAll();
    }
    EXPECT_NE(folder.Read("markup.xml").find("<value>Tom &amp; Jerry</value>"), std::string::npos);
    auto xml = Kiln::Xml::Load("user data/markup.xml");
    ASSERT_TRUE(xml);
    size_t i = 0;
    // Elements are read in document order, so each value must match the one written at the same
    // index.
    for (Kiln::XmlElement value(xml->Root(), "value"); value.IsValid(); value.Next(), ++i) {
        ASSERT_LT(i, std::size(values));
        EXPECT_EQ(value.Text(), values[i]);
    }
    EXPECT_EQ(i, std::size(values));
}

} // namespace
