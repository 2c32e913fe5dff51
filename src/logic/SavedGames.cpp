/*
 * Writes and reads the current player's saved games as small XML files in one folder of the user
 * root, each file name prefixed by that player's profile name. Text builds the document from the
 * game state's save point, the equipment groups with each item's active flag, and the revealed
 * places; Write stores it, and can skip a write whose text matches what was last written to that
 * path. Load reads a bounded number of bytes and Check validates the position against the story
 * graph, dropping unknown items and places; a rejected file is renamed aside. Apply then puts a
 * checked save into the game state. The profile name is asked for again at each operation, and
 * nothing is loaded or written without one.
 */
#include "logic/SavedGames.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/ProfileView.h"
#include "logic/XmlValue.h"
#include "logic/XmlWriter.h"

#include <cstdio>
#include <vector>

namespace Echowood::Logic {

namespace {

// The profile name as the first part of a file name. Ordinary names stay as they are; a
// separator ("/" and, for archives and other platforms, "\") or a control character would
// change which folder the file lands in or where its name ends, so it is written as "%XX".
Kiln::NarrowString FileNamePart(const Kiln::WideString& profileName) {
    // Escaping works on UTF-8 bytes, so multibyte characters pass through untouched: each of their
    // bytes is 0x80 or above.
    Kiln::NarrowString name = Kiln::WideToUtf8(profileName);
    Kiln::NarrowString part;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        // For example "a/b" becomes "a%2F" followed by "b", and a tab becomes "%09"; every other
        // byte is copied.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) {
            // Four bytes hold the percent sign, two hex digits and the terminating null, so
            // snprintf never truncates a byte's escape.
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", byte);
            part += escaped;
        } else {
            part += c;
        }
    }
    return part;
}

} // namespace

// The equipment manager is fetched from the game state once, here, and used for every later save
// and load.
SavedGames::SavedGames(GameState& state, CharacterObjectManager& objects, const ProfileView& profileView)
    : gameState(state), equipment(state.Equipment()), characterObjects(objects), profiles(profileView) {}

bool SavedGames::HasProfile() const {
    return profiles.CurrentProfileName().has_value();
}

Kiln::NarrowString SavedGames::MakePath(const Kiln::NarrowString& fileName) const {
    // Without a profile the path ends at the folder itself, which is why Write, Load and Exists
    // check HasProfile before using it.
    Kiln::NarrowString path = Kiln::NarrowString(USER_ROOT) + kFolder + "/";
    if (std::optional<Kiln::WideString> name = profiles.CurrentProfileName()) {
        // Example: profile name "p1" and file name "save" give USER_ROOT, then kFolder, then
        // "/p1_save".
        path += FileNamePart(*name) + "_" + fileName;
    }
    return path;
}

Kiln::NarrowString SavedGames::Text() const {
    // The save point is written, not the current position.
    const GameStateItem& savePoint = gameState.SavePoint();
    XmlWriter writer("game_save");
    writer.WriteElement("scene_node", savePoint.Scene().text);
    writer.WriteElement("plot_node", savePoint.PlotNodeId().text);
    writer.WriteElement("interaction_node", savePoint.InteractionNodeId().text);

    std::vector<CharacterEquipmentManager::GroupEntry> groups;
    equipment.Groups(groups);
    // Empty equipment writes no group_list element at all, and a group without items writes no
    // item_list.
    if (!groups.empty()) {
        writer.OpenElement("group_list");
        for (const auto& [groupId, group] : groups) {
            writer.OpenElement("group");
            writer.WriteElement("id", groupId.text);
            std::vector<ID> items;
            group->Items(items);
            if (!items.empty()) {
                writer.OpenElement("item_list");
                for (const ID& itemId : items) {
                    // An item the object manager cannot find in its group is written as inactive.
                    const CharacterObject* object = characterObjects.FindObject(itemId, groupId);
                    writer.OpenElement("item");
                    writer.WriteElement("id", itemId.text);
                    writer.WriteElement("is_active",
                                        object != nullptr && object->IsActive() ? "true" : "false");
                    writer.CloseElement();
                }
                writer.CloseElement();
            }
            writer.CloseElement();
        }
        writer.CloseElement();
    }

    // Each revealed place is written as the scene owning its map plus its identifier, the pair
    // Check looks up again.
    const LocationSet& revealed = gameState.Revealed();
    if (!revealed.empty()) {
        writer.OpenElement("location_list");
        for (const LocationRef& ref : revealed) {
            writer.OpenElement("location");
            writer.WriteElement("scene", ref.owner.text);
            writer.WriteElement("id", ref.location.text);
            writer.CloseElement();
        }
        writer.CloseElement();
    }
    writer.CloseAll();
    return writer.Text();
}

