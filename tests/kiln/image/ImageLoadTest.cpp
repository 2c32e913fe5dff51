/*
 * Checks that Image::Load finds a loader for each kind of picture file and returns a surface in
 * the requested or natural pixel format. Refused pictures log one line each, while missing or
 * unknown files come back null without a log line. The fixture writes test pictures into a mounted
 * folder and hands back the path to load. Surfaces are drawn on a 64 by 64 window screen and
 * checked by reading pixels back. Animation tests build XML from frame paths, step AnimatedSurface
 * with 16.16 fixed-point times, and drive Lua scripts that take over frame choice.
 */
#include "GlWindow.h"
#include "PictureFiles.h"
#include "kiln/image/AnimatedSurface.h"
#include "kiln/image/Image.h"
#include "kiln/image/codec/CrleEncoder.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using GraphicsTest::PngFile;
using GraphicsTest::ReadPixel;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
// Frame times in the XML are milliseconds and end up in the same 16.16 unit: 100 becomes 6553 and
// 200 becomes 13107, so one tick passes a 100 ms frame but not a 200 ms one.
constexpr int32_t kTick = 9830; // 0.15 s in 16.16

// Copies raw encoder bytes into a std::string, the form the tests pass to files.Write as file
// contents.
std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class ImageLoadTest : public testing::Test {
protected:
    void SetUp() override {
        // Every test draws on this 64 by 64 window; screen wraps its screen context so blits land
        // where ReadPixel later reads.
        window = &GraphicsTest::OpenWindow(64, 64);
        screen = std::make_unique<Surface>(window->screen);
        // A 2 by 2 RGB picture of twelve bytes, three per pixel, all pure red; its width of 2 is
        // what the animation tests use to tell the red frame from the 1 by 1 green one.
        red =
            files.Write("red.png", PngFile(PNG_COLOR_TYPE_RGB, 8, 2, 2,
                                           std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));
        green = files.Write("green.png", PngFile(PNG_COLOR_TYPE_RGB, 8, 1, 1, {0, 255, 0}));
    }
    // Wraps the frame elements in an animation root element carrying the given attributes, such as
    // loop or script, and returns the written path for Image::Load.
    std::string Animation(const std::string& name, const std::string& attributes, const std::string& frames) {
        return files.Write(name, "<?xml version=\"1.0\"?>\n<animation " + attributes + ">" + frames +
                                     "</animation>");
    }

    // Holds the written pictures; Write returns the path that Image::Load takes and that log lines
    // name, under pictures/.
    GraphicsTest::MountedFolder files;
    GraphicsTest::Window* window = nullptr;
    std::unique_ptr<Surface> screen;
    std::string red;
    std::string green;
};

TEST_F(ImageLoadTest, AGreyPngIsAlphaThatTheColourTints) {
    // Grey values 255 and 0 become alpha: the tinted blit paints the tint at full strength where
    // the value was 255 and leaves the screen black where it was 0.
    std::string path = files.Write("grey.png", PngFile(PNG_COLOR_TYPE_GRAY, 8, 2, 1, {255, 0}));
    SmartPtr<Surface> glyph = Image::Load(path, kNaturalFormat);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->GetContext()->GetFormat(), PIXEL_ALPHA);
    screen->BlitTinted(0, 0, *glyph, {0, 0, 2, 1}, Color{30, 60, 240, 255});
    EXPECT_EQ(ReadPixel(*window->screen, 0, 0), (Color{30, 60, 240, 255}));
    EXPECT_EQ(ReadPixel(*window->screen, 1, 0), kBlack);
}

