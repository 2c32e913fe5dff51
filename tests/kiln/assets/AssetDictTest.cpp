/*
 * Tests AssetDict's image sharing, holding, path options and its role as the current ImageCache.
 * Each test opens a 64 by 64 window, writes a one-pixel magenta RGB PNG through a MountedFolder
 * and gets back its request path, then creates a fresh dictionary. The tests show that a file
 * written as late.png is requested as pictures/late.png. Listing marks each entry: "*" while a
 * caller holds it, "C" while the dictionary itself keeps it, and two spaces once freed but still
 * listed.
 */
#include "kiln/assets/AssetDict.h"
#include "GlWindow.h"
#include "PictureFiles.h"
#include "kiln/image/AnimatedSurface.h"
#include "kiln/image/ImageCache.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using GraphicsTest::ReadPixel;

class AssetDictTest : public testing::Test {
protected:
    void SetUp() override {
        // window->screen serves as the blit target in the colour-key check.
        window = &GraphicsTest::OpenWindow(64, 64);
        picture = files.Write("a.png", GraphicsTest::PngFile(PNG_COLOR_TYPE_RGB, 8, 1, 1, {255, 0, 255}));
        dictionary = MakeShared<AssetDict>();
    }

    GraphicsTest::MountedFolder files;
    GraphicsTest::Window* window = nullptr;
    std::string picture;
    SmartPtr<AssetDict> dictionary;
};

TEST_F(AssetDictTest, SharedWhileUsedLoadedAgainOnceFreed) {
    // Two requests for one path return the same Surface while it is in use.
    SmartPtr<Surface> first = dictionary->GetImage(picture, false);
    SmartPtr<Surface> second = dictionary->GetImage(picture, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(dictionary->Listing(), (std::vector<NarrowString>{"* pictures/a.png"}));
    // Once both references are dropped, the entry stays listed but unused, and the next request
    // loads it again.
    first.Reset();
    second.Reset();
    EXPECT_EQ(dictionary->Listing(), (std::vector<NarrowString>{"  pictures/a.png"}))
        << "freed, still listed";
    SmartPtr<Surface> third = dictionary->GetImage(picture, false);
    ASSERT_TRUE(third);
    EXPECT_EQ(dictionary->Listing(), (std::vector<NarrowString>{"* pictures/a.png"}));
}

TEST_F(AssetDictTest, HeldAssetsOutliveTheirUsers) {
    // Passing true makes the dictionary keep the image. The WeakPtr still resolves with no
    // SmartPtr held by the test, and resolves no longer once the dictionary is reset.
    WeakPtr<Surface> watch = dictionary->GetImage(picture, true);
    EXPECT_TRUE(watch.Get()) << "alive with no user but the dictionary";
    EXPECT_EQ(dictionary->Listing(), (std::vector<NarrowString>{"C pictures/a.png"}));
    dictionary.Reset();
    EXPECT_FALSE(watch.Get()) << "released with the dictionary";
}

TEST_F(AssetDictTest, OptionsMakeAnotherAsset) {
    SmartPtr<Surface> plain = dictionary->GetImage(picture, false);
    // Text after "@" selects options and makes a separate entry: 565 gives PIXEL_RGB565 and linear
    // gives filter 1.
    SmartPtr<Surface> options = dictionary->GetImage(picture + "@565,linear", false);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(options);
    EXPECT_NE(plain.Get(), options.Get());
    EXPECT_EQ(plain->GetContext()->GetFormat(), PIXEL_RGB);
    EXPECT_EQ(plain->GetFilter(), 0);
    EXPECT_EQ(options->GetContext()->GetFormat(), PIXEL_RGB565);
    EXPECT_EQ(options->GetFilter(), 1);
    EXPECT_EQ(dictionary->Listing(),
              (std::vector<NarrowString>{"* pictures/a.png", "* pictures/a.png@565,linear"}));

    // An unknown option is ignored. The colour key yields an RGBA surface in which the magenta
    // pixel is transparent, so the blue fill at 1,1 shows through the blit.
    SmartPtr<Surface> keyed = dictionary->GetImage(picture + "@ck,unknown", false);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->GetContext()->GetFormat(), PIXEL_RGBA);
    Surface screen(window->screen);
    screen.FillRect(0, 0, 3, 3, {0, 0, 200, 255});
    screen.Blit(1, 1, *keyed);
    EXPECT_EQ(ReadPixel(*window->screen, 1, 1), (Color{0, 0, 200, 255})) << "magenta is transparent";

    const struct {
        const char* path;
        const char* file;
        bool rgb565, linear, colorKey;
    } cases[] = {{"x.png", "x.png", false, false, false},
                 {"x.png@565", "x.png", true, false, false},
                 {"x.png@linear,565", "x.png", true, true, false},
                 {"x.png@", "x.png", false, false, false},
                 {"a@b.png@ck", "a@b.png", false, false, true}};
    for (const auto& c : cases) {
        AssetDict::ImageOptions parsed = AssetDict::ParseImagePath(c.path);
        EXPECT_EQ(parsed.file, c.file) << c.path;
        EXPECT_EQ(parsed.rgb565, c.rgb565) << c.path;
        EXPECT_EQ(parsed.linear, c.linear) << c.path;
        EXPECT_EQ(parsed.colorKey, c.colorKey) << c.path;
    }
}

// A failed load returns null but still leaves a kept ("C") entry. A later request retries the file
// and succeeds once it exists.
TEST_F(AssetDictTest, AMissingFileIsNullAndTriedAgain) {
    EXPECT_FALSE(dictionary->GetImage("pictures/late.png", true));
    EXPECT_EQ(dictionary->Listing(), (std::vector<NarrowString>{"C pictures/late.png"}));
    files.Write("late.png", GraphicsTest::PngFile(PNG_COLOR_TYPE_RGB, 8, 1, 1, {1, 2, 3}));
    WeakPtr<Surface> late = dictionary->GetImage("pictures/late.png", true);
    EXPECT_TRUE(late.Get()) << "loaded on the next request, and held now that it exists";
}

// Constructing the dictionary makes it ImageCache::Current. The animation's frame, named by the
// same path, shares the picture's context, and resetting the dictionary clears Current.
TEST_F(AssetDictTest, AnimationFramesComeFromTheDictionary) {
    EXPECT_EQ(ImageCache::Current(), dictionary.Get());
    SmartPtr<Surface> frame = dictionary->GetImage(picture, false);
    std::string path = files.Write("anim.xml", "<?xml version=\"1.0\"?><a><frame image=\"" + picture +
                                                   "\" time=\"50\"/></a>");
    SmartPtr<Surface> animation = dictionary->GetImage(path, false);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->GetContext(), frame->GetContext()) << "the frame is the shared picture";
    dictionary.Reset();
    EXPECT_EQ(ImageCache::Current(), nullptr);
}

} // namespace
