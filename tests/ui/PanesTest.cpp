/*
 * Checks the UI's building blocks one by one against image files the rig writes: reading picture
 * sizes from PNG and JPEG headers, cropping a picture to its area by alignment, text label
 * defaults, the title bar, the hotkey strip, the scroll knob and an on-screen button. The rig only
 * mounts content, so each test writes the images it needs, sets an area on the pane and compares
 * the rectangles it works out. Pictures are never scaled, so every expected rectangle follows from
 * the image sizes and the area given.
 */
#include "Dirs.h"
#include "UiRig.h"
#include "ui/PaneHotkeys.h"
#include "ui/PaneScroll.h"
#include "ui/PaneTitle.h"
#include "ui/PictureSize.h"
#include "ui/ScreenButton.h"
#include "ui/TextLabel.h"
#include "ui/UiPicture.h"

#include <gtest/gtest.h>

namespace {

using Echowood::RES_ROOT;
using namespace Echowood::UI;

// Each int is narrowed to a char, so values above 127 keep their low eight bits as raw bytes.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

class PanesTest : public testing::Test {
protected:
    // Content mounted, nothing else started.
    UiTest::UiRig rig;
};

struct SizeCase {
    const char* name;
    std::string bytes; // empty: write a real PNG of 3 × 2
    // When found is false, ReadPictureSize must return no value, and width and height are not
    // checked.
    bool found;
    int width, height;
};

// JPEG pieces: start of image, an APP0 segment of 16 bytes, and frame headers of height 480 and
// width 640 (precision 8, 3 components, cut after the sizes).
const std::string kSoi = Bytes({0xFF, 0xD8});
// Fourteen filler bytes plus the two length bytes make up the segment's declared length, since a
// JPEG segment length counts its own length field.
const std::string kApp0 = Bytes({0xFF, 0xE0, 0x00, 0x10}) + std::string(14, 'j');
const std::string kSof0 = Bytes({0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03});
const std::string kSof2 = Bytes({0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03});
const std::string kDht = Bytes({0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00});
const std::string kPngStart =
    Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});

// Failures end the header in different ways: a zero or oversized size, data cut short, a chunk
// other than the header chunk, a segment running past the file or of length zero, or an unknown
// format. Empty holds one zero byte, because an empty string selects the real PNG.
const SizeCase kSizes[] = {
    {"Png", "", true, 3, 2},
    {"PngOfNoWidth", kPngStart + Bytes({0, 0, 0, 0, 0, 0, 0, 5}), false, 0, 0},
    {"PngTooLarge", kPngStart + Bytes({0, 1, 0, 1, 0, 0, 0, 5}), false, 0, 0},
    {"PngCutShort", kPngStart + Bytes({0, 0, 0, 4}), false, 0, 0},
    {"PngWithoutHeaderChunk", kPngStart.substr(0, 12) + "IDAT" + std::string(8, 'x'), false, 0, 0},
    {"Jpeg", kSoi + kApp0 + kDht + kSof0, true, 640, 480},
    {"ProgressiveJpegWithFillBytes", kSoi + Bytes({0xFF, 0xFF}) + kApp0 + kSof2, true, 640, 480},
    {"JpegEndsBeforeAFrame", kSoi + kApp0 + Bytes({0xFF, 0xD9}), false, 0, 0},
    {"JpegSegmentRunsOffTheEnd", kSoi + Bytes({0xFF, 0xE1, 0xFF, 0xFF, 1, 2}), false, 0, 0},
    {"JpegSegmentOfLengthZero", kSoi + Bytes({0xFF, 0xE1, 0x00, 0x00}) + kSof0, false, 0, 0},
    {"NotAPicture", "GIF89a and then some", false, 0, 0},
    {"Empty", std::string(1, '\0'), false, 0, 0},
};

