#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/relay/RelayTypes.h"
#include "platform/relay/RelayValue.h"

namespace sky {

class RelayClient;
struct RelayInstantiation;

// The client's link to a room server. Requests go out through it; what the server sends comes back
// as steps queued on the client (RelayClient::Enqueue) when the App polls it, never from the network
// thread directly.
class RelayConnection {
public:
    struct Identity {
        std::string applicationId;
        std::string gameVersion;
        std::string userId;
        std::string nickName;
    };

    virtual ~RelayConnection() = default;

    virtual void Open(RelayClient& client, const Identity& identity) = 0;
    // Moves what arrived into the client's queue; called on the App's thread.
    virtual void Poll(RelayClient& client) = 0;
    // Hands what was sent this frame to the network.
    virtual void Flush() {}
    virtual void Close() = 0;

    virtual void JoinLobby() = 0;
    virtual void LeaveLobby() = 0;
    virtual void CreateRoom(const std::string& name, const RoomOptions& options,
                            const RelayTable& playerProperties) = 0;
    virtual void JoinRoom(const std::string& name, const std::string& password,
                          const RelayTable& playerProperties) = 0;
    virtual void JoinRandomRoom(const RelayTable& expected, int maxPlayers,
                                const RelayTable& playerProperties) = 0;
    virtual void LeaveRoom() = 0;
    virtual void SetNickName(const std::string& name) = 0;
    virtual void SetPlayerProperties(int actorNumber, const RelayTable& changes) = 0;
    virtual void SetRoomProperties(const RelayTable& changes, std::optional<bool> open,
                                   std::optional<bool> visible) = 0;
    virtual void SetMasterClient(int actorNumber) = 0;
    virtual void RaiseEvent(std::uint8_t code, const RelayValue& content, const RaiseEventOptions& options,
                            bool reliable) = 0;
    // targetActor is used with no RpcTarget (a call to one player).
    virtual void Rpc(int viewId, const std::string& method, std::optional<RpcTarget> target, int targetActor,
                     const std::vector<RelayValue>& args) = 0;
    virtual void Stream(int viewId, const std::vector<RelayValue>& values) = 0;
    virtual void Instantiate(const RelayInstantiation& creation, bool cached) = 0;
    virtual void Destroy(int viewId) = 0;
    virtual void StaffLogin(const std::string& /*user*/, const std::string& /*password*/) {}
    virtual void ChatJoin(const std::string& /*channel*/) {}
    virtual void ChatLeave(const std::string& /*channel*/) {}
    virtual void ChatSend(const std::string& /*channel*/, const std::string& /*text*/) {}
};

}  // namespace sky
