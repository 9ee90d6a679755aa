#include "platform/relay/OfflineRoom.h"

namespace sky {

RelayRoomSnapshot OfflineRoom::Create(const std::string& name, const RoomOptions& options,
                                      const RelayPlayer& local) const {
    RelayRoomSnapshot snapshot;
    snapshot.name = name.empty() ? "offline room" : name;
    snapshot.maxPlayers = options.maxPlayers;
    snapshot.isOpen = options.isOpen;
    snapshot.isVisible = options.isVisible;
    snapshot.cleanupCacheOnLeave = options.cleanupCacheOnLeave;
    snapshot.publishUserId = options.publishUserId;
    snapshot.masterClientId = kLocalActor;
    snapshot.lobbyKeys = options.customRoomPropertiesForLobby;
    snapshot.properties = options.customRoomProperties;
    snapshot.players.push_back(
        RelayPlayerInfo{kLocalActor, local.nickName(), local.userId(), local.customProperties()});
    return snapshot;
}

}  // namespace sky
