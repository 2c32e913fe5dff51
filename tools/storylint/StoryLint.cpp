/*
 * Checks a built story folder for broken references and reports them as file:line messages. Run
 * resets state, refuses a missing or half-built folder, reads sources.txt, mounts the content
 * through the virtual file system and then runs the checks in order. LoadCatalogue fills the sound
 * and dialog id sets that CheckDialog and CheckSound consult. CheckStory and CheckCharacterObjects
 * record named scripts and object names that CheckScripts and CheckAgCall need later. Every
 * message passes through Error or Warning, which map virtual paths back to source files through
 * `sources` and drop repeats using the shared `reported` set.
 */
#include "StoryLint.h"

#include "Dirs.h"
#include "LintXml.h"
#include "Nearest.h"
#include "kiln/vfs/CachedFile.h"
#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/PakMount.h"
#include "kiln/vfs/Vfs.h"
#include "logic/AG.h"
#include "logic/ScriptFunctions.h"

#include <filesystem>
#include <fstream>
#include <lua.hpp>

namespace StoryLint {

namespace {

// Every file under the virtual folder `prefix` (ending with "/") in the mounts that answer for
// it, as virtual paths.
std::set<std::string> ListFiles(const std::string& prefix) {
    // A set keeps the result sorted and collapses a virtual path that several mounts supply into
    // one entry.
    std::set<std::string> files;
    // A walk from a given mount includes it: the next search starts after it.
    for (Kiln::VfsMount* mount = Kiln::Vfs::FindMount(prefix); mount;
         mount = mount->next ? Kiln::Vfs::FindMount(prefix, mount->next.Get()) : nullptr) {
        // The part of the prefix below the mount point.
        const std::string inside = prefix.substr(std::min(prefix.size(), mount->MountPoint().size()));
        // Archive entries are filtered by name prefix. With prefix "plot/res/" and mount point
        // "plot/", inside is "res/", so entry "res/a.lua" becomes "plot/res/a.lua".
        if (auto* pak = dynamic_cast<Kiln::PakMount*>(mount)) {
            for (int i = 0; i < pak->EntryCount(); ++i) {
                std::string name = Slashes(pak->EntryName(i));
                if (name.compare(0, inside.size(), inside) == 0) {
                    files.insert(mount->MountPoint() + name);
                }
            }
        } else if (auto* native = dynamic_cast<Kiln::NativeMount*>(mount)) {
            // The error_code overloads keep a missing or unreadable folder from throwing. The walk
            // simply stops once `error` is set, and mounts of any other type add nothing.
            std::error_code error;
            const std::filesystem::path base = std::filesystem::path(native->DirectoryPath()) / inside;
            for (auto it = std::filesystem::recursive_directory_iterator(base, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                if (it->is_regular_file()) {
                    // The path below `base` is taken with forward slashes and appended to the full
                    // prefix, so it is a virtual path like the archive entries.
                    files.insert(prefix + std::filesystem::relative(it->path(), base).generic_string());
                }
            }
        }
    }
    return files;
}

} // namespace

// Compares scene, then plot, then node lexicographically, which lets Step serve as a key of
// ordered containers.
bool StoryLint::Step::operator<(const Step& other) const {
    return std::tie(scene, plot, node) < std::tie(other.scene, other.plot, other.node);
}

// After this, root always ends with '/', and an empty folder becomes "/". Later code appends names
// directly (root + "sources.txt") and strips that last character for messages.
StoryLint::StoryLint(std::string dataFolder) : root(std::move(dataFolder)) {
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
}

// The check opens through the VFS, so it answers for whichever mount the path resolves to, whether
// archive or folder.
bool StoryLint::Exists(const std::string& path) const {
    return Kiln::Vfs::Open(path) != nullptr;
}

// Copies the whole file into `text`. On failure `text` is left as it was.
bool StoryLint::Read(const std::string& path, std::string& text) const {
    Kiln::CachedFile file;
    if (!file.Open(path)) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(file.Data()), static_cast<size_t>(file.Size()));
    return true;
}

// Reports a missing file at `namedAt`, the place that referred to it, not at the file itself.
// Every failure returns an empty pointer, so callers only test for null.
Kiln::SmartPtr<Kiln::Xml> StoryLint::Load(const std::string& path, const Place& namedAt) {
    std::string text;
    if (!Read(path, text)) {
        Error(namedAt, path + " does not exist");
        return {};
    }
    // A stray byte that the parser stumbles over is reported once, as what it is.
    const bool utf8 = CheckEncoding(path, text);
    Kiln::XmlError problem;
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Parse(text, &problem);
    // When the encoding check has already complained, a parse failure returns quietly instead of
    // adding a second error for the same byte.
    if ((!document || !document->Root()) && !utf8) {
        return {};
    }
    if (!document || !document->Root()) {
        // A parsed document with no root is reported as "no root element". Otherwise the parser's
        // own reason is given at its line.
        Error({path, problem.line},
              "not well-formed XML: " + (document ? "no root element" : problem.reason));
        return {};
    }
    return document;
}

// Only paths listed in sources.txt are translated. Any other path names itself.
std::string StoryLint::SourceOf(const std::string& path) const {
    auto found = sources.find(path);
    return found != sources.end() ? found->second : path;
}

Place StoryLint::At(const std::string& file, const Kiln::XmlNode* node) const {
    return {file, node ? node->line : 0};
}

std::string StoryLint::Named(const Place& place) const {
    // For example, {"plot/plot/x.xml", 12} becomes "plot/plot/x.xml:12" when unmapped, and a line
    // of 0 gives just the file.
    return SourceOf(place.file) + (place.line > 0 ? ":" + std::to_string(place.line) : std::string());
}

void StoryLint::Warning(const Place& place, const std::string& message) {
    const std::string line = Named(place) + ": warning: " + message;
    // Identical warning lines are kept once.
    if (reported.insert(line).second) {
        warnings.push_back(line);
    }
}

void StoryLint::DefinedTwice(const std::string& what, const Place& here, const Place& first) {
    Error(here, what + " is defined twice: here and at " + Named(first) + "; the game keeps the first");
}

// Repeats are detected on the place plus `problem` when given, else `message`, but the stored line
// always uses `message`. CheckAgCall relies on this: it passes a key without the call chain, so
// one fault reached through different chains is kept once, with the first chain.
void StoryLint::Error(const Place& place, const std::string& message, const std::string& problem) {
    const std::string line = Named(place);
    if (reported.insert(line + ": " + (problem.empty() ? message : problem)).second) {
        errors.push_back(line + ": " + message);
    }
}

void StoryLint::ReadSources() {
    // Each line is "virtual path<TAB>source". Lines without a tab are skipped, the split is at the
    // first tab, and a later line for the same path replaces an earlier one. A missing file adds
    // nothing.
    std::ifstream file(root + "sources.txt");
    std::string line;
    while (std::getline(file, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            sources[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
}

void StoryLint::LoadSoundList(const std::string& list, const std::string& folder, const char* entry,
                              bool generic, std::set<std::string>& ids, bool texts) {
    // Lists are keyed by the address of the id set, so several lists feeding one set (uiLabels,
    // uiSounds) accumulate their file names together.
    listFiles[&ids].insert(SourceOf(list));
    Kiln::SmartPtr<Kiln::Xml> document = Load(list, {list});
    if (!document) {
        // Marking the set unread makes CheckDialog and CheckSound stop reporting every id as
        // unknown after the list itself failed to load.
        unreadLists.insert(&ids);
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
        const Place place = At(list, node);
        std::string id = Text(node, "id");
        // With `generic`, the file name sits in a <generic> child; otherwise it sits on the entry
        // itself.
        std::string file = Slashes(Text(generic ? Child(node, "generic") : node, "file"));
        // An entry with no id is skipped entirely, so it never enters the set.
        if (id.empty()) {
            Error(place, "an entry has no id");
            continue;
        }
        // Only the first definition is recorded in listedAt, so each later duplicate points back
        // to it. Duplicates still get their file checked below.
        if (!ids.insert(id).second) {
            DefinedTwice(std::string(entry) + " \"" + id + "\"", place, listedAt[{&ids, id}]);
        } else {
            listedAt[{&ids, id}] = place;
        }
        if (file.empty()) {
            Error(place, "\"" + id + "\" names no file");
            continue;
        }
        if (!Exists(folder + file)) {
            Error(place, "\"" + id + "\" names " + folder + file + ", which does not exist");
        }
        if (texts) {
            // The text path swaps the extension for ".txt" under plot/res/. For example, "a/b.ogg"
            // gives "plot/res/a/b.txt".
            std::string textPath = "plot/res/" + file.substr(0, file.rfind('.')) + ".txt";
            if (!Exists(textPath)) {
                Error(place, "dialog \"" + id + "\" has no text " + textPath);
            } else {
                CheckDialogText(textPath);
                // emplace keeps the first text path when an id repeats.
                dialogTexts.emplace(id, textPath);
            }
        }
    }
}

void StoryLint::LoadCatalogue() {
    // Text colours load first. The three interface label lists share uiLabels, so an id repeated
    // across them is reported as defined twice; sfx and music likewise share uiSounds.
    LoadTextColours();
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

// An empty id is an error unless `allowEmpty` is set. An unknown id is reported only while
// dialog_list.xml was readable, with a nearest-name suggestion.
void StoryLint::CheckDialog(const Place& place, const std::string& element, const std::string& id,
                            bool allowEmpty) {
    if (id.empty()) {
        if (!allowEmpty) {
            Error(place, element + " names no dialog");
        }
        return;
    }
    if (!dialogs.count(id) && !unreadLists.count(&dialogs)) {
        Error(place, element + ": dialog \"" + id + "\" is not in dialog_list.xml" + DidYouMean(id, dialogs));
    }
}

void StoryLint::CheckSound(const Place& place, const std::string& element,
                           const std::set<std::string>& catalogue, const std::string& id, const char* kind) {
    // "0" stands for silence.
    if (id.empty() || id == "0") {
        return;
    }
    // A list that could not be read has been reported: what it would hold is not.
    if (!catalogue.count(id) && !unreadLists.count(&catalogue)) {
        Error(place, element + ": " + kind + " \"" + id + "\" is not in its sound list (" +
                         ListNames(catalogue) + ")" + DidYouMean(id, catalogue));
    }
}

void StoryLint::CheckScript(const Place& place, const std::string& element, const std::string& name) {
    if (name.empty()) {
        return;
    }
    // Recording the path in scriptsNamed makes CheckScripts compile it even when it lies outside
    // plot/res/. A compiled sibling with a trailing "c" also counts as present.
    std::string path = StoryPath(name);
    scriptsNamed.insert(path);
    if (!Exists(path) && !Exists(path + "c")) {
        // A missing script is remembered in unreadScripts as well as reported.
        unreadScripts.insert(path);
        Error(place, element + ": script " + path + " does not exist");
    }
}

void StoryLint::CheckPicture(const Place& place, const std::string& element, const std::string& name) {
    // Options after "@" (maps/x.png@linear) are not part of the file's name.
    const std::string file = name.substr(0, name.find('@'));
    // An empty name means no picture and is not checked.
    if (!file.empty() && !Exists(StoryPath(file))) {
        Error(place, element + ": picture " + StoryPath(file) + " does not exist");
    }
}

void StoryLint::CheckCharacterObjects() {
    const std::string file = "plot/plot/character_object_group_list.xml";
    Kiln::SmartPtr<Kiln::Xml> document = Load(file, {file});
    if (!document) {
        return;
    }
    // Set only when the file parsed. CheckAgCall checks group and object names only after this.
    objectsLoaded = true;
    for (Kiln::XmlNode* group : Children(document->Root(), "character_object_group")) {
        std::string groupName = Text(group, "name");
        std::string element = "group " + groupName;
        // The group named "hidden" may have an empty list description. Its objects are still
        // recorded below, so scripts naming them pass, but nothing else about them is checked.
        bool hidden = groupName == "hidden";
        CheckDialog(At(file, Where(group, "list_description")), element, Text(group, "list_description"),
                    hidden);
        for (Kiln::XmlNode* object : Children(group, "character_object")) {
            std::string at = "object " + Text(object, "name");
            // Objects are collected per group name; the same name in two groups is kept in each.
            objectNames[groupName].insert(Text(object, "name"));
            if (hidden) {
                continue; // flags: never shown, never spoken
            }
            for (const char* name : {"list_description", "inactive_description", "active_description"}) {
                CheckDialog(At(file, Where(object, name)), at, Text(object, name),
                            std::string(name) == "active_description");
            }
            for (const char* name : {"image", "list_image"}) {
                CheckPicture(At(file, Where(object, name)), at, Text(object, name));
            }
            for (const char* name : {"activation_lua_script", "deactivation_lua_script"}) {
                CheckScript(At(file, Where(object, name)), at, Text(object, name));
            }
            for (const char* name : {"activation_sound", "deactivation_sound"}) {
                CheckSound(At(file, Where(object, name)), at, objectSounds, Text(object, name),
                           "object sound");
            }
        }
    }
}

void StoryLint::CheckAgCall(const AgCall& call) {
    std::string via;
    for (const std::string& name : call.through) {
        // Builds " (through A, B)" from the chain of calls that led to this one, or nothing for a
        // direct call.
        via += (via.empty() ? " (through " : ", ") + name;
    }
    if (!via.empty()) {
        via += ")";
    }
    auto known = [&](size_t index) {
        // Only arguments that exist and are literal text can be checked; anything else is skipped.
        return index < call.arguments.size() && call.arguments[index].kind == ScriptArgument::Text;
    };
    auto text = [&](size_t index) { return call.arguments[index].text; };
    auto place = [&](size_t index) { return call.arguments[index].place; };
    const std::string& method = call.method;
    // The same name met through several calls is one problem, reported as first met.
    auto report = [&](const Place& at, const std::string& problem) {
        Error(at, method + via + ": " + problem, method + ": " + problem);
    };

    const Echowood::Logic::ScriptFunction* function = Echowood::Logic::FindScriptFunction(method);
    // Methods without a row are left to CheckUnknownAgCalls.
    if (function == nullptr) {
        return;
    }
    // Each argument by what the function's row says it names; `at` is its place in the call.
    using Shape = Echowood::Logic::ScriptArgument;
    const std::set<std::string>* group = nullptr; // the objects of the group named, while known
    std::string groupName;
    size_t at = 0;
    // `at` walks the call's arguments in step with the function's row. EightObjects covers
    // kValueObjects arguments and every other shape covers one. With row [Group, Object], argument
    // 0 selects the group and argument 1 is looked up in it.
    for (Shape shape : function->arguments) {
        const size_t count = shape == Shape::EightObjects ? Echowood::Logic::AG::kValueObjects : 1;
        for (size_t k = at; k < at + count; ++k) {
            if (!known(k)) {
                continue; // built at run time
            }
            // `group` stays null while the group is unknown or the object list failed to load, so
            // the object arguments that follow go unchecked.
            if (shape == Shape::Group && objectsLoaded) {
                auto found = objectNames.find(text(k));
                if (found == objectNames.end()) {
                    std::set<std::string> groups;
                    for (const auto& [name, objects] : objectNames) {
                        groups.insert(name);
                    }
                    report(place(k),
                           "group \"" + text(k) +
                               "\" is not in the character object list (character_object_group_list.xml)" +
                               DidYouMean(text(k), groups));
                } else {
                    // The pointer into objectNames stays valid because that map is not changed
                    // during this call.
                    group = &found->second;
                    groupName = text(k);
                }
            } else if ((shape == Shape::Object || (shape == Shape::EightObjects && !text(k).empty())) &&
                       group != nullptr && !group->count(text(k))) {
                // GetValue's list may end with empty names.
                report(place(k),
                       "\"" + groupName + "\":\"" + text(k) +
                           "\" is not in the character object list (character_object_group_list.xml)" +
                           DidYouMean(text(k), *group));
            } else if (shape == Shape::GlobalPlace && !globalLocationNames.count(text(k))) {
                report(place(k), "reveals \"" + text(k) + "\", which is not a location of map.xml" +
                                     DidYouMean(text(k), globalLocationNames));
            } else if (shape == Shape::Scene && !sceneLocations.count(text(k))) {
                // The scene names are gathered only to suggest a nearest match.
                std::set<std::string> names;
                for (const auto& [name, places] : sceneLocations) {
                    names.insert(name);
                }
                report(place(k),
                       "\"" + text(k) + "\" is not the name of a scene" + DidYouMean(text(k), names));
                // An unknown scene ends checking of this call, skipping all remaining arguments.
                return; // its place cannot be checked
            } else if (shape == Shape::ScenePlace && k > 0 && known(k - 1) &&
                       !sceneLocations.find(text(k - 1))->second.count(text(k))) {
                // A scene place is checked against the locations of the scene named by the
                // argument just before it.
                report(place(k), "reveals \"" + text(k - 1) + "\":\"" + text(k) +
                                     "\", which is not a scene location" +
                                     DidYouMean(text(k), sceneLocations.find(text(k - 1))->second));
            } else if (shape == Shape::Picture && checkInterface && !Exists("res/res/" + text(k))) {
                // Pictures are checked only when the interface files are being checked.
                report(place(k), "ends the game with picture res/res/" + text(k) + ", which does not exist");
            }
        }
        at += count;
    }
}

void StoryLint::CheckScripts() {
    // Every Lua file of the story, named or not: it must compile, and what it loads, ends with and
    // names must exist.
    std::set<std::string> files = scriptsNamed;
    // The files are the named scripts plus every ".lua" under plot/res/. A ".luac" file enters
    // only when a script names it, through the fallback read below.
    for (const std::string& path : ListFiles("plot/res/")) {
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".lua") == 0) {
            files.insert(path);
        }
    }
    // The game's Lua state opens no standard library: only the language, AG, keys, require and
    // KilnMsg exist, so a call into the base or any library fails when the story runs.
    static const std::set<std::string> kLibrary = {
        "print",        "pairs",        "ipairs", "next",      "tostring",   "tonumber", "type",   "pcall",
        "xpcall",       "error",        "assert", "select",    "unpack",     "rawget",   "rawset", "rawequal",
        "setmetatable", "getmetatable", "dofile", "loadfile",  "loadstring", "load",     "string", "table",
        "math",         "os",           "io",     "coroutine", "debug",      "package"};
    // One Lua state serves all files. luaL_loadbuffer only compiles the chunk and never runs it.
    lua_State* lua = luaL_newstate();
    ScriptScan scan;
    for (const std::string& path : files) {
        std::string text;
        if (!Read(path, text) && !Read(path + "c", text)) {
            continue; // reported where it is named
        }
        // Lua's own parser: a script that does not compile is reported with its line.
        if (luaL_loadbuffer(lua, text.data(), text.size(), ("=" + path).c_str()) != 0) {
            std::string message = lua_tostring(lua, -1) ? lua_tostring(lua, -1) : "does not compile";
            int line = 0;
            if (message.compare(0, path.size() + 1, path + ":") == 0) {
                size_t end = message.find(':', path.size() + 1);
                line = std::atoi(message.substr(path.size() + 1).c_str());
                message = end == std::string::npos ? message : Trim(message.substr(end + 1));
            }
            Error({path, line}, "Lua syntax error: " + message);
        }
        // Pops the compiled chunk or the error message so the stack does not grow from file to
        // file.
        lua_settop(lua, 0);
        // Lua precompiled chunks begin with the byte 0x1b. They still went through the load above,
        // but there is no source to scan.
        if (!text.empty() && text[0] == '\x1b') {
            unreadScripts.insert(path);
            continue; // compiled: nothing more to read
        }
        scan.Add(path, text);
        const std::vector<ScriptScan::Token> tokens = ScriptScan::Tokenize(text);
        for (size_t i = 0; i < tokens.size(); ++i) {
            const ScriptScan::Token& token = tokens[i];
            // A name counts when it is called or indexed ("print(" or "string.format"). It is
            // skipped when it is itself a field (after "." or ":"), or follows "function" or
            // "local", where it is being defined.
            const bool called = i + 1 < tokens.size() && tokens[i + 1].kind == ScriptScan::Token::Symbol &&
                                (tokens[i + 1].text == "(" || tokens[i + 1].text == ".");
            const bool member = i > 0 && tokens[i - 1].kind == ScriptScan::Token::Symbol &&
                                (tokens[i - 1].text == "." || tokens[i - 1].text == ":");
            const bool defined = i > 0 && (tokens[i - 1].text == "function" || tokens[i - 1].text == "local");
            if (token.kind != ScriptScan::Token::Name || !called || member || defined) {
                continue;
            }
            if (kLibrary.count(token.text)) {
                Error({path, token.line},
                      "uses " + token.text + ", which scripts do not have (no standard library is opened)");
            } else if (token.text == "require" && i + 2 < tokens.size()) {
                const ScriptScan::Token& name = tokens[i + 2];
                if (name.kind == ScriptScan::Token::String && !Exists(name.text) &&
                    !Exists(name.text + "c")) {
                    Error({path, token.line}, "requires " + name.text + ", which does not exist");
                }
            }
        }
    }
    // The state is closed before the AG checks, which work only from the scan.
    lua_close(lua);
    const std::vector<AgCall> calls = scan.AgCalls();
    std::set<std::string> endings; // the scripts that end the game
    // Every call is checked, and the files that call EndGame are collected as the game's endings.
    for (const AgCall& call : calls) {
        CheckAgCall(call);
        if (call.method == "EndGame") {
            endings.insert(call.place.file);
        }
    }
    // CheckFlags and CheckDeadEnds run only after all files are scanned, since they need every
    // call at once. The endings are stored only after CheckDeadEnds has used them.
    CheckUnknownAgCalls(scan.UnknownAgCalls());
    CheckFlags(calls);
    CheckDeadEnds(endings);
    endingScripts = endings;
}

bool StoryLint::Run() {
    // The per-run results are cleared, so one StoryLint can run more than once. The result is true
    // only when no errors were found; warnings do not count.
    errors.clear();
    warnings.clear();
    reported.clear();
    story.clear();
    reachable.clear();
    startStep = {};
    deadEnds.clear();
    endingScripts.clear();
    sceneOrder.clear();
    plotOrder.clear();
    dialogTexts.clear();
    storyMap = {};
    listedAt.clear();
    unreadScripts.clear();
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        noStory = true;
        // Dropping the trailing '/' added by the constructor gives the folder as the user named
        // it.
        errors.push_back(root.substr(0, root.size() - 1) + " is not a folder.");
        return false;
    }
    // The content build marks its stage while it lays it out: a stage it left so is stale.
    if (std::filesystem::exists(root + Echowood::INCOMPLETE_MARK, error)) {
        errors.push_back(root.substr(0, root.size() - 1) +
                         " was left incomplete by a content build that failed: mend what it "
                         "reported and build again.");
        // Both early returns come before Vfs::Init, so there is nothing to shut down.
        return false;
    }
    ReadSources();
    Kiln::Vfs::Init();
    // The game's mount table, with the content build's plain folders standing in for archives;
    // the user data mount points at a folder that is never made, since nothing is written.
    Echowood::Dirs::MountContent(root, Echowood::Dirs::ContentSource::ArchivesOrFolders,
                                 root + ".storylint-writes-nothing/");
    // The scene list decides whether a story exists at all, whether it comes from an archive or a
    // folder.
    if (!Exists("plot/plot/scene_node_list.xml")) {
        noStory = true;
        errors.push_back(root.substr(0, root.size() - 1) +
                         " holds no story: it has neither the archive plot/plot.pak nor the folder "
                         "plot/plot/ with scene_node_list.xml.");
    } else {
        // The order matters. Catalogues come first for the dialog and sound checks, and object
        // names and named scripts must exist before CheckScripts.
        LoadCatalogue();
        CheckStory();
        CheckCharacterObjects();
        CheckScripts();
        if (checkInterface) {
            CheckInterface();
        }
        BuildMap();
    }
    // Shutdown pairs with the Init above, on both the story and the no-story path.
    Kiln::Vfs::Shutdown();
    return errors.empty();
}

} // namespace StoryLint
