/*
 * Prepares the match when the component wakes inside a room, then follows its scores. Awake
 * registers for updates, resets the scores and player counters, and reads the room's options and
 * the device settings. Later room property changes refresh the local team scores and test the kill
 * limit, which ends the round through the links. In free-for-all the leader's name and score come
 * from the links instead of the team scores.
 */
#include "core/zk_RoomSettings.h"

#include <fmt/format.h>

#include "core/DeviceSettings.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"

void zk_RoomSettings::Awake() {
    if (!sky::RelayNetwork::IsConnected() || !sky::RelayNetwork::InRoom()) {
        return;
    }
    // Awake sets this only inside a room, and OnEnable relies on it: without it, a component that
    // was disabled would not register again.
    m_inMatch = true;
    zk_PulseBehaviour::Awake();
    // Data assigned beforehand is kept; the shared instance only fills the gap.
    if (GameData == nullptr) {
        GameData = zk_GameData::Instance();
    }
    ResetRoom();
    GetRoomInfo();
}

void zk_RoomSettings::OnEnable() {
    // Outside a room the component stays out of the dispatcher.
    if (m_inMatch) {
        zk_PulseBehaviour::OnEnable();
    }
}

void zk_RoomSettings::ResetRoom() {
    // The room's scores are shared, so the master client alone zeroes them, while each client
    // resets its own player's properties below.
    if (sky::RelayNetwork::IsMasterClient()) {
        if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
            room->SetCustomProperties({{PropertiesKeys::Team1Score, 0}});
            room->SetCustomProperties({{PropertiesKeys::Team2Score, 0}});
        }
    }
    sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    local->SetCustomProperties({{PropertiesKeys::TeamKey, ToText(Team::None)}});
    local->SetCustomProperties({{PropertiesKeys::KillsKey, 0}});
    local->SetCustomProperties({{PropertiesKeys::DeathsKey, 0}});
    local->SetCustomProperties({{PropertiesKeys::ScoreKey, 0}});
    // "UserRole" is the server's to write, after a staff login it checked.
}

void zk_RoomSettings::GetRoomInfo() {
    const GameMode mode = GetGameMode();
    m_GameMode = mode;
    const bool ctf = mode == GameMode::CTF;
    const bool ffa = mode == GameMode::FFA;
    for (const auto& object : CTFObjects) {
        if (object) {
            object->SetActive(ctf);
        }
    }
    if (FFAScoreboard) {
        FFAScoreboard->SetActive(ffa);
    }
    if (TwoTeamsScoreboard) {
        TwoTeamsScoreboard->SetActive(!ffa);
    }

    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    // Copies the value out; with no room or no such key it yields an empty Value, so the
    // conversions below never touch a null pointer.
    auto read = [room](const std::string& key) -> sky::Value {
        const sky::Value* value = room != nullptr ? room->Property(key) : nullptr;
        return value != nullptr ? *value : sky::Value{};
    };
    roundStyle = static_cast<RoundStyle>(read(PropertiesKeys::RoomRoundKey).AsInt());
    autoTeamSelection = read(PropertiesKeys::TeamSelectionKey).AsBool();
    MaxKills = read(PropertiesKeys::RoomMaxKills).AsInt();
    if (links.SetRoundStyle) {
        links.SetRoundStyle(roundStyle);
    }
    if (links.SetAutoTeamSelection) {
        links.SetAutoTeamSelection(autoTeamSelection);
    }

    qualityLevel = sky::Store::GetInt(PropertiesKeys::Quality, 3);
    masterVolume = sky::Store::GetFloat(PropertiesKeys::Volume, 1.0f);
    const int aniso = sky::Store::GetInt(PropertiesKeys::Aniso, 2);
    // Keeps the mode for readers, while the engine gets the same stored number through ApplyAniso
    // below.
    anisotropicFiltering = DeviceSettings::AnisoMode(aniso);
    DeviceSettings::ApplyQuality(qualityLevel);
    DeviceSettings::ApplyVolume(masterVolume);
    DeviceSettings::ApplyAniso(aniso);
}

void zk_RoomSettings::OnRoomPropertiesUpdate(const sky::Table& changed) {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    if (changed.Contains(PropertiesKeys::Team1Score)) {
        Team_1_Score = PlayerProperties::GetRoomScore(room, Team::Delta);
    } else if (changed.Contains(PropertiesKeys::Team2Score)) {
        Team_2_Score = PlayerProperties::GetRoomScore(room, Team::Recon);
    }
    if (links.ShowTeamScores) {
        links.ShowTeamScores(Team_1_Score, Team_2_Score);
    }
    CheckKillLimit();
}

void zk_RoomSettings::CheckKillLimit() {
    // A limit of 0 or less means the round has no kill limit.
    if (MaxKills < 1) {
        return;
    }
    bool reached = false;
    if (m_GameMode == GameMode::FFA) {
        // Without the score hook the limit counts as not reached.
        reached = links.BestPlayerScore && links.BestPlayerScore() >= MaxKills;
    } else {
        // One team is enough: with MaxKills 50, a score of 50 to 32 ends the round, 49 to 49 does
        // not.
        reached = Team_1_Score >= MaxKills || Team_2_Score >= MaxKills;
    }
    if (reached && links.FinishRound) {
        links.FinishRound();
    }
}

void zk_RoomSettings::OnUpdate() {
    if (m_GameMode != GameMode::FFA || !links.ShowFFAScore) {
        return;
    }
    // The name is passed as an argument and not as part of the pattern, so braces in a nickname
    // are printed as they are.
    links.ShowFFAScore(fmt::format(fmt::runtime(zk_GameTexts::PlayerStart), BestPlayerName()));
}

std::string zk_RoomSettings::BestPlayerName() const {
    return links.BestPlayerName ? links.BestPlayerName() : std::string();
}

std::string zk_RoomSettings::GetWinnerName() const {
    if (m_GameMode == GameMode::FFA) {
        return BestPlayerName();
    }
    // GameData is still null if Awake returned early, so the shared instance is asked; the literal
    // names below cover the case where that is null too.
    const zk_GameData* data = GameData != nullptr ? GameData : zk_GameData::Instance();
    if (Team_1_Score > Team_2_Score) {
        return data != nullptr ? data->Team1Name : "Delta";
    }
    if (Team_2_Score > Team_1_Score) {
        return data != nullptr ? data->Team2Name : "Recon";
    }
    // Equal scores, 0 to 0 included, reach this line.
    return std::string(zk_GameTexts::NoOneWonName);
}
