/*
 * Fills one room entry from a room description and handles the click on its join button. GetInfo
 * keeps its own copy of the description, and JoinRoom decides from that copy, not from a fresh
 * query. A click passes the ping check first, then either joins an open room directly or hands a
 * private one to the lobby's password step.
 */
#include "lobby/zk_RoomInfo.h"

#include <nlohmann/json.hpp>

#include "core/PropertiesKeys.h"
#include "core/SceneRefs.h"
#include "lobby/zk_Lobby.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"

namespace {

using scene_refs::SetText;

int IntProperty(const sky::RoomInfo& info, const std::string& key) {
    // A property the room did not publish reads as 0, so its label still shows a number.
    const sky::Value* value = info.properties.Find(key);
    return value == nullptr ? 0 : value->AsInt();
}

std::string StringProperty(const sky::RoomInfo& info, const std::string& key) {
    const sky::Value* value = info.properties.Find(key);
    return value == nullptr ? std::string() : value->AsString();
}

bool IsFull(const sky::RoomInfo& info) {
    // A maximum of 0 means no limit: 6 of 6 is full, 5 of 6 is not, and 6 of 0 is not.
    return info.maxPlayers > 0 && info.playerCount >= info.maxPlayers;
}

}  // namespace

zk_RoomInfo::zk_RoomInfo() {
    RegisterOperation("JoinRoom", &zk_RoomInfo::JoinRoom);
}

void zk_RoomInfo::GetInfo(const sky::RoomInfo& info) {
    cacheInfo = info;
    Lobby = sky::GameObject::FindObjectOfType<zk_Lobby>();
    SetText(RoomNameText, info.name);
    SetText(MapNameText, StringProperty(info, PropertiesKeys::CustomSceneName));
    SetText(GameModeText, StringProperty(info, PropertiesKeys::GameModeKey));
    SetText(PlayersText, std::to_string(info.playerCount) + "/" + std::to_string(info.maxPlayers));
    SetText(MaxKillText,
            sky::TextFormat::Format("{0} Kills", {IntProperty(info, PropertiesKeys::RoomMaxKills)}));
    SetText(PingText, std::to_string(IntProperty(info, PropertiesKeys::MaxPing)) + " ms");
    // The room list carries only whether a room has a password, never the password.
    if (PrivateUI) {
        PrivateUI->SetActive(info.isPrivate);
    }
    // The button and the full label are set as opposites on each call, so an entry that is filled
    // again cannot keep the old state.
    const bool full = IsFull(info);
    if (JoinButton) {
        JoinButton->SetActive(!full);
    }
    if (FullText) {
        FullText->SetActive(full);
    }
}

void zk_RoomInfo::JoinRoom() {
    if (!Lobby) {
        return;
    }
    // Tested before the private check, so a player over the limit sees the notice and is never
    // asked for a password.
    if (OverPingLimit(cacheInfo)) {
        if (Lobby->MaxPingMessageUI) {
            Lobby->MaxPingMessageUI->SetActive(true);
        }
        return;
    }
    if (!cacheInfo.isPrivate) {
        Lobby->ShowFade();
        if (!IsFull(cacheInfo)) {
            sky::RelayNetwork::JoinRoom(cacheInfo.name);
        }
        return;
    }
    Lobby->CheckRoomPassword(cacheInfo);
}

void zk_RoomInfo::WriteState(nlohmann::json& out) const {
    out["room"] = cacheInfo.name;
    out["private"] = cacheInfo.isPrivate;
}
