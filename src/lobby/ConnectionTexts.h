#pragma once

#include "platform/relay/RelayTypes.h"

// What the menu tells the player about the connection, in words rather than the client's enum names.
namespace ConnectionTexts {

// The connection state for the status line, in upper case ("IN THE LOBBY").
const char* StateText(sky::ClientState state);

// Why a connection failed or ended, as one sentence ("The server stopped answering.").
const char* CauseText(sky::DisconnectCause cause);

// Headlines of the connecting window and of the notice shown after a match lost its server.
inline constexpr const char* kConnecting = "CONNECTING...";
inline constexpr const char* kConnectFailed = "COULD NOT CONNECT";
inline constexpr const char* kConnectionLost = "CONNECTION LOST";

}  // namespace ConnectionTexts
