/*
 * Walks a device through the stages of going online until its player is spawned: connecting,
 * lobby, room, then a delayed spawn routine. Start enters this chain at whatever stage the
 * connection has already reached, and the callbacks carry it on from there. A failed join turns
 * into creating a room under the same name.
 */
#include "content/player/ArenaJoin.h"

#include <string>

#include "core/PropertiesKeys.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/relay/RelayNetwork.h"

namespace content {

void ArenaJoin::Start() {
    // Players are told apart by their nicknames: a device that has none yet plays as a guest.
    if (sky::RelayNetwork::NickName().empty()) {
        sky::RelayNetwork::SetNickName("Guest" + std::to_string(sky::Random::Range(1000, 10000)));
    }
    if (sky::RelayNetwork::InRoom()) {
        OnJoinedRoom();
    } else if (sky::RelayNetwork::InLobby()) {
        OnJoinedLobby();
    } else if (!sky::RelayNetwork::IsConnected()) {
        sky::RelayNetwork::ConnectUsingSettings(sky::RelayNetwork::GameVersion());
    }
}

void ArenaJoin::OnConnectedToMaster() {
    if (!sky::RelayNetwork::InLobby()) {
        sky::RelayNetwork::JoinLobby();
    }
}

void ArenaJoin::OnJoinedLobby() {
    sky::RelayNetwork::JoinRoom(RoomName);
}

void ArenaJoin::OnJoinRoomFailed(sky::ErrorCode /*code*/, const std::string& /*message*/) {
    sky::RoomOptions options;
    options.maxPlayers = 8;
    options.properties = sky::Table{{PropertiesKeys::GameModeKey, sky::Value(std::string("FFA"))}};
    sky::RelayNetwork::CreateRoom(RoomName, options);
}

void ArenaJoin::OnJoinedRoom() {
    // Start and the network callback can both lead here, so the flag lets only the first call
    // begin a spawn.
    if (!m_spawned) {
        m_spawned = true;
        StartRoutine(SpawnSoon());
    }
}

sky::Routine ArenaJoin::SpawnSoon() {
    co_await sky::Seconds(SpawnDelay);
    // The manager is looked up after the wait; if the scene has none, nothing is spawned.
    if (zk_GameManager* manager = sky::GameObject::FindObjectOfType<zk_GameManager>()) {
        manager->SpawnPlayer(SpawnTeam);
    }
}

}  // namespace content
