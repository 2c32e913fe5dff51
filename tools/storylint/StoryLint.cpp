#include "StoryLint.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace StoryLint {

namespace {

Kiln::XmlNode* Child(Kiln::XmlNode* parent, const char* name) {
    for (Kiln::XmlNode* node = parent ? parent->firstChild : nullptr; node; node = node->nextSibling) {
        if (node->name == name) {
            return node;
        }
    }
    return nullptr;
}

std::vector<Kiln::XmlNode*> Children(Kiln::XmlNode* parent, const char* name) {
    std::vector<Kiln::XmlNode*> result;
    for (Kiln::XmlNode* node = parent ? parent->firstChild : nullptr; node; node = node->nextSibling) {
        if (node->name == name) {
            result.push_back(node);
        }
    }
    return result;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Text(Kiln::XmlNode* parent, const char* name) {
    Kiln::XmlNode* node = Child(parent, name);
    return node ? Trim(node->text) : std::string();
}

std::string Slashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// The story's scripts and pictures are named relative to the folder plot/res/.
std::string StoryPath(const std::string& name) {
    return "plot/res/" + Slashes(name);
}

// Everything the interface speaks or plays, by identifier.
const char* const kInterfaceLabels[] = {"Splash_screen/title",
                                        "Menu_screen/title",
                                        "Menu_screen/menu/continue",
                                        "Menu_screen/menu/try_again",
                                        "Menu_screen/menu/new_game",
                                        "Menu_screen/menu/load_game",
                                        "Menu_screen/menu/settings",
                                        "Menu_screen/menu/instructions",
                                        "Menu_screen/menu/credits",
                                        "Universal_screen/back",
                                        "Universal_screen/exit_game",
                                        "Universal_screen/yes",
                                        "Universal_screen/no",
                                        "Options_screen/title",
                                        "Options_screen/menu/volume",
                                        "Options_screen/menu/change_profile",
                                        "Volume_screen/title",
                                        "Volume_screen/menu/music",
                                        "Volume_screen/menu/ambient",
                                        "Volume_screen/menu/dialogs",
                                        "Volume_screen/menu/sfx",
                                        "Volume_screen/menu/ui",
                                        "Volume_screen/menu/test_sound_ambience",
                                        "Volume_screen/menu/test_sound_sfx",
                                        "Volume_screen/menu/test_sound_uisfx",
                                        "Profile_screen/menu/title",
                                        "Profile_screen/menu/profile_1",
                                        "Profile_screen/menu/profile_2",
                                        "Profile_screen/menu/profile_3",
                                        "NewGame_screen/title",
                                        "NewGame_screen/description",
                                        "CloseGame_screen/title",
                                        "CloseGame_screen/description",
                                        "Instruction_screen/title",
                                        "Instruction_screen/dialog",
                                        "Credits_screen/title",
                                        "Game_menu_screen/title",
                                        "Game_menu_screen/character",
                                        "Game_menu_screen/map",
                                        "Game_menu_screen/save_game",
                                        "Game_menu_screen/save_game_done",
                                        "Game_menu_screen/save_game_failed",
                                        "Game_menu_screen/load_game_failed",
                                        "Game_menu_screen/load_game_done",
                                        "Game_menu_screen/main_menu",
                                        "EndGame_screen/title",
                                        "Play_screen/title",
                                        "Equipment_screen/title",
                                        "Item_Screen/title",
                                        "Map_screen/map_global",
                                        "Map_screen/map_scene",
                                        "Help/MainMenuScreen",
                                        "Help/SettingsScreen",
                                        "Help/VolumeSettingsScreen",
                                        "Help/ProfileScreen",
                                        "Help/NewGameScreen",
                                        "Help/CloseGameScreen",
                                        "Help/GameMenuScreen",
                                        "Help/PlayScreen",
                                        "Help/EquipmentScreen",
                                        "Help/ItemScreen",
                                        "Help/GlobalMapScreen",
                                        "Help/LocalMapScreen"};

const char* const kInterfaceSounds[] = {"ui_sfx/ding_back",
                                        "ui_sfx/ding_down",
                                        "ui_sfx/ding_enter",
                                        "ui_sfx/ding_select",
                                        "ui_sfx/ding_up",
                                        "ui_sfx/interaction_ding_down",
                                        "ui_sfx/interaction_ding_select",
                                        "ui_sfx/interaction_ding_up",
                                        "ui_sfx/map_unfold",
                                        "ui_sfx/character_object_unfold",
                                        "ui_music/main_theme",
                                        "ui_music/credits_mix"};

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

const char* const kInterfaceFiles[] = {"fade.xml",        "ui_splash_screens.xml",   "colors.xml",
                                       "text_format.xml", "interactions_menu_h.xml", "instruction.xml",
                                       "credits.xml"};

} // namespace

bool StoryLint::Step::operator<(const Step& other) const {
    return std::tie(scene, plot, node) < std::tie(other.scene, other.plot, other.node);
}

StoryLint::StoryLint(std::string contentRoot) : root(std::move(contentRoot)) {}

bool StoryLint::Exists(const std::string& path) const {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(root) / path, error);
}

