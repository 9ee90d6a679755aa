/*
 * Turns client states and disconnect causes into text spelled like their enumerators. Both
 * functions return string literals, so callers may keep the pointers and must not free them.
 */
#include "platform/relay/RelayTypes.h"

namespace sky {

const char* ClientStateName(ClientState state) {
    // The switch has no default label, which lets a compiler with switch warnings enabled report
    // an enumerator that was added without a name here.
    switch (state) {
        case ClientState::PeerCreated:
            return "PeerCreated";
        case ClientState::ConnectingToMasterServer:
            return "ConnectingToMasterServer";
        case ClientState::Authenticating:
            return "Authenticating";
        case ClientState::ConnectedToMasterServer:
            return "ConnectedToMasterServer";
        case ClientState::JoiningLobby:
            return "JoiningLobby";
        case ClientState::JoinedLobby:
            return "JoinedLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::Joined:
            return "Joined";
        case ClientState::Leaving:
            return "Leaving";
        case ClientState::Disconnecting:
            return "Disconnecting";
        case ClientState::Disconnected:
            return "Disconnected";
    }
    // Reached only by a value outside the enumerators above, such as one cast from an integer, so
    // callers get printable text and not null.
    return "Unknown";
}

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        // The absence of a cause has a name too, so it can be told apart from the "Unknown" given
        // for an unlisted value.
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::DisconnectByClientLogic:
            return "DisconnectByClientLogic";
        case DisconnectCause::ExceptionOnConnect:
            return "ExceptionOnConnect";
        case DisconnectCause::ClientTimeout:
            return "ClientTimeout";
        case DisconnectCause::ServerTimeout:
            return "ServerTimeout";
        case DisconnectCause::DisconnectByServerLogic:
            return "DisconnectByServerLogic";
        case DisconnectCause::InvalidAuthentication:
            return "InvalidAuthentication";
        case DisconnectCause::ProtocolMismatch:
            return "ProtocolMismatch";
        case DisconnectCause::InvalidGameVersion:
            return "InvalidGameVersion";
        case DisconnectCause::InvalidRegion:
            return "InvalidRegion";
        case DisconnectCause::MaxCcuReached:
            return "MaxCcuReached";
    }
    // The same fallback as in ClientStateName; a new cause needs its own case above to avoid
    // ending up here.
    return "Unknown";
}

}  // namespace sky