SavedGames::WriteResult SavedGames::Write(const Kiln::NarrowString& fileName) {
    return Write(fileName, false);
}

// NothingToWrite is returned without a profile or while any of the three save-point identifiers is
// empty; no file is touched then.
SavedGames::WriteResult SavedGames::Write(const Kiln::NarrowString& fileName, bool skipUnchanged) {
    const GameStateItem& savePoint = gameState.SavePoint();
    if (!HasProfile() || !savePoint.Scene().IsValid() || !savePoint.PlotNodeId().IsValid() ||
        !savePoint.InteractionNodeId().IsValid()) {
        return WriteResult::NothingToWrite;
    }
    const Kiln::NarrowString path = MakePath(fileName);
    // The text is built before the comparison, so a skipped write still costs a full Text call.
    const Kiln::NarrowString text = Text();
    auto last = lastWritten.find(path);
    // Unchanged needs all three: the caller asked to skip, the text equals what was last written
    // to this very path, and the file still opens; a deleted file is written again even when its
    // text matches.
    if (skipUnchanged && last != lastWritten.end() && last->second == text && Kiln::Vfs::Open(path)) {
        return WriteResult::Unchanged;
    }
    Kiln::NarrowString error;
    // A failed write forgets the path's last text, so a later skipping write cannot mistake the
    // file on disk for the current one.
    if (!Kiln::Vfs::WriteFile(path, text.data(), text.size(), error)) {
        ++failedWrites;
        lastWritten.erase(path);
        Log(LogLevel::Error, "FILE ERROR Saved game could not be written: " + path + ": " + error);
        return WriteResult::Failed;
    }
    // Remembered per path, so each profile's files keep their own last text.
    lastWritten[path] = text;
    return WriteResult::Written;
}

// Returns nothing without a profile, for a file that does not open, or for one Check rejects; only
// a rejected file is set aside, so a missing one is left as it is.
std::optional<GameSave> SavedGames::Load(const Kiln::NarrowString& fileName) {
    if (!HasProfile()) {
        return std::nullopt;
    }
    const Kiln::NarrowString path = MakePath(fileName);
    Kiln::SmartPtr<Kiln::File> file = Kiln::Vfs::Open(path);
    if (!file) {
        return std::nullopt;
    }
    // Read up to one byte past the limit, so that a larger file is known without reading it all.
    Kiln::NarrowString bytes;
    char piece[4096];
    // The loop stops once more than kMaxSaveBytes are held or a read returns zero; with 4096-byte
    // pieces the string can end up to 4096 bytes past the limit, and Check rejects it by size.
    for (size_t got;
         bytes.size() <= static_cast<size_t>(kMaxSaveBytes) && (got = file->Read(piece, sizeof piece)) > 0;) {
        bytes.append(piece, got);
    }
    // The file is closed before Check, which may rename it through SetAside.
    file.Reset();
    GameSave save;
    if (std::optional<Kiln::NarrowString> reason = Check(path, bytes, save)) {
        SetAside(path, *reason);
        return std::nullopt;
    }
    return save;
}

