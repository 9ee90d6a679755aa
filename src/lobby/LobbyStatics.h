#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/relay/RelayTypes.h"

// The lobby's static fields, one set per App: they outlive the lobby's scene.
struct LobbyStatics {
    // Play mode: 0 battle royale, 1 training. The scene router reads it.
    int modojogo = 0;
    // How the lobby reaches the networking service: a region (empty: the settings' default) and the game
    // version. Unset, it connects through the settings' endpoints; a test or a tool may route it elsewhere.
    std::function<bool(const std::string& region, const std::string& gameVersion)> connect;
    // Set by a match that lost its server on the way back to the menu, which shows it once.
    std::optional<sky::DisconnectCause> lostInMatch;
};

// The current App's lobby statics.
LobbyStatics& Lobby();
