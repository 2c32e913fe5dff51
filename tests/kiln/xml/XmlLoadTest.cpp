/*
 * Tests Xml::Load, which reads an XML file through the Vfs. SetUp makes a temporary folder and
 * mounts it at "test/"; TearDown shuts the Vfs down and removes the folder. The cases cover a file
 * over 4096 bytes, plus missing, unmounted, broken and empty files.
 */
#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class XmlLoadTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiln-xml-XXXXXX").string();
        // mkdtemp replaces the X's of pattern in place, which is why pattern becomes the folder.
        // ASSERT in SetUp stops the test if it fails.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(folder.string() + "/", "test/", 0);
    }
    void TearDown() override {
        Kiln::Vfs::Shutdown();
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    std::filesystem::path folder;
};

TEST_F(XmlLoadTest, ReadsFilesLongerThanOnePiece) {
    std::string text = "<list>";
    for (int i = 0; i < 500; ++i) {
        text += "<item>" + std::to_string(i) + "</item>";
    }
    text += "</list>";
    ASSERT_GT(text.size(), 4096u);
    Write("list.xml", text);
    auto xml = Kiln::Xml::Load("test/list.xml");
    ASSERT_TRUE(xml);
    int expected = 0;
    // Walks the root's children named item. Each holds its own index, so reading 0 to 499 in order
    // shows no item was lost past the 4096-byte mark.
    for (Kiln::XmlElement item(xml->Root(), "item"); item.IsValid(); item.Next(), ++expected) {
        int value = -1;
        ASSERT_TRUE(item.GetText(value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_EQ(expected, 500);
}

TEST_F(XmlLoadTest, MissingBrokenAndEmptyFiles) {
    Write("broken.xml", "<a><b></a>");
    Write("empty.xml", "");
    EXPECT_FALSE(Kiln::Xml::Load("test/missing.xml"));
    // The folder is mounted only at "test/", so a path under another prefix finds no file.
    EXPECT_FALSE(Kiln::Xml::Load("elsewhere/list.xml"));
    EXPECT_FALSE(Kiln::Xml::Load("test/broken.xml"));
    // An empty file loads as a document with no root, unlike broken text, which gives no document
    // at all.
    auto empty = Kiln::Xml::Load("test/empty.xml");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Root(), nullptr);
}

} // namespace
