#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayTypes.h"
#include "platform/wire/Messages.h"

namespace sky {

class App;

// An object the room tells this client to create, or one this client creates.
struct RelayInstantiation {
    // 0: a room object, the master client's.
    int ownerActorNr = 0;
    std::string templateName;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int group = 0;
    ValueList data;
    // One id per view of the template, in the order the built object lists them.
    std::vector<int> viewIds;
    double timestamp = 0.0;
    int creatorActorNr = 0;
};

// What a connection hands its client: steps queued for the App's thread, which apply what the server
// said through the handlers below. Only connections see this side of the client; the game sees its
// public API.
class RelayInbox {
public:
    virtual App& app() const = 0;
    virtual void Enqueue(std::function<void()> step) = 0;

    virtual void HandleConnected(const std::string& userId) = 0;
    virtual void HandleDisconnected(DisconnectCause cause) = 0;
    virtual void HandleJoinedLobby() = 0;
    virtual void HandleRoomList(std::vector<RoomInfo> rooms, bool fullList) = 0;
    virtual void HandleCounts(int rooms, int players, int playersInRooms, int playersOnMaster) = 0;
    virtual void HandleJoinedRoom(const wire::RoomJoined& room) = 0;
    virtual void HandleOperationFailed(wire::MessageType operation, ErrorCode code,
                                       const std::string& message) = 0;
    virtual void HandleLeftRoom() = 0;
    // The server closed the player's room for a reason of its own; HandleLeftRoom follows.
    virtual void HandleRoomClosed(const std::string& notice) = 0;
    virtual void HandlePlayerEntered(const PlayerInfo& info) = 0;
    virtual void HandlePlayerLeft(int actorNumber) = 0;
    virtual void HandleMasterClientSwitched(int actorNumber) = 0;
    // The server writes the local player's role tag; every other key of our own table is ours.
    virtual void HandlePlayerProperties(int actorNumber, const Table& changes) = 0;
    virtual void HandleRoomProperties(int sender, const Table& changes, std::optional<bool> open,
                                      std::optional<bool> visible) = 0;
    virtual void HandleEvent(int sender, std::uint8_t code, const Value& content) = 0;
    // `sequence`: the room numbers each view's calls and stream updates in the order it relays them,
    // so a stream update that arrives after a later call or update of its view is known to be stale.
    // 0: unnumbered.
    virtual void HandleRpc(int sender, int viewId, std::uint32_t sequence, const std::string& method,
                           const ValueList& args, double timestamp) = 0;
    virtual void HandleStream(int sender, int viewId, std::uint32_t sequence, ValueList values,
                              double timestamp) = 0;
    virtual void HandleInstantiate(RelayInstantiation creation) = 0;
    virtual void HandleDestroy(int viewId) = 0;
    virtual void HandleTime(double serverTime, int roundTripMs) = 0;
    virtual void HandleChatLine(const std::string& channel, const std::string& sender,
                                const std::string& text) = 0;
    virtual void HandleStaffLogin(bool ok, const std::string& role) = 0;

protected:
    ~RelayInbox() = default;
};

// The client's link to a room server. Requests go out through it; what the server sends comes back
// as steps queued on the inbox when the App polls it, never from the network thread directly.
class RelayConnection {
public:
    struct Identity {
        std::string applicationId;
        std::string gameVersion;
        std::string userId;
        std::string nickName;
    };

    virtual ~RelayConnection() = default;

    virtual void Open(RelayInbox& inbox, const Identity& identity) = 0;
    // Moves what arrived into the inbox's queue; called on the App's thread.
    virtual void Poll(RelayInbox& inbox) = 0;
    // Hands what was sent this frame to the network.
    virtual void Flush() {}
    virtual void Close() = 0;
    // The link's own round trip in milliseconds, as the transport measures it apart from the App's
    // frames; -1 when the connection has none (the time replies then stand for it).
    virtual int linkRoundTripMs() const { return -1; }

    virtual void JoinLobby() = 0;
    virtual void LeaveLobby() = 0;
    virtual void CreateRoom(const std::string& name, const RoomOptions& options,
                            const Table& playerProperties) = 0;
    virtual void JoinRoom(const std::string& name, const std::string& password,
                          const Table& playerProperties) = 0;
    virtual void JoinRandomRoom(const Table& expected, int maxPlayers, const Table& playerProperties) = 0;
    virtual void LeaveRoom() = 0;
    virtual void SetNickName(const std::string& name) = 0;
    virtual void SetPlayerProperties(int actorNumber, const Table& changes) = 0;
    virtual void SetRoomProperties(const Table& changes, std::optional<bool> open,
                                   std::optional<bool> visible) = 0;
    virtual void SetMasterClient(int actorNumber) = 0;
    virtual void RaiseEvent(std::uint8_t code, const Value& content, const RaiseEventOptions& options,
                            bool reliable) = 0;
    // targetActor is used with RpcTarget::Player; afterStream is the owner's last stream update of the
    // view (0 from anyone else), see wire::SendRpc.
    virtual void Rpc(int viewId, const std::string& method, RpcTarget target, int targetActor,
                     std::uint32_t afterStream, const ValueList& args) = 0;
    // `sequence`: the owner's count of its updates of this view.
    // `where`: a spatial view's position in centimetres from the map's origin (empty: not spatial).
    virtual void Stream(int viewId, std::uint32_t sequence, const ValueList& values,
                        const std::vector<std::int32_t>& where) = 0;
    virtual void Instantiate(const RelayInstantiation& creation, bool cached) = 0;
    virtual void Destroy(int viewId) = 0;
    virtual void StaffLogin(const std::string& /*user*/, const std::string& /*password*/) {}
    virtual void ChatJoin(const std::string& /*channel*/) {}
    virtual void ChatLeave(const std::string& /*channel*/) {}
    virtual void ChatSend(const std::string& /*channel*/, const std::string& /*text*/) {}
};

}  // namespace sky
