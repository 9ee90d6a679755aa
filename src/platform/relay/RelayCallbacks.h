#pragma once

#include <string>
#include <vector>

#include "platform/relay/RelayTypes.h"

namespace sky {

class RelayPlayer;

// The networking client's callbacks. Every enabled behaviour that derives from this interface gets
// them, on the App's thread, between frames, in the order the client received what caused them.
// OnInstantiate goes only to the behaviours of the object the network created.
class RelayCallbacks {
public:
    virtual ~RelayCallbacks() = default;

    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    // The first full room list after joining the lobby, then each change; both carry the whole list.
    virtual void OnReceivedRoomListUpdate() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnRelayRandomJoinFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    // The server closed the room (it failed); `notice` says so in words for the player. OnLeftRoom
    // follows.
    virtual void OnRoomClosed(const std::string& /*notice*/) {}
    virtual void OnPlayerEnteredRoom(RelayPlayer& /*player*/) {}
    virtual void OnPlayerLeftRoom(RelayPlayer& /*player*/) {}
    virtual void OnMasterClientSwitched(RelayPlayer& /*newMaster*/) {}
    virtual void OnPlayerPropertiesUpdate(RelayPlayer& /*player*/, const Table& /*changed*/) {}
    virtual void OnRoomPropertiesUpdate(const Table& /*changed*/) {}
    virtual void OnEvent(const RelayEventData& /*event*/) {}
    virtual void OnInstantiate(const RelayMessageInfo& /*info*/) {}
    virtual void OnFailedToConnect(DisconnectCause /*cause*/) {}
    virtual void OnConnectionLost(DisconnectCause /*cause*/) {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    // The server's answer to RelayNetwork::StaffLogin: on success `role` is the tag it wrote into the
    // local player's "UserRole" property; a refused, throttled or unsendable login is `accepted` false.
    virtual void OnStaffLogin(bool /*accepted*/, const std::string& /*role*/) {}
    // A line of a lobby chat channel this client joined; `sender` is the writer's user id.
    virtual void OnChatMessage(const std::string& /*channel*/, const std::string& /*sender*/,
                               const std::string& /*text*/) {}
};

}  // namespace sky