TEST_F(ImageLoadTest, EachKindOfFileFindsItsLoader) {
    std::vector<uint8_t> blue = {0, 0, 255, 255};
    // A 1 by 1 RGBA blue pixel run through the CRLE encoder, so the loader must recognise the
    // encoded bytes and give back RGBA.
    std::string crle = files.Write("blue.crle", Bytes(Crle::Encode(blue.data(), 1, 1)));
    std::string jpeg =
        files.Write("grey.jpg", GraphicsTest::JpegFile(1, 8, 8, std::vector<uint8_t>(64, 255)));
    std::string animation = Animation("one.xml", "", "<frame image=\"" + green + "\" time=\"100\"/>");

    SmartPtr<Surface> fromCrle = Image::Load(crle, kNaturalFormat);
    ASSERT_TRUE(fromCrle);
    EXPECT_EQ(fromCrle->GetContext()->GetFormat(), PIXEL_RGBA);
    screen->Blit(0, 0, *fromCrle);
    EXPECT_EQ(ReadPixel(*window->screen, 0, 0), kBlue);
    ASSERT_TRUE(Image::Load(jpeg, kNaturalFormat));
    EXPECT_EQ(Image::Load(jpeg, kNaturalFormat)->GetContext()->GetFormat(), PIXEL_ALPHA);
    SmartPtr<Surface> fromAnimation = Image::Load(animation, kNaturalFormat);
    ASSERT_TRUE(dynamic_cast<AnimatedSurface*>(fromAnimation.Get()));
    screen->Blit(4, 0, *fromAnimation);
    EXPECT_EQ(ReadPixel(*window->screen, 4, 0), kGreen);

    // Asking for a format other than the natural one converts the red PNG to RGB565 instead of
    // keeping its RGB layout.
    SmartPtr<Surface> asRgb565 = Image::Load(red, PIXEL_RGB565);
    ASSERT_TRUE(asRgb565);
    EXPECT_EQ(asRgb565->GetContext()->GetFormat(), PIXEL_RGB565);

    // LogLines captures only from here on, so the one expected line is the C565 refusal; the text
    // file and the missing file add none.
    GraphicsTest::LogLines log;
    EXPECT_FALSE(Image::Load(files.Write("old.c565", "C565 and the rest"), kNaturalFormat));
    EXPECT_EQ(log.Count("IMAGE ERROR C565 picture refused: pictures/old.c565"), 1);
    EXPECT_FALSE(Image::Load(files.Write("text.txt", "plain words"), kNaturalFormat));
    EXPECT_FALSE(Image::Load("pictures/missing.png", kNaturalFormat));
    EXPECT_EQ(log.lines.size(), 1u) << "unknown and missing files are null without a word";
}

TEST_F(ImageLoadTest, ADamagedPictureIsOneLineNamingTheFile) {
    std::vector<uint8_t> blue = {0, 0, 255, 255};
    std::vector<uint8_t> crle = Crle::Encode(blue.data(), 1, 1);
    // Dropping the last encoded byte here and the last 20 PNG bytes below leaves each file short
    // of data; each failure must still log exactly one line.
    crle.pop_back();
    std::string png = PngFile(PNG_COLOR_TYPE_RGB, 8, 2, 2, std::vector<uint8_t>(12, 9));
    GraphicsTest::LogLines log;
    EXPECT_FALSE(Image::Load(files.Write("cut.crle", Bytes(crle)), kNaturalFormat));
    EXPECT_FALSE(Image::Load(files.Write("cut.png", png.substr(0, png.size() - 20)), kNaturalFormat));
    ASSERT_EQ(log.lines.size(), 2u);
    // The match ends at the opening parenthesis, so the reason given after the path is not pinned
    // down.
    EXPECT_EQ(log.Count("IMAGE ERROR CRLE picture refused: pictures/cut.crle ("), 1);
    EXPECT_EQ(log.Count("IMAGE ERROR PNG picture refused: pictures/cut.png ("), 1);
}