Kiln::SmartPtr<Kiln::Xml> StoryLint::Load(const std::string& path) {
    std::ifstream file(std::filesystem::path(root) / path, std::ios::binary);
    if (!file) {
        Error(path, "file does not exist");
        return {};
    }
    std::stringstream text;
    text << file.rdbuf();
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Parse(text.str());
    if (!document || !document->Root()) {
        Error(path, "not well-formed XML");
        return {};
    }
    return document;
}

void StoryLint::Error(const std::string& where, const std::string& message) {
    errors.push_back(where + ": " + message);
}

void StoryLint::LoadSoundList(const std::string& list, const std::string& folder, const char* entry,
                              bool generic, std::set<std::string>& ids, bool texts) {
    Kiln::SmartPtr<Kiln::Xml> document = Load(list);
    if (!document) {
        return;
    }
    std::vector<Kiln::XmlNode*> entries;
    // Screen labels are grouped by screen; the other lists hold their entries directly.
    if (Kiln::XmlNode* screens = Child(document->Root(), "screen_list")) {
        for (Kiln::XmlNode* screen : Children(screens, "screen")) {
            for (Kiln::XmlNode* sound : Children(Child(screen, "sound_list"), entry)) {
                entries.push_back(sound);
            }
        }
    } else {
        entries = Children(document->Root(), entry);
    }
    for (Kiln::XmlNode* node : entries) {
        std::string id = Text(node, "id");
        std::string file = Slashes(Text(generic ? Child(node, "generic") : node, "file"));
        if (id.empty()) {
            Error(list, "an entry has no id");
            continue;
        }
        if (!ids.insert(id).second) {
            Error(list, "\"" + id + "\" is listed twice; the game keeps the first");
        }
        if (file.empty()) {
            Error(list, "\"" + id + "\" names no file");
            continue;
        }
        if (!Exists(folder + file)) {
            Error(list, "\"" + id + "\" names " + folder + file + ", which does not exist");
        }
        if (texts) {
            std::string textPath = "plot/res/" + file.substr(0, file.rfind('.')) + ".txt";
            if (!Exists(textPath)) {
                Error(list, "dialog \"" + id + "\" has no text " + textPath);
            }
        }
    }
}

void StoryLint::LoadCatalogue() {
    LoadSoundList("plot/plot/ambient_sound_list.xml", "plot/ambient/", "sound", true, ambient, false);
    LoadSoundList("plot/plot/music_list.xml", "plot/music/", "sound", true, music, false);
    LoadSoundList("plot/plot/effect_sound_list.xml", "plot/sfx/", "sound", true, effects, false);
    LoadSoundList("plot/plot/object_sound_list.xml", "plot/dialogs/", "sound", true, objectSounds, false);
    LoadSoundList("plot/plot/dialog_list.xml", "plot/dialogs/", "dialog", true, dialogs, true);
    if (checkInterface) {
        LoadSoundList("res/res/xml/ui_sound_list.xml", "res/dialogs/", "sound", false, uiLabels, false);
        LoadSoundList("res/res/xml/keyboard_sound_list.xml", "res/dialogs/", "sound", false, uiLabels, false);
        LoadSoundList("res/res/xml/help_sound_list.xml", "res/dialogs/", "sound", false, uiLabels, false);
        LoadSoundList("res/res/xml/ui_sfx_list.xml", "res/sfx/", "sound", true, uiSounds, false);
        LoadSoundList("res/res/xml/ui_music_list.xml", "res/music/", "sound", true, uiSounds, false);
    }
}

