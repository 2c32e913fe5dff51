/*
 * Checks UiFonts against small font and colour files written into a mounted "res/" folder while a
 * 32 × 32 window is open. Fonts load only when first used. A font that is absent logs an error on
 * each use until its files appear. Colour entries are read from an XML file, and values out of
 * range leave a colour unchanged. Each test gets a fresh AppGlobals with an empty AssetDict, and
 * TearDown undoes both so that the next test starts from nothing.
 */
#include "ui/UiFonts.h"
#include "GlWindow.h"
#include "PictureFiles.h"
#include "kiln/app/AppGlobals.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using Echowood::UI::UiFonts;

constexpr const char* kFontError = "CLIENT CONFIGURATION ERROR Font could not be loaded: ";

// A font of 'a' and 'b', 6 and 8 wide, 20 high, over a grey picture of 16 × 20.
void WriteFont(const GraphicsTest::MountedFolder& files, const std::string& base) {
    // The kerning distance of 1 for the pair a,b is why "ab" measures 6 + 8 − 1 = 13 in the first
    // test.
    files.Write(base + ".xml", "<font><characters><char code='97' x='0' y='0' width='6' height='20'/>"
                               "<char code='98' x='6' y='0' width='8' height='20'/></characters>"
                               "<kerning><pair left='97' right='98' distance='1'/></kerning></font>");
    files.Write(base + ".png",
                GraphicsTest::PngFile(PNG_COLOR_TYPE_GRAY, 8, 16, 20, std::vector<uint8_t>(16 * 20, 255)));
}

class UiFontsTest : public testing::Test {
protected:
    void SetUp() override {
        GraphicsTest::OpenWindow(32, 32);
        AppGlobals::Install(globals.Get());
        globals->assets = MakeShared<AssetDict>();
    }
    // Reverses SetUp in the opposite order: the assets are released before the globals are
    // uninstalled.
    void TearDown() override {
        globals->assets.Reset();
        AppGlobals::Install(nullptr);
    }

    GraphicsTest::MountedFolder files{"res/"};
    SmartPtr<AppGlobals> globals = MakeShared<AppGlobals>();
};

TEST_F(UiFontsTest, FontsLoadOnFirstUseAndAMissingOneIsReportedOnEveryUse) {
    WriteFont(files, "res/fonts/menu");
    UiFonts fonts;
    EXPECT_FALSE(fonts.Info(UiFonts::MENU).loaded) << "nothing loads before it is used";
    EXPECT_EQ(fonts.LineHeight(UiFonts::MENU), 20);
    EXPECT_EQ(fonts.TextWidth(UiFonts::MENU, u"ab"), 13);
    EXPECT_TRUE(fonts.Info(UiFonts::MENU).loaded);
    EXPECT_EQ(fonts.Registry()->GetFont("menu"), fonts.Font(UiFonts::MENU));

    GraphicsTest::LogLines log;
    // Each of the three calls on LOCATION tries the load again and fails again, so the same error
    // is logged three times; a font that is absent gives nullptr here, a line height of 0 and a
    // text width of -1.
    EXPECT_EQ(fonts.Font(UiFonts::LOCATION), nullptr);
    EXPECT_EQ(fonts.LineHeight(UiFonts::LOCATION), 0);
    EXPECT_EQ(fonts.TextWidth(UiFonts::LOCATION, u"ab"), -1);
    EXPECT_EQ(log.Count(std::string(kFontError) + "res/fonts/location.xml"), 3);

    // Once the file is there, the next use loads it.
    WriteFont(files, "res/fonts/location");
    EXPECT_EQ(fonts.LineHeight(UiFonts::LOCATION), 20);
    // The count is still three because the successful load adds no error line.
    EXPECT_EQ(log.Count(kFontError), 3);
}

TEST_F(UiFontsTest, AFontWithoutItsPictureIsNotLoaded) {
    WriteFont(files, "res/fonts/title_a");
    // Only the description is left, so the load fails and the error names the .xml path.
    files.Remove("res/fonts/title_a.png");
    UiFonts fonts;
    GraphicsTest::LogLines log;
    EXPECT_EQ(fonts.Font(UiFonts::TITLE_A), nullptr);
    EXPECT_EQ(log.Count(std::string(kFontError) + "res/fonts/title_a.xml"), 1);
}

TEST_F(UiFontsTest, ColoursKeepTheirValueWhenOutOfRangeAndCountAMissingOneAsZero) {
    UiFonts fonts;
    EXPECT_EQ(fonts.Colour(UiFonts::LOG_COLOUR), (Color{0, 0, 0, 255})) << "opaque black before the file";
    files.Write("res/xml/colors.xml", "<colors>"
                                      "<title_a><r>300</r><g>10</g><b>10</b></title_a>"
                                      "<log><r>226</r><b>238</b></log>"
                                      "<normal_menu_a><r>176</r><g>196</g><b>214</b></normal_menu_a>"
                                      "<title_b><r>-1</r><g>0</g><b>0</b></title_b>"
                                      "</colors>");
    GraphicsTest::LogLines log;
    // r 300 and r -1 each leave their colour at the opaque black default, while log's missing g is
    // both logged and read as 0.
    fonts.ReadColours("res/res/xml/colors.xml");
    EXPECT_EQ(fonts.Colour(UiFonts::TITLE_A_COLOUR), (Color{0, 0, 0, 255})) << "r 300 leaves it unchanged";
    EXPECT_EQ(fonts.Colour(UiFonts::TITLE_B_COLOUR), (Color{0, 0, 0, 255}));
    EXPECT_EQ(fonts.Colour(UiFonts::LOG_COLOUR), (Color{226, 0, 238, 255})) << "a missing g counts 0";
    EXPECT_EQ(fonts.Colour(UiFonts::NORMAL_MENU_A), (Color{176, 196, 214, 255}));
    EXPECT_GE(log.Count("Int value missing - g"), 1) << "the missing g is reported";

    files.Remove("res/xml/colors.xml");
    fonts.ReadColours("res/res/xml/colors.xml");
    EXPECT_EQ(fonts.Colour(UiFonts::NORMAL_MENU_A), (Color{176, 196, 214, 255})) << "no file: unchanged";
}

} // namespace
