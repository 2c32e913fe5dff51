#pragma once

#include "kiln/core/String.h"

namespace Echowood::Logic {

class CharacterEquipmentManager;
class CharacterObjectManager;
class GameState;
class ProfileView;

// The automatic, try-again and manual saves of the current profile, as small XML files in
// "user data/saves/", named after the profile, "_" and the save's file name. A save holds the
// save point's position with the equipment, the objects' active flags and the revealed
// locations of the moment of writing.
class SavedGames {
public:
    static constexpr const char* kFolder = "saves";
    static constexpr const char* kAutoSave = "auto_save.xml";
    static constexpr const char* kTryAgainSave = "try_again_save.xml";
    static constexpr const char* kSave = "save.xml";

    // A save holds the equipment of `gameState`'s current record. `profiles` names the current
    // player and is asked at every operation, so it may still be under construction now.
    SavedGames(GameState& gameState, CharacterObjectManager& characterObjects, const ProfileView& profiles);

    // "user data/saves/" + the current profile's name + "_" + fileName; just the folder without
    // a current profile. Characters of the name that a path would take as folder separators (and
    // control characters) are written as "%" and two hexadecimal digits, so no name leads out of
    // the saves folder; any other name is used as it stands.
    Kiln::NarrowString MakePath(const Kiln::NarrowString& fileName) const;

    // Writes nothing when the save point's position is incomplete, there is no current profile
    // or the file cannot be created.
    void Write(const Kiln::NarrowString& fileName);
    // Adds the save to the game state: the position (the save point follows when it is
    // savable), the held objects with their active flags, the revealed locations. Neither the
    // equipment nor the revealed set is emptied first. False when there is no current profile or
    // the file does not open or does not parse; then nothing changes.
    bool Read(const Kiln::NarrowString& fileName);
    bool Exists(const Kiln::NarrowString& fileName) const;

    void WriteAutoSave() { Write(kAutoSave); }
    void WriteTryAgainSave() { Write(kTryAgainSave); }
    void WriteSave() { Write(kSave); }
    bool ReadAutoSave() { return Read(kAutoSave); }
    bool ReadTryAgainSave() { return Read(kTryAgainSave); }
    bool ReadSave() { return Read(kSave); }
    bool AutoSaveExists() const { return Exists(kAutoSave); }
    bool TryAgainSaveExists() const { return Exists(kTryAgainSave); }
    bool SaveExists() const { return Exists(kSave); }

private:
    bool HasProfile() const;

    GameState& gameState;
    CharacterEquipmentManager& equipment; // the current record's
    CharacterObjectManager& characterObjects;
    const ProfileView& profiles;
};

} // namespace Echowood::Logic
