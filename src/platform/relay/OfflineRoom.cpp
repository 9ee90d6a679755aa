/*
 * Fills in the room-joined message from the caller's options and local player, with no server
 * involved.
 */
#include "platform/relay/OfflineRoom.h"

namespace sky {

wire::RoomJoined OfflineRoom::Create(const std::string& name, const RoomOptions& options,
                                     const RelayPlayer& local, bool created) const {
    wire::RoomJoined room;
    // An unnamed room still gets a name to show.
    room.name = name.empty() ? "offline room" : name;
    room.actor = kLocalActor;
    room.masterActor = kLocalActor;
    room.created = created;
    room.maxPlayers = options.maxPlayers;
    room.isOpen = options.isOpen;
    room.isVisible = options.isVisible;
    room.cleanupCacheOnLeave = options.cleanupCacheOnLeave;
    room.publishUserId = options.publishUserId;
    room.lobbyProperties = options.lobbyProperties;
    room.properties = options.properties;
    // The sole player carries the same number, 1, as room.actor and room.masterActor, which makes
    // the local player its own master.
    room.players.push_back(
        PlayerInfo{kLocalActor, local.nickName(), local.userId(), local.customProperties()});
    return room;
}

}  // namespace sky
