// Low-vision players read every text of the interface against the picture under it: each text
// colour of res/xml/colors.xml stands at least 7:1 (contrast of relative luminance, as WCAG
// defines it) against every pixel of the area where the interface draws that text, in the
// pictures and fonts that the content build packed into data/. A failure names the colour, the
// picture and the darkest or lightest pixel that breaks the rule.
#include "kiln/core/SmartPtr.h"
#include "kiln/graphics/PixelFormat.h"
#include "kiln/image/codec/PixelSink.h"
#include "kiln/image/codec/PngDecoder.h"
#include "kiln/vfs/File.h"
#include "kiln/vfs/PakMount.h"
#include "kiln/xml/Xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kiln;
namespace fs = std::filesystem;

// Every text colour must keep at least 7:1 against every opaque pixel under it; kScreenHeight
// places the hotkeys bar at the screen's bottom in the background test.
constexpr double kLeastContrast = 7.0;
constexpr int kScreenHeight = 1024;

// An empty WALK_DATA counts as unset; otherwise the data folder is three levels above
// KILN_TEST_DATA.
fs::path DataFolder() {
    const char* data = std::getenv("WALK_DATA");
    return data && *data ? fs::path(data)
                         : fs::path(KILN_TEST_DATA).parent_path().parent_path().parent_path() / "data";
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Turns an 8-bit channel into linear light: values up to 0.04045 of full scale lie on a straight
// line, the rest on a power curve; 0 gives 0 and 255 gives 1.
double Channel(int value) {
    double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Weights the linear channels, green most and blue least, so white comes to 1 and black to 0.
double Luminance(const Rgb& colour) {
    return 0.2126 * Channel(colour.r) + 0.7152 * Channel(colour.g) + 0.0722 * Channel(colour.b);
}

// Divides the lighter luminance by the darker, each plus 0.05, so the order of a and b does not
// matter; white on black gives 1.05 / 0.05 = 21, the largest possible, and a colour on itself
// gives 1.
double Contrast(const Rgb& a, const Rgb& b) {
    double la = Luminance(a);
    double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Box {
    int x, y, width, height;
};

// Pixels four bytes each, row by row; width 0 marks a picture that could not be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// One archive of data/, read as the game mounts it.
class Archive {
public:
    // Mounts data/NAME.pak; a failed load leaves loaded false, which SetUp turns into a skipped
    // test.
    explicit Archive(const std::string& name) : mount(MakeShared<PakMount>("", 0)) {
        loaded =
            mount->Load((DataFolder() / (name + ".pak")).string().c_str()) == PakMount::LoadResult::Loaded;
    }

    bool Loaded() const { return loaded; }

    // The file's bytes; empty when it is missing.
    std::string Read(const std::string& path) const {
        std::string bytes;
        SmartPtr<File> file = mount->Open(path.c_str());
        if (!file) {
            return bytes;
        }
        // A negative size is taken as zero, and the second resize trims the buffer to the bytes
        // Read actually returned.
        bytes.resize(static_cast<size_t>(std::max(0L, file->Size())));
        bytes.resize(file->Read(bytes.data(), bytes.size()));
        return bytes;
    }

    // The PNG picture at `path` as RGBA; an empty picture when it is missing or damaged.
    Picture ReadPicture(const std::string& path) const {
        Picture picture;
        std::string bytes = Read(path);
        PictureBuffer buffer(PIXEL_RGBA);
        NarrowString error;
        // When decoding fails the picture keeps width and height 0, which ExpectReadable asserts
        // against.
        if (Png::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), buffer, error)) {
            picture.width = buffer.width;
            picture.height = buffer.height;
            picture.rgba = buffer.ToRgba();
        }
        return picture;
    }

    // Callers check both the returned pointer and its root before use, since a missing file is
    // parsed as an empty text.
    SmartPtr<Xml> ReadXml(const std::string& path) const {
        std::string text = Read(path);
        return Xml::Parse(text.data(), text.size());
    }

private:
    SmartPtr<PakMount> mount;
    bool loaded = false;
};

// First child with the given name, or null; a null node gives null, so lookups can be chained
// through missing elements.
const XmlNode* Child(const XmlNode* node, const char* name) {
    for (const XmlNode* child = node ? node->firstChild : nullptr; child; child = child->nextSibling) {
        if (child->name == name) {
            return child;
        }
    }
    return nullptr;
}

// All children with the given name, in document order; empty for a null node.
std::vector<const XmlNode*> Children(const XmlNode* node, const char* name) {
    std::vector<const XmlNode*> found;
    for (const XmlNode* child = node ? node->firstChild : nullptr; child; child = child->nextSibling) {
        if (child->name == name) {
            found.push_back(child);
        }
    }
    return found;
}

// A missing child reads as 0, as does text that atoi cannot read.
int Number(const XmlNode* node, const char* name) {
    const XmlNode* child = Child(node, name);
    return child ? std::atoi(child->text.c_str()) : 0;
}

// A font as fontbake describes it: each character's advance and the line height.
struct Font {
    // Advance in pixels for each character code.
    std::map<int, int> widths;
    int lineHeight = 0;

    // Sums advances byte by byte; a byte with no entry counts as a whole line height, so unknown
    // characters widen the box rather than shrink it. With a at 5, b at 6, a line height of 12 and
    // no entry for ?, "ab?" measures 5 + 6 + 12 = 23.
    int Width(const std::string& text) const {
        int width = 0;
        for (unsigned char c : text) {
            auto found = widths.find(c);
            width += found == widths.end() ? lineHeight : found->second;
        }
        return width;
    }
};

// Reads each char under the root's characters element, taking every attribute as an integer; an
// attribute a char lacks reads as 0 through the map's operator[]. The line height is the tallest
// char, so a missing or empty font leaves it 0, which every caller asserts against.
Font ReadFont(const Archive& archive, const std::string& path) {
    Font font;
    SmartPtr<Xml> xml = archive.ReadXml(path);
    for (const XmlNode* c : Children(Child(xml ? xml->Root() : nullptr, "characters"), "char")) {
        std::map<std::string, int> values;
        for (const auto& [name, value] : c->attributes) {
            values[name.c_str()] = std::atoi(value.c_str());
        }
        font.widths[values["code"]] = values["width"];
        font.lineHeight = std::max(font.lineHeight, values["height"]);
    }
    return font;
}

// Where a text of one colour is drawn on one picture.
struct TextArea {
    // A colour's name in colors.xml; picture is a path inside the archive handed to
    // ExpectReadable, and what labels failures.
    std::string colour;
    std::string picture;
    Box box;
    std::string what;
};

class ContrastTest : public ::testing::Test {
protected:
    // Skips rather than fails when any archive is absent, so the suite passes without built
    // content. Each child of colors.xml's root becomes a colour named by its element, with a
    // missing r, g or b reading as 0.
    void SetUp() override {
        if (!interface.Loaded() || !story.Loaded() || !plot.Loaded()) {
            GTEST_SKIP() << "no demo content in " << DataFolder() << " (run content/build.sh)";
        }
        SmartPtr<Xml> xml = interface.ReadXml("xml/colors.xml");
        ASSERT_TRUE(xml && xml->Root()) << "res/xml/colors.xml is missing or broken";
        for (const XmlNode* colour = xml->Root()->firstChild; colour; colour = colour->nextSibling) {
            colours[colour->name.c_str()] =
                Rgb{Number(colour, "r"), Number(colour, "g"), Number(colour, "b")};
        }
    }

    // Records a failure for an unknown name but still returns, and colours[name] then inserts and
    // returns black.
    Rgb Colour(const std::string& name) {
        EXPECT_TRUE(colours.count(name)) << "res/xml/colors.xml has no " << name;
        return colours[name];
    }

    // A missing picture gives 0, which moves the background band's edges.
    int HeightOf(const std::string& path) { return interface.ReadPicture(path).height; }

    // The worst pixel of `area` for text of `colour` on `picture`.
    void ExpectReadable(const Archive& archive, const TextArea& area) {
        SCOPED_TRACE(area.what);
        Picture picture = archive.ReadPicture(area.picture);
        ASSERT_GT(picture.width, 0) << area.picture << " is missing or not a PNG picture";
        Rgb text = Colour(area.colour);
        Box box = area.box;
        // Clips the box to the picture, so a box partly outside is checked only where it overlaps;
        // one wholly outside fails the assertions below.
        int left = std::max(0, box.x), top = std::max(0, box.y);
        int right = std::min(picture.width, box.x + box.width),
            bottom = std::min(picture.height, box.y + box.height);
        ASSERT_LT(left, right) << area.picture << ": the text area lies outside the picture";
        ASSERT_LT(top, bottom) << area.picture << ": the text area lies outside the picture";
        // Starts above any real contrast, which never exceeds 21.
        double worst = 1e9;
        int worstX = 0, worstY = 0, translucent = 0;
        Rgb worstPixel;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Row-major, four bytes a pixel: (3, 2) in a 10-wide picture starts at byte (2 ×
                // 10 + 3) × 4 = 92.
                const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
                // A pixel that is not fully opaque lets an unknown colour through, so it is
                // counted as its own failure instead of being measured.
                if (p[3] != 255) {
                    ++translucent;
                    continue;
                }
                Rgb pixel{p[0], p[1], p[2]};
                double contrast = Contrast(text, pixel);
                if (contrast < worst) {
                    worst = contrast;
                    worstX = x;
                    worstY = y;
                    worstPixel = pixel;
                }
            }
        }
        EXPECT_EQ(translucent, 0) << area.picture << " lets what lies below show through where "
                                  << area.colour << " text is drawn";
        EXPECT_GE(worst, kLeastContrast)
            << area.colour << " (" << text.r << ", " << text.g << ", " << text.b << ") on " << area.picture
            << " at (" << worstX << ", " << worstY << "), colour (" << worstPixel.r << ", " << worstPixel.g
            << ", " << worstPixel.b << "): " << worst << ":1";
    }

    // Interface pictures, fonts and colours come from res; location texts and map pictures from
    // the story archive; map and scene XML from plot.
    Archive interface { "res/res" };
    Archive story{"plot/res"};
    Archive plot{"plot/plot"};
    std::map<std::string, Rgb> colours;
};

