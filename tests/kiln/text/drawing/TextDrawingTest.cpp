#include "GlWindow.h"
#include "kiln/graphics/PixelFormat.h"
#include "kiln/text/FontEx.h"
#include "kiln/text/ScreenText.h"
#include "kiln/text/Typesetter.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using GraphicsTest::ReadPixel;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};

// An alpha-only glyph picture of 8 × 4: glyph 'I' (code 73) is a solid 2 × 4 bar at x 0, glyph
// 'O' (79) a 4 × 4 ring at x 2, and the rest of the picture is covered so that a quad reaching
// past its cell would show.
SmartPtr<FontEx> BarAndRingFont() {
    std::vector<uint8_t> alpha = {
        255, 255, 255, 255, 255, 255, 255, 255, //
        255, 255, 255, 0,   0,   255, 255, 255, //
        255, 255, 255, 0,   0,   255, 255, 255, //
        255, 255, 255, 255, 255, 255, 255, 255,
    };
    SmartPtr<Surface> picture = MakeShared<Surface>(GraphicsTest::MakeImage(PIXEL_ALPHA, 8, 4, alpha));
    const std::string description = "<font><characters>"
                                    "<char code='73' x='0' y='0' width='2' height='4'/>"
                                    "<char code='79' x='2' y='0' width='4' height='4'/>"
                                    "</characters><kerning/></font>";
    return MakeShared<FontEx>(description.data(), description.size(), picture, "bar and ring");
}

TEST(TextDrawingTest, AStringIsDrawnInItsColourWhereItWasLaidOut) {
    GraphicsTest::Window& window = GraphicsTest::OpenWindow(64, 32);
    SmartPtr<Text::FontSet> fonts = MakeShared<Text::FontSet>();
    fonts->AddFont("glyphs", BarAndRingFont());
    Text::Typesetter typesetter(fonts);
    Text::Format format;
    format.SetColour(kRed);
    format.SetLetterSpacing(1);
    SmartPtr<ScreenText> text = ScreenText::Typeset(typesetter, format, u"IO", 20, 0);
    ASSERT_EQ(text->Quads().size(), 2u);

    text->Draw(*window.screen, 10, 5);
    // The bar at x 10..11, a gap of one at 12, the ring at 13..16 with its hole at 14..15.
    struct Probe {
        int x;
        int y;
        Color colour;
    };
    for (const Probe& probe :
         {Probe{10, 5, kRed}, Probe{11, 8, kRed}, Probe{12, 6, kBlack}, Probe{13, 6, kRed},
          Probe{14, 6, kBlack}, Probe{15, 7, kBlack}, Probe{16, 6, kRed}, Probe{17, 6, kBlack},
          Probe{13, 9, kBlack}, Probe{9, 5, kBlack}}) {
        EXPECT_EQ(ReadPixel(*window.screen, probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
    }
}

TEST(TextDrawingTest, TheShadowIsDrawnBelowAndBesideTheText) {
    GraphicsTest::Window& window = GraphicsTest::OpenWindow(64, 32);
    SmartPtr<FontEx> font = BarAndRingFont();
    SmartPtr<ScreenText> text = ScreenText::SingleLine(font.Get(), kRed, u"I", 10, 0);
    text->SetShadow(true);
    text->SetShadowColour({0, 0, 255, 255});
    text->SetShadowOffset({2, 1});
    text->Draw(*window.screen, 4, 4);
    EXPECT_EQ(ReadPixel(*window.screen, 4, 4), kRed);
    EXPECT_EQ(ReadPixel(*window.screen, 6, 5), (Color{0, 0, 255, 255})) << "the shadow, 2 right and 1 down";
    EXPECT_EQ(ReadPixel(*window.screen, 5, 5), kRed) << "the text over its shadow";
}

} // namespace
