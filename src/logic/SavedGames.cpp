#include "logic/SavedGames.h"

#include "Dirs.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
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
    Kiln::NarrowString name = Kiln::WideToUtf8(profileName);
    Kiln::NarrowString part;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) {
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

SavedGames::SavedGames(GameState& state, CharacterObjectManager& objects, const ProfileView& profileView)
    : gameState(state), equipment(state.Equipment()), characterObjects(objects), profiles(profileView) {}

bool SavedGames::HasProfile() const {
    return profiles.CurrentProfileName().has_value();
}

Kiln::NarrowString SavedGames::MakePath(const Kiln::NarrowString& fileName) const {
    Kiln::NarrowString path = Kiln::NarrowString(USER_ROOT) + kFolder + "/";
    if (std::optional<Kiln::WideString> name = profiles.CurrentProfileName()) {
        path += FileNamePart(*name) + "_" + fileName;
    }
    return path;
}

void SavedGames::Write(const Kiln::NarrowString& fileName) {
    if (!HasProfile()) {
        return;
    }
    const GameStateItem& savePoint = gameState.SavePoint();
    if (!savePoint.Scene().IsValid() || !savePoint.PlotNodeId().IsValid() ||
        !savePoint.InteractionNodeId().IsValid()) {
        return;
    }
    XmlWriter writer(MakePath(fileName), "game_save");
    if (!writer.IsOpen()) {
        return;
    }
    writer.WriteElement("scene_node", savePoint.Scene().text);
    writer.WriteElement("plot_node", savePoint.PlotNodeId().text);
    writer.WriteElement("interaction_node", savePoint.InteractionNodeId().text);

    std::vector<CharacterEquipmentManager::GroupEntry> groups;
    equipment.Groups(groups);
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
}

bool SavedGames::Read(const Kiln::NarrowString& fileName) {
    if (!HasProfile()) {
        return false;
    }
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Load(MakePath(fileName));
    if (!document || document->Root() == nullptr) {
        return false;
    }
    Kiln::XmlElement root(document->Root());
    ID scene;
    ID plotNode;
    ID interactionNode;
    GetXmlValue(root, "scene_node", scene);
    GetXmlValue(root, "plot_node", plotNode);
    GetXmlValue(root, "interaction_node", interactionNode);
    gameState.SetPosition(scene, plotNode, interactionNode);

    Kiln::XmlElement groupList(root, "group_list");
    for (Kiln::XmlElement group(groupList, "group"); group.IsValid(); group.Next()) {
        ID groupId;
        GetXmlValue(group, "id", groupId);
        Kiln::XmlElement itemList(group, "item_list");
        for (Kiln::XmlElement item(itemList, "item"); item.IsValid(); item.Next()) {
            ID itemId;
            GetXmlValue(item, "id", itemId);
            CharacterObject* object = characterObjects.FindObject(itemId, groupId);
            // A missing or unreadable flag leaves the object as it is.
            bool active = object != nullptr && object->IsActive();
            GetXmlValue(item, "is_active", active);
            equipment.AddItem(groupId, itemId);
            if (object != nullptr) {
                object->SetActive(active);
            }
        }
    }

    Kiln::XmlElement locationList(root, "location_list");
    for (Kiln::XmlElement location(locationList, "location"); location.IsValid(); location.Next()) {
        LocationRef ref;
        GetXmlValue(location, "scene", ref.owner);
        GetXmlValue(location, "id", ref.location);
        gameState.RevealLocation(ref);
    }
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