TEST_F(ContrastTest, MenuAndInteractionRowsKeepTheirTextReadable) {
    // Text sits inside a row, clear of its rounded border.
    constexpr int kInset = 6;
    struct Row {
        const char* colour;
        const char* picture;
    };
    const Row rows[] = {
        {"normal_menu_a", "images/menu/normal_menu_item_a.png"},
        {"highlight_menu_a", "images/menu/highlighted_menu_item_a.png"},
        {"normal_menu_b", "images/menu/normal_menu_item_b.png"},
        {"highlight_menu_b", "images/menu/highlighted_menu_item_b.png"},
        {"normal_interaction", "images/menu/interactions_menu_item_normal.png"},
        {"highlight_interaction", "images/menu/interactions_menu_item_highlighted.png"},
    };
    // The box is the row less kInset on every side: a 300 by 60 row is checked from (6, 6) over
    // 288 by 48.
    for (const Row& row : rows) {
        Picture picture = interface.ReadPicture(row.picture);
        ExpectReadable(interface, {row.colour,
                                   row.picture,
                                   {kInset, kInset, picture.width - 2 * kInset, picture.height - 2 * kInset},
                                   "menu row"});
    }
}

TEST_F(ContrastTest, TitleBarsKeepTheirTextReadable) {
    // A title is one line of its font, centred on the bar's height, 6 pixels in from its sides.
    struct Bar {
        const char* colour;
        const char* picture;
        const char* font;
    };
    const Bar bars[] = {
        {"title_a", "images/backgrounds/title_a.png", "fonts/title_a.xml"},
        {"title_b", "images/backgrounds/title_b.png", "fonts/title_b.xml"},
        {"title_b", "images/backgrounds/character_object_title.png", "fonts/title_b.xml"},
    };
    for (const Bar& bar : bars) {
        Picture picture = interface.ReadPicture(bar.picture);
        int line = ReadFont(interface, bar.font).lineHeight;
        ASSERT_GT(line, 0) << bar.font;
        // Centres one line on the bar: a 40-pixel bar with a 20-pixel line gives top 20 − 10 = 10;
        // a line taller than the bar starts at 0 and is cut at the bar's bottom.
        int top = std::max(0, picture.height / 2 - line / 2);
        ExpectReadable(interface, {bar.colour,
                                   bar.picture,
                                   {6, top, picture.width - 12, std::min(line, picture.height - top)},
                                   "title bar"});
    }
}

