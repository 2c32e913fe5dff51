// The interface's part of the check: what the game's screens speak, play, draw and read.
#include "LintXml.h"
#include "StoryLint.h"
#include "kiln/core/String.h"
#include "ui/InterfaceIds.h"

#include <algorithm>
#include <string_view>

namespace StoryLint {

namespace {

// The game's ids are UTF-16, while the label and sound sets are looked up by UTF-8 std::string.
std::string Narrow(std::u16string_view id) {
    return Kiln::WideToUtf8(Kiln::WideString(id));
}

// Each entry is checked under res/res/images/.
const char* const kInterfacePictures[] = {"backgrounds/default.png",
                                          "backgrounds/logo_a.png",
                                          "backgrounds/logo_b.png",
                                          "backgrounds/title_a.png",
                                          "backgrounds/title_b.png",
                                          "backgrounds/softkeys_a.png",
                                          "backgrounds/softkeys_b.png",
                                          "backgrounds/background_a.png",
                                          "backgrounds/background_b.png",
                                          "backgrounds/background_d.png",
                                          "backgrounds/interactions.png",
                                          "backgrounds/character_object_title.png",
                                          "backgrounds/mask_active_object_small.png",
                                          "backgrounds/mask_active_object_big.png",
                                          "menu/normal_menu_item_a.png",
                                          "menu/highlighted_menu_item_a.png",
                                          "menu/normal_menu_item_b.png",
                                          "menu/highlighted_menu_item_b.png",
                                          "menu/interactions_menu_item_normal.png",
                                          "menu/interactions_menu_item_highlighted.png",
                                          "arrows/arrow_up.png",
                                          "arrows/arrow_down.png",
                                          "arrows/arrow_left.png",
                                          "arrows/arrow_right.png",
                                          "scroll/bar_horizontal.png",
                                          "scroll/bar_vertical.png",
                                          "scroll/scroll_button.png",
                                          "scroll/left_arrow.png",
                                          "scroll/right_arrow.png",
                                          "map/up.png",
                                          "map/down.png",
                                          "map/left.png",
                                          "map/right.png",
                                          "map/map_step.png",
                                          "map/map_location.png",
                                          "hotkeys/hotkey_back.png",
                                          "hotkeys/hotkey_activate.png",
                                          "hotkeys/hotkey_deactivate.png",
                                          "hotkeys/hotkey_repeat.png",
                                          "hotkeys/hotkey_map.png",
                                          "hotkeys/hotkey_menu.png"};

// Each font needs both a .xml and a .png under res/res/fonts/, so these 13 names make 26 checks.
const char* const kFonts[] = {"menu",
                              "title_a",
                              "title_b",
                              "message",
                              "log_normal",
                              "log_bold",
                              "log_italic",
                              "log_bold_italic",
                              "location",
                              "character_item_normal",
                              "character_item_bold",
                              "character_item_italic",
                              "character_item_bold_italic"};

// Each file is checked under res/res/xml/. instruction.xml and credits.xml are read again further
// down.
const char* const kInterfaceFiles[] = {"fade.xml",        "ui_splash_screens.xml",   "colors.xml",
                                       "text_format.xml", "interactions_menu_h.xml", "instruction.xml",
                                       "credits.xml"};

} // namespace

// Every problem is reported through Error and the checks go on, so one run lists all missing
// interface resources rather than stopping at the first.
void StoryLint::CheckInterface() {
    // The labels and sounds the game's screens name, from the game's own list of them.
    for (std::u16string_view id : Echowood::UI::kInterfaceLabels) {
        const std::string label = Narrow(id);
        if (!uiLabels.count(label)) {
            // rfind(prefix, 0) == 0 is a prefix test. Labels starting with "Help/" are blamed on
            // help_sound_list.xml, and all others on ui_sound_list.xml.
            const bool isHelp = label.rfind("Help/", 0) == 0;
            Error({isHelp ? "res/res/xml/help_sound_list.xml" : "res/res/xml/ui_sound_list.xml"},
                  "the interface label \"" + label + "\" is missing");
        }
    }
    for (std::u16string_view id : Echowood::UI::kInterfaceSounds) {
        const std::string sound = Narrow(id);
        if (!uiSounds.count(sound)) {
            // The same prefix test routes "ui_music/" sounds to ui_music_list.xml and every other
            // sound to ui_sfx_list.xml.
            const bool isMusic = sound.rfind("ui_music/", 0) == 0;
            Error({isMusic ? "res/res/xml/ui_music_list.xml" : "res/res/xml/ui_sfx_list.xml"},
                  "the interface sound \"" + sound + "\" is missing");
        }
    }
    for (const char* picture : kInterfacePictures) {
        if (!Exists(std::string("res/res/images/") + picture)) {
            // These names come from the code, not from a file, so errors are placed at
            // "interface".
            Error({"interface"}, std::string("picture res/res/images/") + picture + " does not exist");
        }
    }
    for (const char* font : kFonts) {
        for (const char* extension : {".xml", ".png"}) {
            if (!Exists(std::string("res/res/fonts/") + font + extension)) {
                Error({"interface"},
                      std::string("font res/res/fonts/") + font + extension + " does not exist");
            }
        }
    }
    for (const char* name : kInterfaceFiles) {
        if (!Exists(std::string("res/res/xml/") + name)) {
            Error({"interface"}, std::string("res/res/xml/") + name + " does not exist");
        }
    }
    // The body runs only if the file loads. A missing file was already reported by the
    // kInterfaceFiles loop.
    if (Kiln::SmartPtr<Kiln::Xml> splashes = Load("res/res/xml/ui_splash_screens.xml", {"interface"})) {
        // Splash pictures are found by position, not by a name in the XML, and at most four are
        // checked. Six splash elements check splash_1 to splash_4; two check splash_1 and
        // splash_2.
        size_t count = std::min<size_t>(4, Children(splashes->Root(), "splash").size());
        if (count == 0) {
            Error({"res/res/xml/ui_splash_screens.xml"}, "lists no splash");
        }
        for (size_t k = 1; k <= count; ++k) {
            std::string picture = "res/res/images/backgrounds/splash_" + std::to_string(k) + ".png";
            if (!Exists(picture)) {
                Error({"res/res/xml/ui_splash_screens.xml"}, "picture " + picture + " does not exist");
            }
        }
    }
    for (const char* name : {"instruction.xml", "credits.xml"}) {
        std::string file = std::string("res/res/xml/") + name;
        if (!Exists(file)) {
            // A missing file was already reported above, so it is skipped here rather than loaded.
            continue;
        }
        if (Kiln::SmartPtr<Kiln::Xml> document = Load(file, {"interface"})) {
            // The image text is taken relative to res/res/.
            std::string picture = "res/res/" + Text(document->Root(), "image");
            if (!Exists(picture)) {
                // At and Where place this error at the image element inside the file, rather than
                // at the file as a whole.
                Error(At(file, Where(document->Root(), "image")), "picture " + picture + " does not exist");
            }
        }
    }
}

} // namespace StoryLint
