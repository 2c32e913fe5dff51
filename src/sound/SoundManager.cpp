/*
 * Reads the sound lists, XML files whose entries pair an identifier with a file, into the
 * catalogue's maps, and answers lookups by identifier. OpenList loads a file and checks its root
 * name. ReadEntries walks the root's children of one name, fills a fresh entry with one of the two
 * readers and adds it under its id. The three LoadSounds overloads pair these for plain sounds,
 * interface labels and dialogs. LoadAll builds each list's path and sound folder from the plot and
 * resource roots; Refresh merges a second catalogue in, and the Find templates return a pointer
 * into a map or null.
 */
#include "sound/SoundManager.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/XmlValue.h"

#include <algorithm>
#include <cstring>

namespace Echowood::Sound {

namespace {

// Root names are compared on at most this many characters.
constexpr size_t kRootNameLength = 100;

// Category folders of Dirs::GetPath.
constexpr int kDialogs = 0;
constexpr int kAmbient = 1;
constexpr int kMusic = 2;
constexpr int kSfx = 3;
constexpr int kPlot = 4;
constexpr int kRes = 5;

// Takes the name by value and returns it with every backslash turned into a forward slash, so
// forest\wind.ogg becomes forest/wind.ogg and lists written with either separator give one path
// form.
Kiln::NarrowString Slashes(Kiln::NarrowString file) {
    std::replace(file.begin(), file.end(), '\\', '/');
    return file;
}

// The root of the list at `listPath` when it loads and is named `rootName`; otherwise the
// standard report and an invalid handle. `document` keeps the tree alive for the caller.
Kiln::XmlElement OpenList(const Kiln::NarrowString& listPath, const char* rootName,
                          Kiln::SmartPtr<Kiln::Xml>& document) {
    // A file that fails to load gives a null document, and a root built from null is invalid, so a
    // missing file and a wrong root end in the same report.
    document = Logic::LoadXmlDocument(listPath);
    Kiln::XmlElement root(document ? document->Root() : nullptr);
    if (!root.IsValid() || std::strncmp(root.Name(), rootName, kRootNameLength) != 0) {
        // Several lists share a root name: the path tells which one it was.
        Log(LogLevel::Error,
            Kiln::NarrowString("PLOT ERROR Error reading sound list: ") + rootName + " (" + listPath + ")");
        return Kiln::XmlElement();
    }
    return root;
}

// The `id` and `generic`/`file` shape of story sounds, dialogs and interface sounds.
void ReadGenericSound(const Kiln::XmlElement& entry, const Kiln::NarrowString& folder, Sound& sound) {
    // The path is set only when the generic child names a file; with no file the entry keeps its
    // default path and still goes into the map under its id.
    Logic::GetXmlValue(entry, "id", sound.id);
    Kiln::XmlElement generic(entry, "generic");
    Logic::GetXmlValue(generic, "file", sound.file);
    if (!sound.file.empty()) {
        sound.file = Slashes(sound.file);
        sound.path = folder + sound.file;
    }
}

// The `id`, `name` and `file` shape of labels, key names and help texts.
void ReadUiSound(const Kiln::XmlElement& entry, const Kiln::NarrowString& folder, UiSound& sound) {
    Logic::GetXmlValue(entry, "id", sound.id);
    Kiln::WideString name;
    Logic::GetXmlValue(entry, "name", name);
    sound.name = ReplaceLineBreaks(name);
    Logic::GetXmlValue(entry, "file", sound.file);
    if (!sound.file.empty()) {
        sound.file = Slashes(sound.file);
        sound.path = folder + sound.file;
    }
}

// A new default entry is built for each child, so nothing carries over from the one before.
// emplace never replaces a key, so when two entries share an id, within one list or across lists
// filling the same map, the first one read stays.
template <class Entry, class Read>
void ReadEntries(const Kiln::XmlElement& parent, const char* entryName, std::map<Logic::ID, Entry>& map,
                 Read read) {
    for (Kiln::XmlElement entry(parent, entryName); entry.IsValid(); entry.Next()) {
        Entry sound;
        read(entry, sound);
        map.emplace(sound.id, std::move(sound));
    }
}

// The screen labels are grouped by screen under a root of any name; only the `sound_list` of
// each screen is ours (the `label_list` parts are read by the application). A missing file
// reports nothing.
void LoadScreenLabels(const Kiln::NarrowString& listPath, std::map<Logic::ID, UiSound>& map,
                      const Kiln::NarrowString& folder) {
    // Unlike OpenList, a missing or unloadable file returns silently, and the root's own name is
    // never checked.
    Kiln::SmartPtr<Kiln::Xml> document = Logic::LoadXmlDocument(listPath);
    if (!document) {
        return;
    }
    Kiln::XmlElement screens(document->Root(), "screen_list");
    // Screens without a sound_list child are skipped; every screen adds to the same map, so a
    // label id repeated on a later screen keeps the earlier screen's entry.
    for (Kiln::XmlElement screen(screens, "screen"); screen.IsValid(); screen.Next()) {
        Kiln::XmlElement soundList(screen, "sound_list");
        if (soundList.IsValid()) {
            ReadEntries(soundList, "sound", map, [&](const Kiln::XmlElement& entry, UiSound& sound) {
                ReadUiSound(entry, folder, sound);
            });
        }
    }
}

} // namespace

void LoadSounds(const Kiln::NarrowString& listPath, std::map<Logic::ID, Sound>& map, const char* rootName,
                const char* entryName, const Kiln::NarrowString& folder) {
    // The document stays in this local until reading ends, as the root and entries are read from
    // its tree.
    Kiln::SmartPtr<Kiln::Xml> document;
    Kiln::XmlElement root = OpenList(listPath, rootName, document);
    if (root.IsValid()) {
        ReadEntries(root, entryName, map, [&](const Kiln::XmlElement& entry, Sound& sound) {
            ReadGenericSound(entry, folder, sound);
        });
    }
}

void LoadSounds(const Kiln::NarrowString& listPath, std::map<Logic::ID, UiSound>& map, const char* rootName,
                const char* entryName, const Kiln::NarrowString& folder) {
    Kiln::SmartPtr<Kiln::Xml> document;
    Kiln::XmlElement root = OpenList(listPath, rootName, document);
    if (root.IsValid()) {
        ReadEntries(root, entryName, map, [&](const Kiln::XmlElement& entry, UiSound& sound) {
            ReadUiSound(entry, folder, sound);
        });
    }
}

void LoadSounds(const Kiln::NarrowString& listPath, std::map<Logic::ID, Dialog>& map, const char* rootName,
                const char* entryName, const Kiln::NarrowString& folder,
                const Kiln::NarrowString& textFolder) {
    Kiln::SmartPtr<Kiln::Xml> document;
    Kiln::XmlElement root = OpenList(listPath, rootName, document);
    if (root.IsValid()) {
        ReadEntries(root, entryName, map, [&](const Kiln::XmlElement& entry, Dialog& dialog) {
            ReadGenericSound(entry, folder, dialog);
            dialog.textFolder = textFolder;
        });
    }
}

namespace {

// operator[] assigns over an entry that exists, so its address is unchanged and pointers held to
// it see the new values; ids only in fresh are inserted, which moves no other entry, and ids only
// in entries are left as they were.
template <typename Entry>
void RefreshMap(std::map<Logic::ID, Entry>& entries, const std::map<Logic::ID, Entry>& fresh) {
    for (const auto& [id, entry] : fresh) {
        entries[id] = entry;
    }
}

} // namespace

void SoundManager::Refresh(const SoundManager& fresh) {
    RefreshMap(ambient, fresh.ambient);
    RefreshMap(music, fresh.music);
    RefreshMap(objectSounds, fresh.objectSounds);
    RefreshMap(effectSounds, fresh.effectSounds);
    RefreshMap(uiLabels, fresh.uiLabels);
    RefreshMap(uiSounds, fresh.uiSounds);
    RefreshMap(dialogs, fresh.dialogs);
}

void SoundManager::LoadAll() {
    // Four bases: the plot lists, the resource lists under an xml/ subfolder, and the plot and
    // resource dialog folders that object sounds, labels and dialogs play from.
    const Kiln::NarrowString plotLists = PLOT_ROOT + Dirs::GetPath("", kPlot);
    const Kiln::NarrowString resLists = RES_ROOT + Dirs::GetPath("xml/", kRes);
    const Kiln::NarrowString plotDialogs = PLOT_ROOT + Dirs::GetPath("", kDialogs);
    const Kiln::NarrowString resDialogs = RES_ROOT + Dirs::GetPath("", kDialogs);

    LoadSounds(plotLists + "ambient_sound_list.xml", ambient, "sound_list", "sound",
               PLOT_ROOT + Dirs::GetPath("", kAmbient));
    LoadSounds(plotLists + "music_list.xml", music, "sound_list", "sound",
               PLOT_ROOT + Dirs::GetPath("", kMusic));
    LoadSounds(plotLists + "effect_sound_list.xml", effectSounds, "sound_list", "sound",
               PLOT_ROOT + Dirs::GetPath("", kSfx));
    LoadSounds(plotLists + "object_sound_list.xml", objectSounds, "sound_list", "sound", plotDialogs);
    // Screen labels, key names and help texts all fill uiLabels in this order, so on a shared id
    // the screen label is kept.
    LoadScreenLabels(resLists + "ui_sound_list.xml", uiLabels, resDialogs);
    LoadSounds(resLists + "keyboard_sound_list.xml", uiLabels, "keyboard_sound_list", "sound", resDialogs);
    LoadSounds(resLists + "help_sound_list.xml", uiLabels, "help_sound_list", "sound", resDialogs);
    // Dialog audio lies in the plot dialogs folder; the text folder is the plot root's kRes
    // folder.
    LoadSounds(plotLists + "dialog_list.xml", dialogs, "dialog_list", "dialog", plotDialogs,
               PLOT_ROOT + Dirs::GetPath("", kRes));
    // Interface effects and interface music share uiSounds; an id in both lists resolves to the
    // effect, which is read first.
    LoadSounds(resLists + "ui_sfx_list.xml", uiSounds, "ui_sfx_list", "sound",
               RES_ROOT + Dirs::GetPath("", kSfx));
    LoadSounds(resLists + "ui_music_list.xml", uiSounds, "ui_music_list", "sound",
               RES_ROOT + Dirs::GetPath("", kMusic));
}

namespace {

// The non-const overload serves FindDialog, which hands out a writable Dialog.
template <class Entry>
Entry* Find(std::map<Logic::ID, Entry>& map, const Logic::ID& id) {
    auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

template <class Entry>
const Entry* Find(const std::map<Logic::ID, Entry>& map, const Logic::ID& id) {
    auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

const Sound* SoundManager::FindAmbient(const Logic::ID& id) const {
    return Find(ambient, id);
}
const Sound* SoundManager::FindMusic(const Logic::ID& id) const {
    return Find(music, id);
}
const Sound* SoundManager::FindEffect(const Logic::ID& id) const {
    return Find(effectSounds, id);
}
const Sound* SoundManager::FindObjectSound(const Logic::ID& id) const {
    return Find(objectSounds, id);
}
const Sound* SoundManager::FindUiSound(const Logic::ID& id) const {
    return Find(uiSounds, id);
}
const UiSound* SoundManager::FindUiLabel(const Logic::ID& id) const {
    return Find(uiLabels, id);
}
Dialog* SoundManager::FindDialog(const Logic::ID& id) {
    return Find(dialogs, id);
}

} // namespace Echowood::Sound
