#pragma once

namespace sky {
class App;
}

namespace content {

// The lobby's templates: "RoomInfo" (one room-list entry), "RelayGame" (the kick handler) and
// "AdNetController" (the ad controller).
void RegisterLobbyTemplates(sky::App& app);

}  // namespace content