// Returns the reason a file cannot be loaded, or nothing when `save` holds a usable position;
// `save` is filled as the checks go, so after a failure it may hold part of the file.
std::optional<Kiln::NarrowString> SavedGames::Check(const Kiln::NarrowString& path,
                                                    const Kiln::NarrowString& bytes, GameSave& save) const {
    if (bytes.size() > static_cast<size_t>(kMaxSaveBytes)) {
        return Kiln::NarrowString("it is larger than a saved game can be");
    }
    Kiln::XmlError error;
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Parse(bytes, &error);
    if (!document) {
        return "it is not well-formed XML (line " + std::to_string(error.line) + ": " + error.reason + ")";
    }
    const Kiln::XmlElement root(document->Root());
    if (!root.IsValid()) {
        return Kiln::NarrowString("it is empty");
    }
    if (Kiln::NarrowString(root.Name()) != "game_save") {
        return "its root element is " + Kiln::NarrowString(root.Name()) + ", not game_save";
    }
    // The position must name a scene of the graph, a plot node in that scene and an interaction
    // node in that plot node, checked in this order; the reason names the first one missing.
    GetXmlValue(root, "scene_node", save.scene, false);
    GetXmlValue(root, "plot_node", save.plotNode, false);
    GetXmlValue(root, "interaction_node", save.interactionNode, false);
    const Graph& graph = gameState.GetGraph();
    const SceneNode* scene = graph.FindScene(save.scene);
    if (scene == nullptr) {
        return "the story has no scene \"" + save.scene.ToUtf8() + "\"";
    }
    const PlotNode* plotNode = scene->FindPlotNode(save.plotNode);
    if (plotNode == nullptr) {
        return "the story has no plot node \"" + save.plotNode.ToUtf8() + "\" in scene \"" +
               save.scene.ToUtf8() + "\"";
    }
    if (plotNode->FindInteractionNode(save.interactionNode) == nullptr) {
        return "the story has no interaction node \"" + save.interactionNode.ToUtf8() + "\" in plot node \"" +
               save.plotNode.ToUtf8() + "\"";
    }

    // What the story does not have is dropped and said, never kept and written back.
    const Kiln::XmlElement groupList(root, "group_list");
    for (Kiln::XmlElement group(groupList, "group"); group.IsValid(); group.Next()) {
        ID groupId;
        GetXmlValue(group, "id", groupId, false);
        const Kiln::XmlElement itemList(group, "item_list");
        for (Kiln::XmlElement item(itemList, "item"); item.IsValid(); item.Next()) {
            // The flag starts unset; only a readable is_active below sets it.
            GameSave::Item entry{groupId, ID(), std::nullopt};
            GetXmlValue(item, "id", entry.object, false);
            // An unknown object is logged and skipped, so the rest of the save still loads.
            if (characterObjects.FindObject(entry.object, groupId) == nullptr) {
                Log(LogLevel::Error, "FILE ERROR Saved game " + path + ": the story has no object \"" +
                                         entry.object.ToUtf8() + "\" in group \"" + groupId.ToUtf8() +
                                         "\"; it is dropped");
                continue;
            }
            bool active = false;
            Kiln::XmlElement flag(item, "is_active");
            if (flag.IsValid() && flag.GetText(active)) {
                entry.active = active;
            }
            save.items.push_back(entry);
        }
    }
    const Kiln::XmlElement locationList(root, "location_list");
    for (Kiln::XmlElement location(locationList, "location"); location.IsValid(); location.Next()) {
        LocationRef ref;
        GetXmlValue(location, "scene", ref.owner, false);
        GetXmlValue(location, "id", ref.location, false);
        // A place is kept only when the graph finds it on the map its owner names.
        if (graph.FindLocation(ref) == nullptr) {
            Log(LogLevel::Error, "FILE ERROR Saved game " + path + ": the story has no place \"" +
                                     ref.location.ToUtf8() + "\" on the map of \"" + ref.owner.ToUtf8() +
                                     "\"; it is dropped");
            continue;
        }
        save.locations.push_back(ref);
    }
    // Dropped items and places do not fail the check.
    return std::nullopt;
}

void SavedGames::SetAside(const Kiln::NarrowString& path, const Kiln::NarrowString& reason) {
    // Renaming the file aside means the next Load of that name finds no file instead of failing
    // again; when the rename fails, the log says the file is left in place.
    const Kiln::NarrowString damaged = path + kDamagedSuffix;
    const bool kept = Kiln::Vfs::Rename(path, damaged);
    // Forgetting the last text makes the next skipping Write rewrite the file whatever its
    // contents.
    lastWritten.erase(path);
    Log(LogLevel::Error,
        "FILE ERROR Saved game " + path + " cannot be loaded: " + reason +
            (kept ? "; it is kept as " + damaged : Kiln::NarrowString("; it is left in place")));
}

void SavedGames::Apply(const GameSave& save) {
    // Expects a save that Check has passed: the position is set first, then items join their
    // groups and places are revealed, with no identifier checked again here.
    gameState.SetPosition(save.scene, save.plotNode, save.interactionNode);
    for (const GameSave::Item& item : save.items) {
        equipment.AddItem(item.group, item.object);
        // A missing or unreadable flag leaves the object as it is.
        if (item.active.has_value()) {
            if (CharacterObject* object = characterObjects.FindObject(item.object, item.group)) {
                object->SetActive(*item.active);
            }
        }
    }
    for (const LocationRef& ref : save.locations) {
        gameState.RevealLocation(ref);
    }
}

// Load and Apply together; on false the game state has not been touched.
bool SavedGames::Read(const Kiln::NarrowString& fileName) {
    std::optional<GameSave> save = Load(fileName);
    if (!save) {
        return false;
    }
    Apply(*save);
    return true;
}

bool SavedGames::Exists(const Kiln::NarrowString& fileName) const {
    // Without a profile the path names the folder, which some platforms open for reading.
    if (!HasProfile()) {
        return false;
    }
    return static_cast<bool>(Kiln::Vfs::Open(MakePath(fileName)));
}

} // namespace Echowood::Logic