void StoryLint::CheckDialog(const std::string& where, const std::string& id, bool allowEmpty) {
    if (id.empty()) {
        if (!allowEmpty) {
            Error(where, "names no dialog");
        }
        return;
    }
    if (!dialogs.count(id)) {
        Error(where, "dialog \"" + id + "\" is not in dialog_list.xml");
    }
}

void StoryLint::CheckSound(const std::string& where, const std::set<std::string>& catalogue,
                           const std::string& id, const char* kind) {
    // "0" stands for silence.
    if (id.empty() || id == "0") {
        return;
    }
    if (!catalogue.count(id)) {
        Error(where, std::string(kind) + " \"" + id + "\" is not in its sound list");
    }
}

void StoryLint::CheckScript(const std::string& where, const std::string& name) {
    if (name.empty()) {
        return;
    }
    std::string path = StoryPath(name);
    scriptsNamed.insert(path);
    if (!Exists(path) && !Exists(path + "c")) {
        Error(where, "script " + path + " does not exist");
    }
}

void StoryLint::CheckPicture(const std::string& where, const std::string& name) {
    if (!name.empty() && !Exists(StoryPath(name))) {
        Error(where, "picture " + StoryPath(name) + " does not exist");
    }
}

void StoryLint::CheckMap(const std::string& where, Kiln::XmlNode* map, std::set<std::string>& locationNames,
                         std::set<std::string>& locationIds) {
    CheckPicture(where, Text(map, "image"));
    for (Kiln::XmlNode* location : Children(Child(map, "location_list"), "location")) {
        std::string id = Text(location, "id");
        locationIds.insert(id);
        locationNames.insert(Text(location, "name"));
        CheckDialog(where + " location " + id, Text(location, "location_description"));
        CheckPicture(where + " location " + id, Text(location, "image"));
    }
}