TEST_F(ImageLoadTest, AnimationsStepOneFramePerUpdateWithoutCarryingOver) {
    std::string path = Animation("steps.xml", "loop=\"no\"",
                                 "<frame image=\"" + red + "\" time=\"100\"/><frame image=\"" + green +
                                     "\" time=\"200\" x=\"5\" y=\"6\"/>");
    SmartPtr<Surface> loaded = Image::Load(path, kNaturalFormat);
    auto* animation = dynamic_cast<AnimatedSurface*>(loaded.Get());
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->GetWidth(), 2);
    // With kTick 9830, the red frame's 6553 runs out, so Update moves to the green frame and
    // resets TimeLeft to its full 13107 instead of 13107 minus the 3277 overshoot; the next tick
    // leaves 3277, and the third would pass the end of a non-looping animation, so it returns
    // false.
    EXPECT_TRUE(animation->Update(kTick));
    EXPECT_EQ(animation->FrameNum(), 1);
    EXPECT_EQ(animation->TimeLeft(), 13107) << "the overshoot is not carried over";
    // Width and offset follow the current frame: the green frame is 1 wide and placed at x 5, y 6.
    EXPECT_EQ(animation->GetWidth(), 1);
    EXPECT_EQ(animation->GetOffsetX(), 5);
    EXPECT_TRUE(animation->Update(kTick));
    EXPECT_EQ(animation->FrameNum(), 1);
    EXPECT_FALSE(animation->Update(kTick)) << "the last frame of an animation that does not loop";
    EXPECT_EQ(animation->FrameNum(), 1);

    // Blitting at 10, 10 adds the frame offset, so the green pixel lands at 15, 16.
    screen->Blit(10, 10, *animation);
    EXPECT_EQ(ReadPixel(*window->screen, 15, 16), kGreen) << "drawn at the frame's offset";

    SmartPtr<Surface> looping = Image::Load(
        Animation("loop.xml", "loop=\"yes\"",
                  "<frame image=\"" + red + "\" time=\"100\"/><frame image=\"" + green + "\" time=\"100\"/>"),
        kNaturalFormat);
    ASSERT_TRUE(looping);
    // Both frames hold 6553, so each tick advances one frame, and the second tick wraps from the
    // last frame back to 0 instead of stopping.
    EXPECT_TRUE(looping->Update(kTick));
    EXPECT_TRUE(looping->Update(kTick));
    EXPECT_EQ(dynamic_cast<AnimatedSurface&>(*looping).FrameNum(), 0);
}

TEST_F(ImageLoadTest, BrokenAnimationsAreRefusedOrKeepWhatLoads) {
    GraphicsTest::LogLines log;
    SmartPtr<Surface> partial =
        Image::Load(Animation("partial.xml", "",
                              "<frame image=\"pictures/none.png\" time=\"10\"/><frame image=\"" + green +
                                  "\" time=\"10\"/>"),
                    kNaturalFormat);
    ASSERT_TRUE(partial);
    // The missing first frame is dropped with a log line naming both paths, and the green frame
    // alone keeps the animation.
    EXPECT_EQ(dynamic_cast<AnimatedSurface&>(*partial).NumFrames(), 1);
    EXPECT_EQ(log.Count("IMAGE ERROR Animation frame missing: pictures/none.png in pictures/partial.xml"), 1);
    // An animation with no frames and a file that is not well-formed XML both load as null.
    EXPECT_FALSE(Image::Load(Animation("empty.xml", "", ""), kNaturalFormat));
    EXPECT_FALSE(Image::Load(files.Write("broken.xml", "<?xml version=\"1.0\"?><a><frame"), kNaturalFormat));
    // A file that shows itself stops at the nesting limit instead of recursing forever.
    SmartPtr<Surface> itself = Image::Load(
        Animation("self.xml", "", "<frame image=\"pictures/self.xml\" time=\"10\"/>"), kNaturalFormat);
    EXPECT_FALSE(itself);
    EXPECT_EQ(log.Count("animations nested too deep"), 1);
}

TEST_F(ImageLoadTest, ScriptsTakeOverTheTiming) {
    // Script calls are counted so each Update does one thing. Call 1 jumps to the last frame, call
    // 2 sets alpha 100 only if FrameTime(0) reports 6553, and call 3 asks for frame 99. Call 4
    // returns the value SetState stored, and later calls return 1.
    files.Write("walk.lua", "calls = 0\n"
                            "function Update(elapsed)\n"
                            "  calls = calls + 1\n"
                            "  if calls == 1 then SetFrame(NumFrames() - 1) end\n"
                            "  if calls == 2 then SetAlpha(FrameTime(0) == 6553 and 100 or 0) end\n"
                            "  if calls == 3 then SetFrame(99) end\n"
                            "  if calls == 4 then return state end\n"
                            "  return 1\n"
                            "end\n"
                            "function SetState(value) state = value end\n");
    std::string path =
        Animation("scripted.xml", "script=\"pictures/walk.lua\"",
                  "<frame image=\"" + red + "\" time=\"100\"/><frame image=\"" + green + "\" time=\"200\"/>");
    SmartPtr<Surface> loaded = Image::Load(path, kNaturalFormat);
    auto* animation = dynamic_cast<AnimatedSurface*>(loaded.Get());
    ASSERT_TRUE(animation);
    ASSERT_TRUE(animation->HasScript());
    EXPECT_TRUE(animation->Update(0));
    EXPECT_EQ(animation->FrameNum(), 1);
    // Ten seconds pass without a frame change, because with a script only SetFrame moves frames.
    EXPECT_TRUE(animation->Update(10 * kFixedOne)) << "time alone changes nothing";
    EXPECT_EQ(animation->FrameNum(), 1);
    EXPECT_EQ(animation->GetAlpha(), 100);
    EXPECT_TRUE(animation->Update(0));
    EXPECT_EQ(animation->FrameNum(), 1) << "a frame that does not exist is ignored";
    animation->SetState(1);
    EXPECT_TRUE(animation->Update(0)) << "the script returned the state, 1";
    animation->SetState(0);
    // This is call 5, which returns 1 whatever the state, so Update stays true after SetState(0).
    EXPECT_TRUE(animation->Update(0));
}

