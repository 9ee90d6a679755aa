#pragma once

#include <string>

#include "core/GameEnums.h"
#include "platform/engine/Color.h"

namespace sky {
class RelayPlayer;
class RelayRoom;
}  // namespace sky

// Reads and writes of the game's player and room properties. A missing player, room or key reads as
// the default each operation names; every write is a one-key table for that player.
class PlayerProperties {
public:
    static void PostScore(sky::RelayPlayer* player, int ScoreToAdd);
    static int GetPlayerScore(const sky::RelayPlayer* player);
    static int GetKills(const sky::RelayPlayer* player);
    static int GetDeaths(const sky::RelayPlayer* player);
    static void PostKill(sky::RelayPlayer* player, int kills);
    static void PostDeaths(sky::RelayPlayer* player, int deaths);
    static int GetRoomScore(const sky::RelayRoom* room, Team team);
    static Team GetPlayerTeam(const sky::RelayPlayer* player);
    static std::string GetTeamName(Team t);
    static sky::Color GetTeamColor(Team t);
    static void SavePlayerClass(PlayerClass pc);
    static PlayerClass GetSavePlayerClass(PlayerClass pc);
    static std::string NickNameAndRole(const sky::RelayPlayer* player);
};
