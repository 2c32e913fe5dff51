#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/text/FontEx.h"
#include "kiln/text/FontSet.h"

#include <array>
#include <memory>

namespace Echowood::UI {

// One font of the interface: loaded the first time it is needed and registered in the
// interface's font set under its name. A font that cannot be loaded is reported with
// "CLIENT CONFIGURATION ERROR Font could not be loaded: " and its path each time it is asked
// for, and loading is tried again on the next use.
struct FontInfo {
    FontInfo(const Kiln::NarrowString& fontPath, const Kiln::NarrowString& fontName,
             Kiln::Text::FontSet& set);

    // Loads the font unless it is loaded; false (with the report) when it cannot be.
    bool LoadFont();

    Kiln::NarrowString path; // "res/fonts/menu.xml"; the picture is the PNG of the same name
    Kiln::NarrowString name;
    Kiln::SmartPtr<Kiln::FontEx> font; // null until loaded
    Kiln::Text::FontSet* registry;     // the interface's font set, which outlives the entry
    bool loaded = false;
};

// The fonts and text colours every screen and pane draws with, one set per UI manager. Colours
// start opaque black and come from "res/xml/colors.xml": under the root one element per colour
// with `r`, `g` and `b` children; a missing component counts 0 (and is reported by the value
// reader), and a colour with a component outside 0..255 keeps its previous value.
//
// Main thread only.
class UiFonts {
public:
    enum FontRole : int {
        MENU,             // menu rows; the item screen's element name
        TITLE_A,          // title bars outside the game
        TITLE_B,          // title bars inside the game, the play screen, the item screen
        MESSAGE,          // the confirmations' descriptions
        LOG_NORMAL,       // the story log and the interactions rows
        LOG_BOLD,         // their markup
        LOG_ITALIC,       //
        LOG_BOLD_ITALIC,  //
        LOCATION,         // location names on the maps
        ITEM_NORMAL,      // item descriptions
        ITEM_BOLD,        //
        ITEM_ITALIC,      //
        ITEM_BOLD_ITALIC, //
        FONT_ROLE_COUNT
    };
    enum ColourRole : int {
        HIGHLIGHT_MENU_A,             // highlighted rows of menus outside the game
        NORMAL_MENU_A,                // other rows there
        HIGHLIGHT_MENU_B,             // highlighted rows of menus inside the game
        NORMAL_MENU_B,                // other rows there
        TITLE_A_COLOUR,               // titles outside the game
        TITLE_B_COLOUR,               // titles inside the game
        LOG_COLOUR,                   // the story log
        MESSAGE_DESCRIPTION,          // the confirmations' descriptions
        LOCATION_DESCRIPTION,         // location names
        CHARACTER_OBJECT_DESCRIPTION, // item descriptions
        HIGHLIGHT_INTERACTION,        // the selected interaction
        NORMAL_INTERACTION,           // the other interactions
        COLOUR_ROLE_COUNT
    };

    // The thirteen entries, none loaded; every colour opaque black.
    UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    // Reads the colours from the interface file at the virtual `path` (normally
    // RES_ROOT + "res/xml/colors.xml"); a missing file leaves them as they are.
    void ReadColours(const Kiln::NarrowString& path);

    // The font of `role`, loading it on first use; null (reported) when it cannot be loaded.
    Kiln::FontEx* Font(FontRole role);
    // Its line height; 0 when it cannot be loaded.
    int LineHeight(FontRole role);
    // The width of `text` in it; -1 when it cannot be loaded.
    int TextWidth(FontRole role, const Kiln::WideString& text);
    const Kiln::Color& Colour(ColourRole role) const { return colours[static_cast<size_t>(role)]; }

    FontInfo& Info(FontRole role) { return *infos[static_cast<size_t>(role)]; }
    // The engine's font registry: every loaded font under its name.
    const Kiln::SmartPtr<Kiln::Text::FontSet>& Registry() const { return registry; }

    // The element name of each colour in the colours file.
    static const char* ColourName(ColourRole role);

private:
    Kiln::SmartPtr<Kiln::Text::FontSet> registry;
    std::array<std::unique_ptr<FontInfo>, FONT_ROLE_COUNT> infos;
    std::array<Kiln::Color, COLOUR_ROLE_COUNT> colours;
};

} // namespace Echowood::UI
