#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wire/Messages.h"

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

// The client speaks the wire's vocabulary: one boxed value and table, one set of call targets,
// receiver groups, event caching modes, error codes and room and player records.
using wire::ErrorCode;
using wire::EventCaching;
using wire::PlayerInfo;
using wire::PlayerRef;
using wire::ReceiverGroup;
using wire::RoomInfo;
using wire::RoomOptions;
using wire::RpcTarget;
using wire::Table;
using wire::Value;
using wire::ValueList;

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
    Value content;
    // 0 when the room itself sent it.
    int sender = 0;
};

}  // namespace sky