void StoryLint::CheckStory() {
    if (Kiln::SmartPtr<Kiln::Xml> version = Load("plot/plot/version.xml")) {
        if (Text(version->Root(), "plot_version") != "1410") {
            Error("plot/plot/version.xml", "plot_version must be 1410");
        }
    }
    std::set<std::string> globalNames, globalIds;
    if (Kiln::SmartPtr<Kiln::Xml> map = Load("plot/plot/map.xml")) {
        CheckMap("plot/plot/map.xml", map->Root(), globalNames, globalIds);
    }
    Kiln::SmartPtr<Kiln::Xml> sceneList = Load("plot/plot/scene_node_list.xml");
    if (!sceneList) {
        return;
    }

    struct Plot {
        std::string file;
        std::set<std::string> nodes;
        std::map<std::string, Step> references;
        std::vector<std::pair<std::string, std::string>> moves; // from, to
        std::string startNode;
    };
    std::map<std::string, std::map<std::string, Plot>> scenes;
    std::map<std::string, std::string> sceneStartPlot;
    std::map<std::string, std::set<std::string>> sceneLocationNames;
    std::string startScene;

    for (Kiln::XmlNode* scene : Children(sceneList->Root(), "scene_node")) {
        std::string sceneId = Text(scene, "id");
        std::string where = "plot/plot/scene_node_list.xml scene " + sceneId;
        if (scenes.count(sceneId)) {
            Error(where, "scene id is used twice");
        }
        std::map<std::string, Plot>& plots = scenes[sceneId];
        if (Text(scene, "is_start_node") == "true") {
            startScene = sceneId;
        }
        if (!globalIds.count(Text(scene, "location"))) {
            Error(where, "location \"" + Text(scene, "location") + "\" is not on the map of map.xml");
        }
        CheckSound(where, music, Text(scene, "music"), "music");
        CheckSound(where, ambient, Text(scene, "ambient"), "ambient");
        std::set<std::string> localIds;
        CheckMap(where + " map", Child(scene, "map"), sceneLocationNames[Text(scene, "name")], localIds);

        for (Kiln::XmlNode* plotName : Children(Child(scene, "plot_node_list"), "plot_node_id")) {
            std::string file = "plot/plot/" + Trim(plotName->text) + ".xml";
            Kiln::SmartPtr<Kiln::Xml> document = Load(file);
            if (!document) {
                continue;
            }
            Kiln::XmlNode* plotNode = document->Root();
            std::string plotId = Text(plotNode, "id");
            Plot& plot = plots[plotId];
            plot.file = file;
            if (Text(plotNode, "is_start_node") == "true") {
                sceneStartPlot[sceneId] = plotId;
            }
            CheckDialog(file + " title", Text(plotNode, "title_dialog_id"));
            if (!localIds.count(Text(plotNode, "location"))) {
                Error(file, "location \"" + Text(plotNode, "location") + "\" is not on the map of scene " +
                                sceneId);
            }
            CheckSound(file, music, Text(plotNode, "music"), "music");
            CheckSound(file, ambient, Text(plotNode, "ambient"), "ambient");

            auto checkPlayable = [&](const std::string& at, Kiln::XmlNode* element) {
                CheckSound(at, music, Text(element, "music"), "music");
                CheckSound(at, ambient, Text(element, "ambient"), "ambient");
                for (Kiln::XmlNode* weighted :
                     Children(Child(element, "weighted_dialog_list"), "weighted_dialog")) {
                    CheckDialog(at, Text(weighted, "dialog"));
                }
                for (Kiln::XmlNode* effect : Children(Child(element, "effect_sound_list"), "effect_sound")) {
                    CheckSound(at, effects, Text(effect, "sound"), "effect");
                }
                CheckScript(at, Text(element, "action_lua_script"));
            };

            Kiln::XmlNode* steps = Child(plotNode, "interaction_node_list");
            for (Kiln::XmlNode* reference : Children(steps, "reference_node")) {
                plot.references[Text(reference, "id")] = {Text(reference, "scene_node_id"),
                                                          Text(reference, "plot_node_id"),
                                                          Text(reference, "interaction_node_id")};
            }
            for (Kiln::XmlNode* node : Children(steps, "interaction_node")) {
                std::string nodeId = Text(node, "id");
                if (!plot.nodes.insert(nodeId).second) {
                    Error(file, "interaction node \"" + nodeId + "\" is defined twice");
                }
                if (Text(node, "is_start_node") == "true") {
                    plot.startNode = nodeId;
                }
                checkPlayable(file + " node " + nodeId, node);
            }
            for (Kiln::XmlNode* interaction : Children(Child(plotNode, "interaction_list"), "interaction")) {
                std::string at = file + " interaction " + Text(interaction, "id");
                checkPlayable(at, interaction);
                CheckDialog(at + " menu", Text(interaction, "menu_dialog"), true);
                CheckScript(at, Text(interaction, "condition_lua_script"));
                plot.moves.emplace_back(Text(interaction, "from"), Text(interaction, "to"));
            }
        }
    }

    // Every move must lead somewhere, and every step must be reachable from the start.
    auto stepExists = [&](const Step& step) {
        auto scene = scenes.find(step.scene);
        if (scene == scenes.end()) {
            return false;
        }
        auto plot = scene->second.find(step.plot);
        return plot != scene->second.end() && plot->second.nodes.count(step.node) > 0;
    };
    for (auto& [sceneId, plots] : scenes) {
        for (auto& [plotId, plot] : plots) {
            for (auto& [referenceId, target] : plot.references) {
                if (!stepExists(target)) {
                    Error(plot.file, "reference node \"" + referenceId + "\" leads to " + target.scene +
                                         " / " + target.plot + " / " + target.node +
                                         ", which does not exist");
                }
            }
            for (auto& [from, to] : plot.moves) {
                if (!plot.nodes.count(from)) {
                    Error(plot.file, "an interaction starts at \"" + from + "\", which is not a node here");
                }
                if (!plot.nodes.count(to) && !plot.references.count(to)) {
                    Error(plot.file, "an interaction leads to \"" + to +
                                         "\", which is neither a node nor a reference here");
                }
            }
        }
    }
    if (startScene.empty()) {
        Error("plot/plot/scene_node_list.xml", "no scene is marked as the start");
        return;
    }
    Step start{startScene, sceneStartPlot[startScene], ""};
    if (start.plot.empty()) {
        Error("plot/plot/scene_node_list.xml", "start scene \"" + startScene + "\" has no start plot node");
        return;
    }
    start.node = scenes[startScene][start.plot].startNode;
    if (!stepExists(start)) {
        Error(scenes[startScene][start.plot].file, "the start plot node has no start interaction node");
        return;
    }
    std::set<Step> reached{start};
    std::vector<Step> pending{start};
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        Plot& plot = scenes[step.scene][step.plot];
        for (auto& [from, to] : plot.moves) {
            if (from != step.node) {
                continue;
            }
            Step next{step.scene, step.plot, to};
            if (auto reference = plot.references.find(to); reference != plot.references.end()) {
                next = reference->second;
            }
            if (stepExists(next) && reached.insert(next).second) {
                pending.push_back(next);
            }
        }
    }
    for (auto& [sceneId, plots] : scenes) {
        for (auto& [plotId, plot] : plots) {
            for (const std::string& node : plot.nodes) {
                if (!reached.count({sceneId, plotId, node})) {
                    Error(plot.file, "interaction node \"" + node + "\" cannot be reached from the start");
                }
            }
        }
    }

    // Names that scripts use to reach places.
    globalLocationNames = globalNames;
    sceneLocations = sceneLocationNames;
}

