#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"
#include "sound/Dialog.h"
#include "sound/UiSound.h"

#include <map>

namespace Echowood::Sound {

// The catalogue of every sound the game can play, by identifier. LoadAll reads the ten lists
// once at start-up; only names are kept, and a file is opened when its sound is played. Entries
// are held by value in maps that never change after loading, so pointers to them stay valid for
// the life of the catalogue.
class SoundManager {
public:
    virtual ~SoundManager() = default;

    // Reads the lists in this order: ambient, music, effect sounds, object sounds, screen labels
    // (with key names and help), dialogs, interface effects, interface music. A list that is
    // missing or broken is reported and its entries are absent; the first entry of an
    // identifier wins, also across lists that share a map.
    void LoadAll();
    // Takes the entries of `fresh`, a catalogue just loaded from files an author has changed.
    // An entry both hold is overwritten in place, so that what the sound player holds of it
    // stays valid and plays the new file and text (a dialog's text is read again on its next
    // use); new entries are added. An entry `fresh` lacks is kept as it was: something may still
    // be playing it, and the story that named it has gone with the reload.
    void Refresh(const SoundManager& fresh);

    // The entry, or null when the map has no such identifier.
    const Sound* FindAmbient(const Logic::ID& id) const;
    const Sound* FindMusic(const Logic::ID& id) const;
    const Sound* FindEffect(const Logic::ID& id) const;
    const Sound* FindObjectSound(const Logic::ID& id) const;
    // Interface effects and interface music.
    const Sound* FindUiSound(const Logic::ID& id) const;
    const UiSound* FindUiLabel(const Logic::ID& id) const;
    Dialog* FindDialog(const Logic::ID& id);

private:
    std::map<Logic::ID, Sound> ambient;
    std::map<Logic::ID, Sound> music;
    std::map<Logic::ID, Sound> objectSounds;
    std::map<Logic::ID, Sound> effectSounds;
    std::map<Logic::ID, UiSound> uiLabels;
    std::map<Logic::ID, Sound> uiSounds;
    std::map<Logic::ID, Dialog> dialogs;
};

// Reads one list file: for each child of the root named `entryName`, an entry whose path is
// `folder` + its file. When the file is missing or broken, or its root is not named `rootName`,
// logs "PLOT ERROR Error reading sound list: " + rootName + " (" + the list's path + ")" and leaves
// `map` as it was.
void LoadSounds(const Kiln::NarrowString& listPath, std::map<Logic::ID, Sound>& map, const char* rootName,
                const char* entryName, const Kiln::NarrowString& folder);
void LoadSounds(const Kiln::NarrowString& listPath, std::map<Logic::ID, UiSound>& map, const char* rootName,
                const char* entryName, const Kiln::NarrowString& folder);
// Dialogs also remember `textFolder`, where their text files lie.
void LoadSounds(const Kiln::NarrowString& listPath, std::map<Logic::ID, Dialog>& map, const char* rootName,
                const char* entryName, const Kiln::NarrowString& folder,
                const Kiln::NarrowString& textFolder);

} // namespace Echowood::Sound
