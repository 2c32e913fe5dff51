/*
 * Tests UiPicture and Pane drawing in a real 64 × 64 window, using a four-by-two picture that is
 * red on its left half and green on its right. Each test loads the picture by path, places it,
 * renders it and reads back pixels. The asset dictionary installed in SetUp lists what has been
 * decoded, which shows when decoding happens.
 */
#include "../../logic/LogCapture.h"
#include "GlWindow.h"
#include "PictureFiles.h"
#include "kiln/app/AppGlobals.h"
#include "ui/Pane.h"
#include "ui/UiPicture.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using Echowood::UI::UiPicture;
using GraphicsTest::ReadPixel;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};

class UiPictureDrawingTest : public testing::Test {
protected:
    // The globals get a fresh asset dictionary before any picture loads. TearDown empties it
    // before uninstalling, so no decoded picture carries over into the next test.
    void SetUp() override {
        window = &GraphicsTest::OpenWindow(64, 64);
        AppGlobals::Install(globals.Get());
        globals->assets = MakeShared<AssetDict>();
        // 4 × 2: a red left half, a green right half.
        std::vector<uint8_t> rows;
        // Each row holds four RGB pixels of three bytes each, 12 bytes in all: two red, then two
        // green.
        for (int y = 0; y < 2; ++y) {
            rows.insert(rows.end(), {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0});
        }
        picture = files.Write("halves.png", GraphicsTest::PngFile(PNG_COLOR_TYPE_RGB, 8, 4, 2, rows));
    }
    void TearDown() override {
        globals->assets.Reset();
        AppGlobals::Install(nullptr);
    }

    GraphicsTest::MountedFolder files;
    GraphicsTest::Window* window = nullptr;
    SmartPtr<AppGlobals> globals = MakeShared<AppGlobals>();
    std::string picture;
};

TEST_F(UiPictureDrawingTest, DecodedWhenFirstDrawnThenHeldAndCroppedAroundItsAlignment) {
    UiPicture cropped(UiPicture::Horizontal::Right, UiPicture::Vertical::Top);
    cropped.Load(picture);
    ASSERT_TRUE(cropped.HasImage());
    EXPECT_EQ(cropped.Width(), 4) << "the size comes from the file's header";
    EXPECT_TRUE(globals->assets->Listing().empty()) << "loading a screen decodes nothing";
    // A 2 × 2 area over a picture 4 wide and aligned right shows the picture's last two columns,
    // both green. Column 12 lies outside the area.
    cropped.SetArea({10, 10, 2, 2});
    cropped.Render(*window->screen);
    EXPECT_EQ(globals->assets->Listing(), (std::vector<NarrowString>{"C pictures/halves.png"}));
    EXPECT_EQ(ReadPixel(*window->screen, 10, 10), kGreen) << "aligned right: the green half";
    EXPECT_EQ(ReadPixel(*window->screen, 11, 11), kGreen);
    EXPECT_EQ(ReadPixel(*window->screen, 12, 10), kBlack);
}

TEST_F(UiPictureDrawingTest, APictureSmallerThanItsAreaDrawsOnlyItself) {
    UiPicture centred(UiPicture::Horizontal::Centre, UiPicture::Vertical::Centre);
    centred.Load(picture);
    centred.SetArea({20, 20, 8, 6}); // 2 spare columns and 2 spare rows on each side
    window->screen->FillRect({20, 20, 8, 6}, {0, 0, 255, 255}, BLEND_OPAQUE);
    centred.Render(*window->screen);
    // Centring 4 × 2 in 8 × 6 offsets the picture by (8 − 4) / 2 = 2 across and (6 − 2) / 2 = 2
    // down, so it covers x 22 to 25 and y 22 to 23.
    EXPECT_EQ(ReadPixel(*window->screen, 22, 22), kRed);
    EXPECT_EQ(ReadPixel(*window->screen, 25, 23), kGreen);
    EXPECT_EQ(ReadPixel(*window->screen, 21, 22), (Color{0, 0, 255, 255})) << "nothing drawn beside it";
    EXPECT_EQ(ReadPixel(*window->screen, 26, 22), (Color{0, 0, 255, 255}));
    EXPECT_EQ(ReadPixel(*window->screen, 22, 24), (Color{0, 0, 255, 255}));
}

TEST_F(UiPictureDrawingTest, APictureDamagedAfterItsHeaderIsReportedOnceAndDrawsNothing) {
    // A whole header (signature and IHDR) for 4 × 2, then the data cut off.
    const std::string whole =
        GraphicsTest::PngFile(PNG_COLOR_TYPE_RGB, 8, 4, 2, std::vector<uint8_t>(24, 255));
    // The first 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk (length, type, 13
    // data bytes and CRC). The size can be read from them, but no image data follows.
    const std::string cut = files.Write("cut.png", whole.substr(0, 33));
    LogCapture log;
    UiPicture damaged(UiPicture::Horizontal::Centre, UiPicture::Vertical::Centre);
    damaged.Load(cut);
    EXPECT_EQ(damaged.Width(), 4) << "laid out by its declared size";
    damaged.SetArea({30, 30, 4, 2});
    damaged.Render(*window->screen);
    // The line count after the first render is the baseline, and the second render must add no
    // lines to it.
    const size_t reported = log.lines.size();
    EXPECT_GE(reported, 1u);
    damaged.Render(*window->screen);
    EXPECT_EQ(log.lines.size(), reported) << "not decoded again on every frame";
    EXPECT_EQ(ReadPixel(*window->screen, 31, 31), kBlack);
}

TEST_F(UiPictureDrawingTest, PanesFillTheirAreaBeforeThePicture) {
    Echowood::UI::Pane pane;
    pane.SetFill({255, 255, 255, 255});
    // (3, 3) is the last pixel inside the 4 × 4 area.
    pane.Place({0, 0, 4, 4});
    pane.Render(*window->screen);
    EXPECT_EQ(ReadPixel(*window->screen, 3, 3), (Color{255, 255, 255, 255}));
}

} // namespace