void StoryLint::CheckCharacterObjects() {
    const std::string file = "plot/plot/character_object_group_list.xml";
    Kiln::SmartPtr<Kiln::Xml> document = Load(file);
    if (!document) {
        return;
    }
    for (Kiln::XmlNode* group : Children(document->Root(), "character_object_group")) {
        std::string groupName = Text(group, "name");
        std::string where = file + " group " + groupName;
        bool hidden = groupName == "hidden";
        CheckDialog(where, Text(group, "list_description"), hidden);
        for (Kiln::XmlNode* object : Children(group, "character_object")) {
            std::string at = where + " object " + Text(object, "name");
            objectNames[groupName].insert(Text(object, "name"));
            if (hidden) {
                continue; // flags: never shown, never spoken
            }
            CheckDialog(at, Text(object, "list_description"));
            CheckDialog(at, Text(object, "inactive_description"));
            CheckDialog(at, Text(object, "active_description"), true);
            CheckPicture(at, Text(object, "image"));
            CheckPicture(at, Text(object, "list_image"));
            CheckScript(at, Text(object, "activation_lua_script"));
            CheckScript(at, Text(object, "deactivation_lua_script"));
            CheckSound(at, objectSounds, Text(object, "activation_sound"), "object sound");
            CheckSound(at, objectSounds, Text(object, "deactivation_sound"), "object sound");
        }
    }
}

