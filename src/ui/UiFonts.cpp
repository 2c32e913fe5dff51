/*
 * Keeps one lazily loaded bitmap font per font role and one colour per colour role for the
 * interface. Each FontInfo holds a path and name from the role table plus the shared font set.
 * LoadFont builds the font from its description file and a picture path derived from it, and only
 * on success registers it in the set under its name. UiFonts creates every info at construction
 * and fills the colours with opaque black, which ReadColours then overwrites from XML. Font,
 * LineHeight and TextWidth load fonts on demand and fall back to null, 0 or -1.
 */
#include "ui/UiFonts.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/XmlValue.h"

namespace Echowood::UI {

namespace {

struct FontFile {
    const char* path;
    const char* name;
};

// By FontRole.
constexpr FontFile kFontFiles[UiFonts::FONT_ROLE_COUNT] = {
    {"res/fonts/menu.xml", "menu"},
    {"res/fonts/title_a.xml", "title_a"},
    {"res/fonts/title_b.xml", "title_b"},
    {"res/fonts/message.xml", "message"},
    {"res/fonts/log_normal.xml", "log_normal"},
    {"res/fonts/log_bold.xml", "log_bold"},
    {"res/fonts/log_italic.xml", "log_italic"},
    {"res/fonts/log_bold_italic.xml", "log_bold_italic"},
    {"res/fonts/location.xml", "location"},
    {"res/fonts/character_item_normal.xml", "character_item_normal"},
    {"res/fonts/character_item_bold.xml", "character_item_bold"},
    {"res/fonts/character_item_italic.xml", "character_item_italic"},
    {"res/fonts/character_item_bold_italic.xml", "character_item_bold_italic"},
};

// By ColourRole.
constexpr const char* kColourNames[UiFonts::COLOUR_ROLE_COUNT] = {
    "highlight_menu_a",
    "normal_menu_a",
    "highlight_menu_b",
    "normal_menu_b",
    "title_a",
    "title_b",
    "log",
    "message_description",
    "location_description",
    "character_object_description",
    "highlight_interaction",
    "normal_interaction",
};

// "res/fonts/menu.xml" → "res/fonts/menu.png".
Kiln::NarrowString PicturePath(const Kiln::NarrowString& description) {
    // Example: "res/a.b/font" has its dot before the last slash, so it has no extension and
    // becomes "res/a.b/font.png".
    const size_t dot = description.rfind('.');
    const size_t slash = description.rfind('/');
    const bool hasExtension =
        dot != Kiln::NarrowString::npos && (slash == Kiln::NarrowString::npos || dot > slash);
    return (hasExtension ? description.substr(0, dot) : description) + ".png";
}

} // namespace

FontInfo::FontInfo(const Kiln::NarrowString& fontPath, const Kiln::NarrowString& fontName,
                   Kiln::Text::FontSet& set)
    : path(fontPath), name(fontName), registry(&set) {}

bool FontInfo::LoadFont() {
    // A success is remembered, but a failure is not: each later call tries the file again and logs
    // again.
    if (loaded) {
        return true;
    }
    const Kiln::NarrowString description = RES_ROOT + path;
    Kiln::SmartPtr<Kiln::FontEx> candidate =
        Kiln::MakeShared<Kiln::FontEx>(description, PicturePath(description));
    if (!candidate->IsUsable()) {
        Log(LogLevel::Error, "CLIENT CONFIGURATION ERROR Font could not be loaded: " + path);
        return false;
    }
    // The font is kept and registered only after it proves usable.
    font = candidate;
    registry->AddFont(name, font);
    loaded = true;
    return true;
}

UiFonts::UiFonts() : registry(Kiln::MakeShared<Kiln::Text::FontSet>()) {
    for (int role = 0; role < FONT_ROLE_COUNT; ++role) {
        // Role indices follow kFontFiles, and every info shares the one font set.
        infos[static_cast<size_t>(role)] =
            std::make_unique<FontInfo>(kFontFiles[role].path, kFontFiles[role].name, *registry);
    }
    // Alpha stays 255, because ReadColours replaces only red, green and blue.
    colours.fill(Kiln::Color{0, 0, 0, 255});
}

const char* UiFonts::ColourName(ColourRole role) {
    // An out-of-range role gives an empty string instead of reading past the table.
    return role >= 0 && role < COLOUR_ROLE_COUNT ? kColourNames[role] : "";
}

void UiFonts::ReadColours(const Kiln::NarrowString& path) {
    Kiln::SmartPtr<Kiln::Xml> document = Logic::LoadXmlDocument(path);
    if (!document || !document->Root()) {
        return;
    }
    for (int role = 0; role < COLOUR_ROLE_COUNT; ++role) {
        const Kiln::XmlElement element(document->Root(), kColourNames[role]);
        // A component the reader does not set stays 0.
        int red = 0;
        int green = 0;
        int blue = 0;
        Logic::GetXmlValue(element, "r", red);
        Logic::GetXmlValue(element, "g", green);
        Logic::GetXmlValue(element, "b", blue);
        // One component outside 0..255 leaves that whole colour unchanged; for example, r = 300
        // keeps the previous colour.
        if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) {
            continue;
        }
        Kiln::Color& colour = colours[static_cast<size_t>(role)];
        colour.r = static_cast<unsigned char>(red);
        colour.g = static_cast<unsigned char>(green);
        colour.b = static_cast<unsigned char>(blue);
    }
}

Kiln::FontEx* UiFonts::Font(FontRole role) {
    if (role < 0 || role >= FONT_ROLE_COUNT) {
        return nullptr;
    }
    FontInfo& info = Info(role);
    // Loads the font on first use.
    return info.LoadFont() ? info.font.Get() : nullptr;
}

int UiFonts::LineHeight(FontRole role) {
    const Kiln::FontEx* font = Font(role);
    return font ? font->GetLineHeight() : 0;
}

int UiFonts::TextWidth(FontRole role, const Kiln::WideString& text) {
    const Kiln::FontEx* font = Font(role);
    // −1 tells a missing font apart from text that is 0 wide.
    return font ? font->MeasureWidth(text) : -1;
}

} // namespace Echowood::UI
