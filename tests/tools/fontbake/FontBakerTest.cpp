// Bakes a DejaVu font (fonts-dejavu-core) and checks what the engine's font reader relies on: one
// glyph height, cells inside the picture, kerning pairs, and a description it can parse.
#include "FontBaker.h"

#include "kiln/xml/Xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Printable ASCII 32 to 126 plus U+FFFD, the replacement character: 96 codes in all.
std::vector<uint16_t> Codes() {
    std::vector<uint16_t> codes;
    for (uint16_t code = 32; code < 127; ++code) {
        codes.push_back(code);
    }
    codes.push_back(0xFFFD);
    return codes;
}

TEST(FontBakerTest, GlyphsShareOneHeightAndFitThePicture) {
    for (bool oblique : {false, true}) {
        // The last option bounds the picture width, as each glyph's x + width must stay within
        // 128. The loop bakes upright and oblique in turn.
        FontBake::FontBaker baker({kFont, 18, oblique, 128});
        ASSERT_TRUE(baker.Bake(Codes())) << baker.Error();
        ASSERT_EQ(baker.Glyphs().size(), Codes().size());
        int height = baker.Glyphs().front().height;
        // Cell height exceeds the pixel size of 18.
        EXPECT_GT(height, 18);
        int bottom = 0;
        for (const FontBake::Glyph& glyph : baker.Glyphs()) {
            EXPECT_EQ(glyph.height, height) << glyph.code;
            EXPECT_GT(glyph.width, 0) << glyph.code;
            EXPECT_LE(glyph.x + glyph.width, 128) << glyph.code;
            bottom = std::max(bottom, glyph.y + glyph.height);
        }
        // Some glyph ends below the first row, so the 96 glyphs wrapped at width 128.
        EXPECT_GT(bottom, height) << "a narrow picture wraps the glyphs into several rows";
    }
}

TEST(FontBakerTest, KerningMovesTheRightGlyphLeft) {
    FontBake::FontBaker baker({kFont, 24, false, 512});
    ASSERT_TRUE(baker.Bake(Codes())) << baker.Error();
    // 'A' followed by 'V' is expected to have a positive kerning distance.
    auto pair = baker.Kerning().find({'A', 'V'});
    ASSERT_NE(pair, baker.Kerning().end());
    EXPECT_GT(pair->second, 0);
    for (const auto& [codes, distance] : baker.Kerning()) {
        EXPECT_NE(distance, 0) << "pairs without effect are left out";
    }
}

TEST(FontBakerTest, WritesADescriptionAndPictureSideBySide) {
    FontBake::FontBaker baker({kFont, 16, false, 512});
    ASSERT_TRUE(baker.Bake(Codes())) << baker.Error();
    std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("fontbake_" + std::to_string(::getpid()));
    // Writes the description and the picture under one base path, with ".xml" and ".png" added.
    ASSERT_TRUE(baker.Write(base.string()));
    std::ifstream file(base.string() + ".xml");
    std::stringstream text;
    text << file.rdbuf();
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Parse(text.str());
    ASSERT_TRUE(document && document->Root());
    int chars = 0;
    int pairs = 0;
    for (Kiln::XmlNode* section = document->Root()->firstChild; section; section = section->nextSibling) {
        for (Kiln::XmlNode* item = section->firstChild; item; item = item->nextSibling) {
            // The comparisons are bools added as 0 or 1, counting "char" items under "characters"
            // and "pair" items under "kerning".
            chars += item->name == "char" && section->name == "characters";
            pairs += item->name == "pair" && section->name == "kerning";
        }
    }
    EXPECT_EQ(chars, static_cast<int>(baker.Glyphs().size()));
    EXPECT_EQ(pairs, static_cast<int>(baker.Kerning().size()));
    std::ifstream picture(base.string() + ".png", std::ios::binary);
    char signature[8] = {};
    picture.read(signature, 8);
    // A PNG signature has "PNG" in bytes 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(base.string() + ".xml");
    std::filesystem::remove(base.string() + ".png");
}

TEST(FontBakerTest, MissingFontIsAnError) {
    FontBake::FontBaker baker({"/nonexistent/font.ttf", 16, false, 512});
    // Baking fails and leaves an error message rather than empty glyphs.
    EXPECT_FALSE(baker.Bake(Codes()));
    EXPECT_FALSE(baker.Error().empty());
}

} // namespace