TEST_F(ContrastTest, TextOnBackgroundsIsReadableAnywhereBetweenTheBars) {
    // The log, the confirmations' descriptions and the item descriptions lie on the screen's
    // background between its top bars and its hotkeys bar, wherever the layout puts them.
    struct Screen {
        const char* colour;
        const char* background;
        const char* logo;
        const char* title;
        const char* hotkeys;
    };
    const Screen screens[] = {
        {"log", "images/backgrounds/background_d.png", "images/backgrounds/logo_b.png",
         "images/backgrounds/title_b.png", "images/backgrounds/softkeys_b.png"},
        {"message_description", "images/backgrounds/background_a.png", "images/backgrounds/logo_a.png",
         "images/backgrounds/title_a.png", "images/backgrounds/softkeys_a.png"},
        {"character_object_description", "images/backgrounds/background_b.png",
         "images/backgrounds/logo_b.png", "images/backgrounds/title_b.png",
         "images/backgrounds/softkeys_b.png"},
    };
    for (const Screen& screen : screens) {
        // The band runs from below the stacked logo and title to above the hotkeys bar: a
        // 100-pixel logo, 60-pixel title and 80-pixel hotkeys bar give rows 160 to 943, across a
        // fixed 768 pixels.
        int top = HeightOf(screen.logo) + HeightOf(screen.title);
        int bottom = kScreenHeight - HeightOf(screen.hotkeys);
        ExpectReadable(interface,
                       {screen.colour, screen.background, {0, top, 768, bottom - top}, "background"});
    }
}

