/*
 * Keeps a player's score, kills and deaths as integer properties on the relay player, and reads
 * team scores from the room. The counters share two helpers: one turns a missing player or key
 * into 0, the other reads through it, adds the amount and writes the sum back. Team names and
 * colours come from the loaded game data, with built-in values when that data is null. The saved
 * class goes to the persistent store instead of a relay player.
 */
#include "core/PlayerProperties.h"

#include "core/PropertiesKeys.h"
#include "core/StoreKeys.h"
#include "core/zk_GameData.h"
#include "platform/engine/Store.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"

namespace {

// A counter needs no setup: an absent key reads as 0, so a first PostKill of 1 writes 1.
int IntProperty(const sky::RelayPlayer* player, const std::string& key) {
    if (player == nullptr) {
        return 0;
    }
    const sky::Value* value = player->Property(key);
    return value != nullptr ? value->AsInt() : 0;
}

void AddToProperty(sky::RelayPlayer* player, const std::string& key, int amount) {
    if (player == nullptr) {
        return;
    }
    // The property receives the new total, not the increment: with 4 kills stored, an amount of 1
    // writes 5. Nothing clamps the sum, so a negative amount subtracts.
    player->SetCustomProperties({{key, IntProperty(player, key) + amount}});
}

}  // namespace

void PlayerProperties::PostScore(sky::RelayPlayer* player, int ScoreToAdd) {
    AddToProperty(player, PropertiesKeys::ScoreKey, ScoreToAdd);
}

int PlayerProperties::GetPlayerScore(const sky::RelayPlayer* player) {
    return IntProperty(player, PropertiesKeys::ScoreKey);
}

int PlayerProperties::GetKills(const sky::RelayPlayer* player) {
    return IntProperty(player, PropertiesKeys::KillsKey);
}

int PlayerProperties::GetDeaths(const sky::RelayPlayer* player) {
    return IntProperty(player, PropertiesKeys::DeathsKey);
}

void PlayerProperties::PostKill(sky::RelayPlayer* player, int kills) {
    AddToProperty(player, PropertiesKeys::KillsKey, kills);
}

void PlayerProperties::PostDeaths(sky::RelayPlayer* player, int deaths) {
    AddToProperty(player, PropertiesKeys::DeathsKey, deaths);
}

int PlayerProperties::GetRoomScore(const sky::RelayRoom* room, Team team) {
    if (room == nullptr) {
        return 0;
    }
    // Only the two playing sides have a score key; None and All leave the pointer null and score
    // 0.
    const std::string* key = team == Team::Delta   ? &PropertiesKeys::Team1Score
                             : team == Team::Recon ? &PropertiesKeys::Team2Score
                                                   : nullptr;
    if (key == nullptr) {
        return 0;
    }
    const sky::Value* value = room->Property(*key);
    return value != nullptr ? value->AsInt() : 0;
}

Team PlayerProperties::GetPlayerTeam(const sky::RelayPlayer* player) {
    if (player == nullptr) {
        return Team::None;
    }
    const sky::Value* value = player->Property(PropertiesKeys::TeamKey);
    if (value == nullptr) {
        return Team::None;
    }
    // The text must match a Team value name exactly; "recon" or an unknown word ends as None.
    const std::string text = value->AsString();
    if (text == "Recon") {
        return Team::Recon;
    }
    if (text == "Delta") {
        return Team::Delta;
    }
    if (text == "All") {
        return Team::All;
    }
    return Team::None;
}

std::string PlayerProperties::GetTeamName(Team t) {
    const zk_GameData* data = zk_GameData::Instance();
    if (t == Team::Recon) {
        return data != nullptr ? data->Team2Name : "Recon";
    }
    if (t == Team::Delta) {
        return data != nullptr ? data->Team1Name : "Delta";
    }
    // None and All share this label, whether or not the data loaded.
    return "Global";
}

sky::Color PlayerProperties::GetTeamColor(Team t) {
    const zk_GameData* data = zk_GameData::Instance();
    if (t == Team::Recon) {
        return data != nullptr ? data->Team2Color : sky::Color::Green();
    }
    if (t == Team::Delta) {
        return data != nullptr ? data->Team1Color : sky::Color::Blue();
    }
    return sky::Color::White();
}

void PlayerProperties::SavePlayerClass(PlayerClass pc) {
    sky::Store::SetInt(StoreKeys::PlayerClassKey(), static_cast<int>(pc));
}

PlayerClass PlayerProperties::GetSavePlayerClass(PlayerClass /*pc*/) {
    // The stored number goes through the range check: 2 gives Support, while 0 or 7 gives Assault.
    return StoreKeys::PlayerClassFromStored(sky::Store::GetInt(StoreKeys::PlayerClassKey(), 0));
}

std::string PlayerProperties::NickNameAndRole(const sky::RelayPlayer* player) {
    if (player == nullptr) {
        return {};
    }
    const sky::Value* role = player->Property(PropertiesKeys::UserRole);
    if (role == nullptr) {
        return player->nickName();
    }
    // No separator is added, so any space before the role must be part of the property's text.
    return player->nickName() + role->AsString();
}
