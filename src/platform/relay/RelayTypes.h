#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/relay/RelayValue.h"

namespace sky {

class RelayPlayer;
class RelayView;

// The client's detailed state; its name (ClientStateName) is what status lines show.
enum class ClientState {
    PeerCreated,
    ConnectingToMasterServer,
    Authenticating,
    ConnectedToMasterServer,
    JoiningLobby,
    JoinedLobby,
    Joining,
    Joined,
    Leaving,
    Disconnecting,
    Disconnected,
};
const char* ClientStateName(ClientState state);

enum class DisconnectCause {
    None,
    DisconnectByClientLogic,
    ExceptionOnConnect,
    ClientTimeout,
    ServerTimeout,
    DisconnectByServerLogic,
    InvalidAuthentication,
    ProtocolMismatch,
    InvalidGameVersion,
    InvalidRegion,
    MaxCcuReached,
};
const char* DisconnectCauseName(DisconnectCause cause);

// Who runs a remote call. The buffered targets are kept by the room and replayed, in send order, to
// every player who joins later. AllViaServer runs on every client, the sender included, in the
// server's order.
enum class RpcTarget { All, Others, MasterClient, AllBuffered, OthersBuffered, AllViaServer };
const char* RpcTargetName(RpcTarget target);

enum class ReceiverGroup { Others, All, MasterClient };
enum class EventCaching { DoNotCache, AddToRoomCache };

// Error codes of failed room operations.
namespace RelayError {
inline constexpr int RoomNameTaken = 32766;
inline constexpr int RoomFull = 32765;
inline constexpr int RoomClosed = 32764;
inline constexpr int RoomNotFound = 32758;
inline constexpr int NoMatchFound = 32760;
inline constexpr int WrongPassword = 32750;
inline constexpr int NotAllowed = -2;
}  // namespace RelayError

struct RoomOptions {
    // 0: no limit.
    int maxPlayers = 0;
    bool isVisible = true;
    bool isOpen = true;
    RelayTable customRoomProperties;
    // The keys of customRoomProperties that the room list shows, in this order.
    std::vector<std::string> customRoomPropertiesForLobby;
    // A player's network objects and buffered calls go when the player leaves.
    bool cleanupCacheOnLeave = true;
    // Members see each other's user ids.
    bool publishUserId = false;
    // Empty: a public room. Never published; the server checks it on a join by name.
    std::string password;
};

// One entry of the lobby's room list.
struct RelayRoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    // The room has a password (the password itself is never listed).
    bool isPrivate = false;
    // The lobby-published room properties.
    RelayTable customProperties;
    bool removedFromList = false;
};

struct RaiseEventOptions {
    ReceiverGroup receivers = ReceiverGroup::Others;
    // When not empty, only these actors receive the event.
    std::vector<int> targetActors;
    EventCaching caching = EventCaching::DoNotCache;
};

struct SendOptions {
    bool reliable = true;
};

// Who sent a remote call, stream update or instantiation, and when (network clock).
struct RelayMessageInfo {
    // Null for the room itself and in offline mode.
    RelayPlayer* sender = nullptr;
    double timestamp = 0.0;
    RelayView* view = nullptr;
};

struct RelayEventData {
    std::uint8_t code = 0;
    RelayValue content;
    // 0 when the room itself sent it.
    int sender = 0;
};

}  // namespace sky