TEST_F(ContrastTest, LocationNamesAreReadableOnEveryMap) {
    // A name is one line of the location font, centred under the location's marker and starting
    // one pixel below it.
    Font font = ReadFont(interface, "fonts/location.xml");
    ASSERT_GT(font.lineHeight, 0) << "res/fonts/location.xml";
    int markerHeight = interface.ReadPicture("images/map/map_location.png").height;
    ASSERT_GT(markerHeight, 0);

    // The global map comes first, then the map of each scene node that has one.
    std::vector<const XmlNode*> maps;
    SmartPtr<Xml> global = plot.ReadXml("map.xml");
    SmartPtr<Xml> scenes = plot.ReadXml("scene_node_list.xml");
    ASSERT_TRUE(global && global->Root() && scenes && scenes->Root());
    maps.push_back(global->Root());
    for (const XmlNode* scene : Children(scenes->Root(), "scene_node")) {
        if (const XmlNode* map = Child(scene, "map")) {
            maps.push_back(map);
        }
    }
    int checked = 0;
    for (const XmlNode* map : maps) {
        // A map without an image gives an empty path, which fails in ExpectReadable as a missing
        // picture.
        std::string image = Child(map, "image") ? Child(map, "image")->text.c_str() : "";
        for (const XmlNode* location : Children(Child(map, "location_list"), "location")) {
            const XmlNode* where = Child(location, "coordinates");
            std::string description = Child(location, "location_description")
                                          ? Child(location, "location_description")->text.c_str()
                                          : "";
            // The name is read from the story archive under the description plus .txt; trailing
            // white space is dropped before measuring.
            std::string text = story.Read(description + ".txt");
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
                text.pop_back();
            }
            ASSERT_FALSE(text.empty()) << "no text for " << description;
            int width = font.Width(text) + 4; // room for a slant or a kerning pair
            // The box is centred on x, starts one pixel below the marker's lower half, and is one
            // line tall: a 20-pixel marker at y 100 puts its top at 100 + 10 + 1 = 111.
            int x = Number(where, "x"), y = Number(where, "y");
            ExpectReadable(story, {"location_description",
                                   image,
                                   {x - width / 2, y + (markerHeight + 1) / 2 + 1, width, font.lineHeight},
                                   "\"" + text + "\" on " + image});
            ++checked;
        }
    }
    // Without this a story whose maps list no locations would pass having checked nothing.
    EXPECT_GT(checked, 0) << "the story's maps have no locations";
}

} // namespace
