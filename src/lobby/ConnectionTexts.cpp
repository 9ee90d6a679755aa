/*
 * Translates the relay client's state and disconnect cause into fixed English texts, one switch
 * for each. Both functions return string literals, so the pointers stay valid for the whole run
 * and callers must not free them. Neither switch has a default label, which lets a compiler that
 * checks enum switches warn when an enumerator is added but not handled.
 */
#include "lobby/ConnectionTexts.h"

namespace ConnectionTexts {

// Disconnected leaves the switch for the final return, which also catches a value outside the
// listed ones, so the result is never null. PeerCreated has a text of its own, which tells a
// client that has not connected yet from one that is disconnected.
const char* StateText(const sky::ClientState state) {
    switch (state) {
        case sky::ClientState::PeerCreated:
            return "NOT CONNECTED";
        case sky::ClientState::ConnectingToMasterServer:
            return "CONNECTING";
        case sky::ClientState::Authenticating:
            return "SIGNING IN";
        case sky::ClientState::ConnectedToMasterServer:
            return "CONNECTED";
        case sky::ClientState::JoiningLobby:
            return "JOINING THE LOBBY";
        case sky::ClientState::JoinedLobby:
            return "IN THE LOBBY";
        case sky::ClientState::Joining:
            return "JOINING A ROOM";
        case sky::ClientState::Joined:
            return "IN A ROOM";
        case sky::ClientState::Leaving:
            return "LEAVING THE ROOM";
        case sky::ClientState::Disconnecting:
            return "DISCONNECTING";
        case sky::ClientState::Disconnected:
            break;
    }
    return "DISCONNECTED";
}

// None shares the neutral last sentence with any value not listed, so a caller can show the result
// without testing the cause first. The two timeouts read differently: ClientTimeout speaks of the
// connection, ServerTimeout of the server.
const char* CauseText(const sky::DisconnectCause cause) {
    switch (cause) {
        case sky::DisconnectCause::DisconnectByClientLogic:
            return "The game closed the connection.";
        case sky::DisconnectCause::ExceptionOnConnect:
            return "The server could not be reached.";
        case sky::DisconnectCause::ClientTimeout:
            return "The connection timed out.";
        case sky::DisconnectCause::ServerTimeout:
            return "The server stopped answering.";
        case sky::DisconnectCause::DisconnectByServerLogic:
            return "The server closed the connection.";
        case sky::DisconnectCause::InvalidAuthentication:
            return "The server does not serve this game's application id.";
        case sky::DisconnectCause::ProtocolMismatch:
            return "The server speaks another protocol version: update the game or the server.";
        case sky::DisconnectCause::InvalidGameVersion:
            return "The server does not accept this game version.";
        case sky::DisconnectCause::InvalidRegion:
            return "The settings name no server for this region.";
        case sky::DisconnectCause::MaxCcuReached:
            return "The server is full. Try again later.";
        case sky::DisconnectCause::None:
            break;
    }
    return "The connection ended.";
}

}  // namespace ConnectionTexts