TEST_F(ImageLoadTest, AScriptThatRunsAwayOrFailsEndsItsAnimation) {
    files.Write("forever.lua", "function Update(elapsed) while true do end end\n");
    files.Write("fails.lua", "function Update(elapsed) return nothing.here end\n");
    // A script starting with these bytes is refused as not Lua text, and the animation still
    // loads, only without a script.
    files.Write("bytecode.lua", std::string("\x1bLua\x51") + "junk");
    files.Write("library.lua",
                "function Update() return io == nil and os == nil and string == nil and 1 or 0 end\n");
    GraphicsTest::LogLines log;
    // A loop that never ends and a script that raises an error both end the animation: Update is
    // false on the first tick and stays false.
    for (const char* script : {"forever", "fails"}) {
        SmartPtr<Surface> loaded = Image::Load(
            Animation(std::string(script) + ".xml", std::string("script=\"pictures/") + script + ".lua\"",
                      "<frame image=\"" + red + "\" time=\"100\"/>"),
            kNaturalFormat);
        ASSERT_TRUE(loaded) << script;
        EXPECT_FALSE(loaded->Update(kTick)) << script;
        EXPECT_FALSE(loaded->Update(kTick)) << script << ": ended for good";
    }
    // Only one line in total: the endless loop hits the 1000000-instruction limit, while the
    // failing script stops with its own error.
    EXPECT_EQ(log.Count("stopped after 1000000 instructions"), 1);
    SmartPtr<Surface> precompiled = Image::Load(Animation("bytecode.xml", "script=\"pictures/bytecode.lua\"",
                                                          "<frame image=\"" + red + "\" time=\"100\"/>"),
                                                kNaturalFormat);
    ASSERT_TRUE(precompiled);
    EXPECT_FALSE(dynamic_cast<AnimatedSurface&>(*precompiled).HasScript());
    EXPECT_EQ(log.Count("Animation script is not Lua text: pictures/bytecode.lua"), 1);
    SmartPtr<Surface> bare = Image::Load(Animation("library.xml", "script=\"pictures/library.lua\"",
                                                   "<frame image=\"" + red + "\" time=\"100\"/>"),
                                         kNaturalFormat);
    // The script returns 1 only when io, os and string are all nil, so a true Update shows the
    // script state opens none of them.
    EXPECT_TRUE(bare->Update(0)) << "no standard library, as with the story's scripts";
}

TEST_F(ImageLoadTest, XpmTextBecomesAnRgbSurface) {
    // XPM lines: width 2, height 1, two colours, one character per pixel, then one line per colour
    // key and one line per pixel row.
    const char* const icon[] = {"2 1 2 1", "r c #FF0000", "g c #00FF00", "rg"};
    SmartPtr<Surface> picture = Image::FromXpm(icon, 4);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetContext()->GetFormat(), PIXEL_RGB);
    screen->Blit(0, 0, *picture);
    EXPECT_EQ(ReadPixel(*window->screen, 0, 0), kRed);
    EXPECT_EQ(ReadPixel(*window->screen, 1, 0), kGreen);
    GraphicsTest::LogLines log;
    // The header promises two colours and one row, but only one colour line follows, so FromXpm
    // refuses it and logs.
    const char* const broken[] = {"2 1 2 1", "r c #FF0000"};
    EXPECT_FALSE(Image::FromXpm(broken, 2));
    EXPECT_EQ(log.Count("IMAGE ERROR XPM picture refused"), 1);
}

} // namespace
