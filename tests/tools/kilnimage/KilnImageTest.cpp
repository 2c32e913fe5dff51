// kilnimage run as an author runs it: pictures to CRLE and back, and the demo story's CRLE
// picture (packed into data/ by content/build.sh) through both directions.
#include "kiln/image/codec/CrleDecoder.h"
#include "kiln/image/codec/PngDecoder.h"
#include "kiln/image/codec/PngWriter.h"
#include "kiln/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace Kiln;
namespace fs = std::filesystem;

class KilnImageTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kilnimage-XXXXXX").string();
        // `mkdtemp` replaces the X's in `pattern` in place; on failure `folder` stays empty.
        folder = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    void TearDown() override {
        std::error_code ignored;
        // The `error_code` overload keeps `TearDown` from throwing when the folder is missing.
        fs::remove_all(folder, ignored);
    }

    int Run(const std::string& arguments) {
        // Standard error is discarded; only the exit status is checked.
        std::string command = std::string(KILNIMAGE) + " " + arguments + " 2>/dev/null";
        int status = std::system(command.c_str());
        // A run ended by a signal gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The RGBA pixels of a PNG or CRLE file.
    std::vector<uint8_t> Pixels(const std::vector<uint8_t>& file, int* width = nullptr) {
        PictureBuffer picture(PIXEL_RGBA);
        NarrowString error;
        // The decoder is chosen by the file's signature, so one helper reads both PNG and CRLE
        // output.
        bool ok = Crle::HasSignature(file.data(), file.size())
                      ? Crle::Decode(file.data(), file.size(), picture, error)
                      : Png::Decode(file.data(), file.size(), picture, error);
        EXPECT_TRUE(ok) << error;
        if (width) {
            *width = picture.width;
        }
        return picture.pixels;
    }

    fs::path folder;
};

TEST_F(KilnImageTest, APictureGoesToCrleAndBack) {
    std::mt19937 random(3);
    // A 24 × 9 picture with seeded random colour. Alpha cycles through 0, 127 and 254 by pixel
    // index, so transparent, half and near-opaque pixels all occur.
    std::vector<uint8_t> rgba(24 * 9 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? (i / 4 % 3) * 127 : random());
    }
    Write("in.png", Png::EncodeRgba(rgba.data(), 24, 9));
    ASSERT_EQ(Run(Path("in.png") + " " + Path("out.crle")), 0);
    ASSERT_EQ(Run(Path("out.crle") + " " + Path("back.png")), 0);
    ASSERT_EQ(Run(Path("back.png") + " " + Path("again.crle")), 0);
    // The second CRLE is made from PNG that came from the first, so equal bytes show a stable
    // round trip.
    EXPECT_EQ(Read("again.crle"), Read("out.crle")) << "a CRLE picture comes back from PNG unchanged";
    std::vector<uint8_t> back = Pixels(Read("back.png"));
    ASSERT_EQ(back.size(), rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Fully transparent pixels are skipped; only red and alpha of the rest are compared,
        // within 7 and 5.
        if (rgba[i + 3] == 0) {
            continue;
        }
        EXPECT_NEAR(back[i], rgba[i], 7) << i;
        EXPECT_NEAR(back[i + 3], rgba[i + 3], 5) << i;
    }
}

TEST_F(KilnImageTest, TheDemoStorysCrlePictureRoundTrips) {
    // The repository's data folder, three levels above the test data folder.
    fs::path data = fs::path(KILN_TEST_DATA).parent_path().parent_path().parent_path() / "data";
    ASSERT_TRUE(fs::exists(data / "plot" / "res.pak")) << "run content/build.sh first";
    Vfs::Init();
    Vfs::MountPak((data / "plot" / "res.pak").string(), "plot/res/", 0);
    SmartPtr<CachedFile> file = Vfs::OpenCached("plot/res/items/key.crle");
    ASSERT_TRUE(file && file->IsOpen());
    std::vector<uint8_t> original(file->Data(), file->Data() + file->Size());
    // The bytes were copied into `original` first, so shutting down the file system here loses
    // nothing.
    Vfs::Shutdown();
    int width = 0;
    EXPECT_FALSE(Pixels(original, &width).empty());
    // The demo picture is 56 pixels wide.
    EXPECT_EQ(width, 56);
    Write("key.crle", original);
    ASSERT_EQ(Run(Path("key.crle") + " " + Path("key.png")), 0);
    ASSERT_EQ(Run(Path("key.png") + " " + Path("again.crle")), 0);
    EXPECT_EQ(Read("again.crle"), original);
    // The PNG made from the CRLE decodes to the same pixels as the CRLE itself.
    EXPECT_EQ(Pixels(Read("key.png")), Pixels(original));
}

TEST_F(KilnImageTest, RefusesWhatItCannotDo) {
    Write("text.txt", {'h', 'i'});
    // Status 1 for input that cannot be read or decoded, and 2 for a bad command line: an unknown
    // output type or a missing output.
    EXPECT_EQ(Run(Path("text.txt") + " " + Path("out.crle")), 1);
    EXPECT_EQ(Run(Path("missing.png") + " " + Path("out.crle")), 1);
    EXPECT_EQ(Run(Path("text.txt") + " " + Path("out.gif")), 2);
    EXPECT_EQ(Run(Path("text.txt")), 2);
    EXPECT_EQ(Run("--help"), 0);
    // None of the failing runs left an output file.
    EXPECT_FALSE(fs::exists(folder / "out.crle"));
}

} // namespace
