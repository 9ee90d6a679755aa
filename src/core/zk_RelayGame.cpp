/*
 * Carries a kick from sender to target: KickPlayer raises the event for one actor number, and
 * OnEvent on the receiving client records the kick and leaves the room.
 */
#include "core/zk_RelayGame.h"

#include "core/PropertiesKeys.h"
#include "core/StoreKeys.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"

void zk_RelayGame::Awake() {
    sky::Object::DontDestroyOnLoad(gameObject());
}

void zk_RelayGame::KickPlayer(const sky::RelayPlayer* player) {
    if (player == nullptr) {
        return;
    }
    if (!sky::RelayNetwork::IsMasterClient()) {
        sky::Debug::LogWarning("Only the master client can kick a player");
        return;
    }
    sky::RaiseEventOptions options;
    options.targetActors = {player->actorNumber()};
    sky::RelayNetwork::RaiseEvent(PropertiesKeys::KickPlayerEvent, sky::Value{}, options,
                                  sky::SendOptions{true});
}

void zk_RelayGame::OnEvent(const sky::RelayEventData& event) {
    // Other event codes are ignored here, and a kick that arrives outside a room must not leave a
    // mark in the store.
    if (event.code != PropertiesKeys::KickPlayerEvent || !sky::RelayNetwork::InRoom()) {
        return;
    }
    sky::Store::SetInt(PropertiesKeys::KickKey, 1);
    sky::RelayNetwork::LeaveRoom();
}
