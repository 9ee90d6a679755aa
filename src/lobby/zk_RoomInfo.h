#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayTypes.h"

class zk_Lobby;

// One entry of the lobby's room list: the room's name, map, mode, players, kill limit and ping limit,
// a lock mark on a private room, and a join button while the room has space.
class zk_RoomInfo : public sky::Behaviour {
public:
    zk_RoomInfo();
    std::string TypeName() const override { return "zk_RoomInfo"; }

    sky::Ref<sky::Text> RoomNameText, MapNameText, PlayersText, GameModeText, PingText, MaxKillText;
    sky::Ref<sky::GameObject> JoinButton, FullText, PrivateUI;
    sky::RoomInfo cacheInfo;
    sky::Ref<zk_Lobby> Lobby;

    void GetInfo(const sky::RoomInfo& info);
    void JoinRoom();

    void WriteState(nlohmann::json& out) const override;
};