void StoryLint::CheckScripts() {
    // Every Lua file of the story, named or not: what it loads, ends with and names must exist.
    std::set<std::string> files = scriptsNamed;
    std::error_code error;
    std::filesystem::path base = std::filesystem::path(root) / "plot/res";
    for (auto it = std::filesystem::recursive_directory_iterator(base, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".lua") {
            files.insert("plot/res/" + std::filesystem::relative(it->path(), base).generic_string());
        }
    }
    const std::regex requireCall(R"(require\s*\(?\s*"([^"]*)\")");
    const std::regex endCall(R"(EndGame\s*\(\s*"([^"]*)\")");
    const std::regex globalCall(R"((?:GLoc|ShowGlobalLocation)\s*\(\s*"([^"]*)\")");
    const std::regex sceneCall(R"((?:SLoc|ShowSceneLocation)\s*\(\s*"([^"]*)\"\s*,\s*"([^"]*)\")");
    const std::regex itemCall(
        R"((?:Add|AddItem|Remove|RemoveItem|Check|CheckItem|ActivateItem|DeactivateItem|ActivateOnlyOneObject)\s*\(\s*"([^"]*)\"\s*,\s*"([^"]*)\")");
    // The game's Lua state opens no standard library: only the language, AG, keys, require and
    // KilnMsg exist, so a call into the base or any library fails when the story runs.
    const std::regex libraryCall(
        R"((^|[^\w.:])(print|pairs|ipairs|next|tostring|tonumber|type|pcall|xpcall|error|assert|select|unpack|rawget|rawset|rawequal|setmetatable|getmetatable|dofile|loadfile|loadstring|load|string|table|math|os|io|coroutine|debug|package)\s*[(.])");
    for (const std::string& path : files) {
        std::ifstream file(std::filesystem::path(root) / path);
        if (!file) {
            continue; // reported where it is named
        }
        std::stringstream buffer;
        buffer << file.rdbuf();
        // Comments are dropped first, so that they may mention anything.
        const std::string text = std::regex_replace(buffer.str(), std::regex("--[^\n]*"), "");
        auto each = [&](const std::regex& pattern, auto check) {
            for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
                check(*match);
            }
        };
        each(libraryCall, [&](const std::smatch& m) {
            Error(path, "uses " + m[2].str() + ", which scripts do not have (no standard library is opened)");
        });
        each(requireCall, [&](const std::smatch& m) {
            if (!Exists(m[1].str()) && !Exists(m[1].str() + "c")) {
                Error(path, "requires " + m[1].str() + ", which does not exist");
            }
        });
        each(endCall, [&](const std::smatch& m) {
            if (checkInterface && !Exists("res/res/" + m[1].str())) {
                Error(path, "ends the game with picture res/res/" + m[1].str() + ", which does not exist");
            }
        });
        each(globalCall, [&](const std::smatch& m) {
            if (!globalLocationNames.count(m[1].str())) {
                Error(path, "reveals \"" + m[1].str() + "\", which is not a location of map.xml");
            }
        });
        each(sceneCall, [&](const std::smatch& m) {
            auto scene = sceneLocations.find(m[1].str());
            if (scene == sceneLocations.end() || !scene->second.count(m[2].str())) {
                Error(path,
                      "reveals \"" + m[1].str() + "\":\"" + m[2].str() + "\", which is not a scene location");
            }
        });
        each(itemCall, [&](const std::smatch& m) {
            auto group = objectNames.find(m[1].str());
            if (group == objectNames.end() || !group->second.count(m[2].str())) {
                Error(path,
                      "names object \"" + m[1].str() + "\":\"" + m[2].str() + "\", which does not exist");
            }
        });
    }
}

void StoryLint::CheckInterface() {
    for (const char* label : kInterfaceLabels) {
        if (!uiLabels.count(label)) {
            Error("res/res/xml/ui_sound_list.xml",
                  std::string("the interface label \"") + label + "\" is missing");
        }
    }
    for (int value = 0; value <= 10; ++value) {
        std::string label = "Volume_screen/menu/" + std::to_string(value);
        if (!uiLabels.count(label)) {
            Error("res/res/xml/ui_sound_list.xml", "the interface label \"" + label + "\" is missing");
        }
    }
    for (const char* sound : kInterfaceSounds) {
        if (!uiSounds.count(sound)) {
            Error("res/res/xml/ui_sfx_list.xml",
                  std::string("the interface sound \"") + sound + "\" is missing");
        }
    }
    for (const char* picture : kInterfacePictures) {
        if (!Exists(std::string("res/res/images/") + picture)) {
            Error("interface", std::string("picture res/res/images/") + picture + " does not exist");
        }
    }
    for (const char* font : kFonts) {
        for (const char* extension : {".xml", ".png"}) {
            if (!Exists(std::string("res/res/fonts/") + font + extension)) {
                Error("interface", std::string("font res/res/fonts/") + font + extension + " does not exist");
            }
        }
    }
    for (const char* name : kInterfaceFiles) {
        if (!Exists(std::string("res/res/xml/") + name)) {
            Error("interface", std::string("res/res/xml/") + name + " does not exist");
        }
    }
    if (Kiln::SmartPtr<Kiln::Xml> splashes = Load("res/res/xml/ui_splash_screens.xml")) {
        size_t count = std::min<size_t>(4, Children(splashes->Root(), "splash").size());
        if (count == 0) {
            Error("res/res/xml/ui_splash_screens.xml", "lists no splash");
        }
        for (size_t k = 1; k <= count; ++k) {
            std::string picture = "res/res/images/backgrounds/splash_" + std::to_string(k) + ".png";
            if (!Exists(picture)) {
                Error("res/res/xml/ui_splash_screens.xml", "picture " + picture + " does not exist");
            }
        }
    }
    for (const char* name : {"instruction.xml", "credits.xml"}) {
        std::string file = std::string("res/res/xml/") + name;
        if (!Exists(file)) {
            continue;
        }
        if (Kiln::SmartPtr<Kiln::Xml> document = Load(file)) {
            std::string picture = "res/res/" + Text(document->Root(), "image");
            if (!Exists(picture)) {
                Error(file, "picture " + picture + " does not exist");
            }
        }
    }
}

bool StoryLint::Run() {
    errors.clear();
    LoadCatalogue();
    CheckStory();
    CheckCharacterObjects();
    CheckScripts();
    if (checkInterface) {
        CheckInterface();
    }
    return errors.empty();
}

} // namespace StoryLint
