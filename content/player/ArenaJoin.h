#pragma once

#include <string>

#include "core/GameEnums.h"
#include "core/zk_RelayHelper.h"

namespace content {

// Takes a device of the arena straight into play: connects with the settings, joins the arena's room
// (creating it when nobody has yet) and has the game manager spawn the player in Team. A device that
// is in a room already spawns at once.
class ArenaJoin final : public zk_RelayHelper {
public:
    std::string RoomName = "arena";
    Team SpawnTeam = Team::All;
    // Seconds before the first spawn (the others' scenes settle first).
    float SpawnDelay = 0.5f;

    void Start() override;
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinRoomFailed(sky::ErrorCode code, const std::string& message) override;
    void OnJoinedRoom() override;

    std::string TypeName() const override { return "ArenaJoin"; }

private:
    sky::Routine SpawnSoon();
    bool m_spawned = false;
};

}  // namespace content
