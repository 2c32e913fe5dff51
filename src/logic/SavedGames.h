#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"
#include "logic/Map.h"

#include <map>
#include <optional>
#include <vector>

namespace Echowood::Logic {

class CharacterEquipmentManager;
class CharacterObjectManager;
class GameState;
class ProfileView;

// A save file read and checked, not yet applied: a position the story has, and only objects and
// places the story has.
struct GameSave {
    struct Item {
        ID group;
        ID object;
        std::optional<bool> active; // none when the file's flag is missing or unreadable
    };

    ID scene;
    ID plotNode;
    ID interactionNode;
    std::vector<Item> items;            // in file order
    std::vector<LocationRef> locations; // in file order
};

// The automatic, try-again and manual saves of the current profile, as small XML files in
// "user data/saves/", named after the profile, "_" and the save's file name. A save holds the
// save point's position with the equipment, the objects' active flags and the revealed
// locations of the moment of writing.
//
// A save is read and checked whole before anything of the game changes. A file that is not a
// save of this story (not well-formed, another root, a position the story does not have) is
// logged as one line naming the file and what is wrong, and kept beside its name as
// NAME.damaged, where the menus no longer offer it; the game goes on as it was.
class SavedGames {
public:
    static constexpr const char* kFolder = "saves";
    static constexpr const char* kAutoSave = "auto_save.xml";
    static constexpr const char* kTryAgainSave = "try_again_save.xml";
    static constexpr const char* kSave = "save.xml";
    static constexpr const char* kDamagedSuffix = ".damaged";
    // Saves are a few kilobytes; a file past this size is not one, and is never read whole.
    static constexpr long kMaxSaveBytes = 1 << 20;

    enum class WriteResult {
        Written,
        Unchanged,      // an automatic save that would write what the file already holds
        NothingToWrite, // no current profile, or no savable interaction node reached yet
        Failed,         // the file could not be written (logged); the previous file is intact
    };

    // A save holds the equipment of `gameState`'s current record. `profiles` names the current
    // player and is asked at every operation, so it may still be under construction now.
    SavedGames(GameState& gameState, CharacterObjectManager& characterObjects, const ProfileView& profiles);

    // "user data/saves/" + the current profile's name + "_" + fileName; just the folder without
    // a current profile. Characters of the name that a path would take as folder separators (and
    // control characters) are written as "%" and two hexadecimal digits, so no name leads out of
    // the saves folder; any other name is used as it stands.
    Kiln::NarrowString MakePath(const Kiln::NarrowString& fileName) const;

    WriteResult Write(const Kiln::NarrowString& fileName);
    // Reads and checks the save; nothing of the game changes. None when there is no current
    // profile or no such file (nothing reported), or when the file is damaged (reported and
    // renamed, as above). Objects and places the story does not have are dropped, each with a
    // log line.
    std::optional<GameSave> Load(const Kiln::NarrowString& fileName);
    // Adds a checked save to the game state: the position (the save point follows when it is
    // savable), the held objects with their active flags, the revealed locations. Neither the
    // equipment nor the revealed set is emptied first.
    void Apply(const GameSave& save);
    // Load, then Apply when it gave a save.
    bool Read(const Kiln::NarrowString& fileName);
    bool Exists(const Kiln::NarrowString& fileName) const;

    // Only the automatic save skips a write that would change nothing: it is written at every
    // step of the story, and often where nothing has moved.
    WriteResult WriteAutoSave() { return Write(kAutoSave, true); }
    WriteResult WriteTryAgainSave() { return Write(kTryAgainSave); }
    WriteResult WriteSave() { return Write(kSave); }
    bool ReadAutoSave() { return Read(kAutoSave); }
    bool ReadTryAgainSave() { return Read(kTryAgainSave); }
    bool ReadSave() { return Read(kSave); }
    bool AutoSaveExists() const { return Exists(kAutoSave); }
    bool TryAgainSaveExists() const { return Exists(kTryAgainSave); }
    bool SaveExists() const { return Exists(kSave); }

    // Writes that failed since the set was made, for tools that report at the end.
    int FailedWrites() const { return failedWrites; }

private:
    bool HasProfile() const;
    WriteResult Write(const Kiln::NarrowString& fileName, bool skipUnchanged);
    Kiln::NarrowString Text() const;
    // Checks a parsed save; the reason when it is no save of this story.
    std::optional<Kiln::NarrowString> Check(const Kiln::NarrowString& path, const Kiln::NarrowString& bytes,
                                            GameSave& save) const;
    void SetAside(const Kiln::NarrowString& path, const Kiln::NarrowString& reason);

    GameState& gameState;
    CharacterEquipmentManager& equipment; // the current record's
    CharacterObjectManager& characterObjects;
    const ProfileView& profiles;
    std::map<Kiln::NarrowString, Kiln::NarrowString> lastWritten; // by path: the text written there
    int failedWrites = 0;
};

} // namespace Echowood::Logic
