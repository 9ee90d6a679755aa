#pragma once

#include <functional>
#include <string>

#include "core/GameEnums.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
class Image;
class RelayPlayer;
class Text;
}  // namespace sky

// One row of the scoreboard: a player's name with its role, kills, deaths and score, and on the master
// client a kick button for every other player. The row keeps the player by actor number, so a player
// who has left is found gone rather than read through a stale pointer.
class zk_PlayerScoreboardUI : public sky::Behaviour {
public:
    std::string TypeName() const override { return "zk_PlayerScoreboardUI"; }

    sky::Ref<sky::Text> NameText;
    sky::Ref<sky::Text> KillsText;
    sky::Ref<sky::Text> DeathsText;
    sky::Ref<sky::Text> ScoreText;
    sky::Ref<sky::GameObject> KickButton;
    sky::Ref<sky::Image> BackgroundImage;
    bool isInitializated = false;
    Team InitTeam = Team::None;
    // In a board by teams the name takes its team's colour.
    bool TeamTint = false;
    // Told when the row takes itself off the board.
    std::function<void(zk_PlayerScoreboardUI&)> OnRemoved;

    zk_PlayerScoreboardUI();

    // The row's object name for a player: nickname followed by the actor number.
    static std::string RowName(const sky::RelayPlayer& player);

    void Init(const sky::RelayPlayer& player);
    void Refresh();
    void Kick();
    void OnEnable() override;

    int actorNumber() const { return m_actor; }
    // The row's player, when still in the room.
    sky::RelayPlayer* cachePlayer() const;

private:
    void Write(const sky::RelayPlayer& player);
    void Remove();

    int m_actor = -1;
};
