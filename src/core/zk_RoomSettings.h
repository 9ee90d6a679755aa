#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/QualitySettings.h"

namespace sky {
class GameObject;
}
class zk_GameData;

// Applies the room's options in the match scene (game mode, round style, automatic teams, kill
// limit, device settings, which it applies to the engine) and keeps local copies of the two team
// scores.
//
// The room menu, the round clock and the match HUD on the same scene connect through `links`, so
// this component needs none of their types: each hook may stay empty when its part is absent (an
// empty HUD hook means "no HUD").
class zk_RoomSettings : public zk_PulseBehaviour {
public:
    struct Links {
        // Round clock.
        std::function<void(RoundStyle)> SetRoundStyle;
        std::function<void()> FinishRound;
        // Room menu.
        std::function<void(bool)> SetAutoTeamSelection;
        std::function<std::string()> BestPlayerName;
        std::function<int()> BestPlayerScore;
        // Match HUD.
        std::function<void(int team1, int team2)> ShowTeamScores;
        std::function<void(const std::string&)> ShowFFAScore;
    };

    std::string TypeName() const override { return "zk_RoomSettings"; }

    std::vector<sky::Ref<sky::GameObject>> CTFObjects;
    sky::Ref<sky::GameObject> TwoTeamsScoreboard;
    sky::Ref<sky::GameObject> FFAScoreboard;
    int Team_1_Score = 0;
    int Team_2_Score = 0;
    GameMode m_GameMode = GameMode::FFA;
    int MaxKills = 0;
    zk_GameData* GameData = nullptr;
    Links links;

    // What GetRoomInfo applied, for the parts that read it back.
    RoundStyle roundStyle = RoundStyle::Rounds;
    bool autoTeamSelection = false;
    int qualityLevel = 3;
    float masterVolume = 1.0f;
    sky::AnisotropicFiltering anisotropicFiltering = sky::AnisotropicFiltering::ForceEnable;

    void Awake() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnRoomPropertiesUpdate(const sky::Table& changed) override;

    void ResetRoom();
    void GetRoomInfo();
    std::string GetWinnerName() const;

private:
    std::string BestPlayerName() const;
    void CheckKillLimit();

    bool m_inMatch = false;
};