class PictureSizeTest : public PanesTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(PictureSizeTest, ReadsTheSizeFromTheHeader) {
    const SizeCase& c = GetParam();
    const std::string path = "res/res/images/test.bin";
    if (c.bytes.empty()) {
        rig.Png(path, 3, 2);
    } else {
        rig.Write(path, c.bytes);
    }
    const std::optional<PictureSize> size = ReadPictureSize(path);
    ASSERT_EQ(size.has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureSizeTest, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

TEST_F(PanesTest, APictureIsCroppedAroundItsAlignmentAndNeverScaled) {
    rig.Png("res/res/images/p.png", 100, 80);
    using H = UiPicture::Horizontal;
    using V = UiPicture::Vertical;
    struct Case {
        H alignX;
        V alignY;
        Kiln::Rect area;
        Kiln::Rect source;
    };
    // Traced for the 100 × 80 image: centred in 60 × 40, the source starts at (100 - 60) / 2 = 20
    // and (80 - 40) / 2 = 20. Right takes 100 - 60 = 40 and Bottom 80 - 40 = 40. An area larger
    // than the image gives negative offsets, (100 - 200) / 2 = -50, and odd leftovers round down:
    // 39 / 2 = 19.
    const Case cases[] = {
        {H::Centre, V::Centre, {10, 20, 60, 40}, {20, 20, 60, 40}},
        {H::Centre, V::Top, {10, 20, 60, 40}, {20, 0, 60, 40}},
        {H::Left, V::Bottom, {10, 20, 60, 40}, {0, 40, 60, 40}},
        {H::Right, V::Top, {10, 20, 60, 40}, {40, 0, 60, 40}},
        {H::Centre, V::Centre, {0, 0, 200, 100}, {-50, -10, 200, 100}},
        {H::Centre, V::Centre, {0, 0, 61, 41}, {19, 19, 61, 41}},
    };
    for (const Case& c : cases) {
        UiPicture picture(c.alignX, c.alignY);
        picture.Load(RES_ROOT + "res/images/p.png");
        picture.SetArea(c.area);
        EXPECT_EQ(picture.Source(), c.source)
            << static_cast<int>(c.alignX) << "," << static_cast<int>(c.alignY);
        // Width and Height stay the image's own size, whatever the area.
        EXPECT_EQ(picture.Width(), 100);
        EXPECT_EQ(picture.Height(), 80);
    }
    // Without an image only the size follows the area; the missing file is reported by path.
    UiPicture missing;
    missing.Load(RES_ROOT + "res/images/none.png");
    missing.SetArea({5, 5, 30, 20});
    EXPECT_EQ(missing.Source(), (Kiln::Rect{0, 0, 30, 20}));
    EXPECT_FALSE(missing.HasImage());
    EXPECT_EQ(rig.log.Count("FILE ERROR File does not exist: (res/res/images/none.png)"), 1);
}

TEST(TextLabelTest, AlignmentsAreKeptAndChangesForgetTheSize) {
    TextLabel label;
    EXPECT_EQ(label.Alignment(), Kiln::Text::Alignment::Left);
    for (const Kiln::Text::Alignment alignment :
         {Kiln::Text::Alignment::Centre, Kiln::Text::Alignment::Right, Kiln::Text::Alignment::Left}) {
        label.SetAlignment(alignment);
        EXPECT_EQ(label.Alignment(), alignment);
    }
    label.SetText(u"Main menu");
    EXPECT_TRUE(label.IsDirty());
    // Setting text marks the label dirty and forgets its width, which reads -1 until it is
    // measured again.
    EXPECT_EQ(label.Width(), -1);
    EXPECT_EQ(label.Colour(), (Kiln::Color{255, 255, 255, 255}));
}

TEST_F(PanesTest, TheTitleShowsItsLabelsTextOrSaysItIsMissing) {
    rig.Label("Options/title", "Settings");
    rig.catalogue.LoadAll();
    rig.Png("res/res/images/title.png", 700, 50);
    const Kiln::NarrowString bar = RES_ROOT + "res/images/title.png";

    PaneTitle missing(bar, rig.catalogue.FindUiLabel(Echowood::Logic::ID(u"Nothing/title")), {},
                      Kiln::Text::Alignment::Left);
    // An id absent from the catalogue gives the placeholder text.
    EXPECT_EQ(missing.Text(), u"<Wrong dialog ID>");

    using Kiln::Text::Alignment;
    // In the 768-wide title with its 700-wide bar image, left sits 6 in from the area's x, right
    // leaves 6 at the far edge (10 + 768 - 700 - 6 = 72), and centre adds (768 - 700) / 2 = 34.
    const std::pair<Alignment, int> kPlaces[] = {
        {Alignment::Left, 10 + 6}, {Alignment::Centre, 10 + 34}, {Alignment::Right, 10 + 768 - 700 - 6}};
    for (const auto& [alignment, x] : kPlaces) {
        PaneTitle title(bar, rig.catalogue.FindUiLabel(Echowood::Logic::ID(u"Options/title")), {1, 2, 3, 255},
                        alignment);
        title.Initialize();
        title.SetArea({10, 100, 768, 900});
        EXPECT_EQ(title.Text(), u"Settings");
        // The title keeps the bar image's height of 50, not the 900 it was given.
        EXPECT_EQ(title.Area(), (Kiln::Rect{10, 100, 768, 50}));
        // The label sits at y 125, half of the bar's 50 below the top of the area.
        EXPECT_EQ(title.Label().Area(), (Kiln::Rect{x, 125, 700, 50})) << static_cast<int>(alignment);
        EXPECT_EQ(title.Label().Colour(), (Kiln::Color{1, 2, 3, 255}));
    }
}

TEST_F(PanesTest, HotkeysSitAtTheEdgesAndInTheMiddleOfTheBar) {
    rig.Png("res/res/images/strip.png", 768, 70);
    rig.Png("res/res/images/hotkeys/hotkey_menu.png", 60, 30);
    rig.Png("res/res/images/hotkeys/hotkey_repeat.png", 50, 40);
    PaneHotkeys bar(RES_ROOT + "res/images/strip.png", PaneHotkeys::GameMenu, PaneHotkeys::None,
                    PaneHotkeys::Repeat);
    bar.Initialize();
    bar.SetArea({100, 0, 768, 1024});
    // The strip keeps its image height of 70 and sits at the bottom of the area: 1024 - 70 = 954.
    EXPECT_EQ(bar.Area(), (Kiln::Rect{100, 954, 768, 70}));
    // Left hotkey sits 5 in from the left and is centred vertically: 954 + (70 - 30) / 2 = 974.
    EXPECT_EQ(bar.HotkeyPicture(PaneHotkeys::kLeft).Area(), (Kiln::Rect{105, 974, 60, 30}));
    EXPECT_FALSE(bar.HotkeyPicture(PaneHotkeys::kCentre).HasImage());
    // Right hotkey ends 5 from the right edge, and its y is 954 + (70 - 40) / 2 = 969.
    EXPECT_EQ(bar.HotkeyPicture(PaneHotkeys::kRight).Area(), (Kiln::Rect{100 + 768 - 55, 969, 50, 40}));
    bar.SetLeftHotkey(PaneHotkeys::None);
    EXPECT_FALSE(bar.HotkeyPicture(PaneHotkeys::kLeft).HasImage());
    EXPECT_EQ(PaneHotkeys::PictureFile(7), "");
    EXPECT_EQ(PaneHotkeys::PictureFile(PaneHotkeys::Back), "res/res/images/hotkeys/hotkey_back.png");
}

TEST_F(PanesTest, TheScrollKnobShowsThePositionAndHidesForOnePage) {
    rig.Png("res/res/images/scroll/bar_vertical.png", 10, 300);
    rig.Png("res/res/images/scroll/scroll_button.png", 20, 40);
    PaneScroll scroll(false);
    scroll.SetArea({50, 100, 30, 400});
    // The bar keeps its image size and is centred across the 30-wide area: 50 + (30 - 10) / 2 =
    // 60.
    EXPECT_EQ(scroll.Bar().Area(), (Kiln::Rect{60, 100, 10, 300}));
    // The knob travels the bar's 300 less its own 40: y = 100 + index × 260 / (count - 1), so 4 of
    // 5 gives 360. A count of one or zero hides the scroll and leaves the knob at the top; its x
    // is 50 + (30 - 20) / 2 = 55.
    const std::tuple<int, int, bool, int> kPositions[] = {{0, 1, false, 100},
                                                          {0, 5, true, 100},
                                                          {2, 5, true, 100 + 2 * 260 / 4},
                                                          {4, 5, true, 360},
                                                          {0, 0, false, 100}};
    for (const auto& [index, count, visible, y] : kPositions) {
        scroll.SetPosition(index, count);
        EXPECT_EQ(scroll.IsVisible(), visible);
        EXPECT_EQ(scroll.Knob().Area(), (Kiln::Rect{55, y, 20, 40})) << index << "/" << count;
    }
}

TEST_F(PanesTest, AButtonPressesItsCommandOnItsOwner) {
    struct Owner : Pane {
        void OnKeyDown(int key) override { events.push_back(key); }
        void OnKeyUp(int key) override { events.push_back(-key); }
        std::vector<int> events;
    } owner;
    rig.Png("res/res/images/map/up.png", 40, 30);
    ScreenButton button(owner, Kiln::KEY_UP, RES_ROOT + "res/images/map/up.png");
    // The button takes its 40 × 30 size from its image.
    button.SetPosition(200, 100);
    EXPECT_EQ(button.Area(), (Kiln::Rect{200, 100, 40, 30}));
    // x 199 is one pixel left of the button, so the touch is refused, and its release sends
    // nothing.
    EXPECT_FALSE(button.OnTouchDown(199, 110));
    button.OnTouchUp(199, 110);
    // 239, 129 is the last pixel inside the 40 × 30 area starting at 200, 100, so it is accepted.
    EXPECT_TRUE(button.OnTouchDown(239, 129));
    button.OnTouchUp(500, 500); // released anywhere
    // Only the accepted touch yields a key down and a key up; the owner stores key ups negated to
    // tell them apart.
    EXPECT_EQ(owner.events, (std::vector<int>{Kiln::KEY_UP, -Kiln::KEY_UP}));
}

} // namespace
