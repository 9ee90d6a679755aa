/*
 * Fills one scoreboard row from a relay player and keeps it current. Init binds the row to an
 * actor number and to the team held at that moment, settles the kick button and writes the labels.
 * Refresh looks the player up again by that number and either rewrites the labels or takes the row
 * away, so Init has to run before it. Kick hands the same looked-up player to the game object that
 * does the kicking.
 */
#include "hud/zk_PlayerScoreboardUI.h"

#include "core/PlayerProperties.h"
#include "core/zk_GameData.h"
#include "core/zk_RelayGame.h"
#include "hud/PlainText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"

zk_PlayerScoreboardUI::zk_PlayerScoreboardUI() {
    RegisterOperation("Kick", &zk_PlayerScoreboardUI::Kick);
}

std::string zk_PlayerScoreboardUI::RowName(const sky::RelayPlayer& player) {
    return player.nickName() + std::to_string(player.actorNumber());
}

sky::RelayPlayer* zk_PlayerScoreboardUI::cachePlayer() const {
    for (sky::RelayPlayer* player : sky::RelayNetwork::PlayerList()) {
        if (player->actorNumber() == m_actor) {
            return player;
        }
    }
    return nullptr;
}

void zk_PlayerScoreboardUI::Init(const sky::RelayPlayer& player) {
    gameObject().SetName(RowName(player));
    m_actor = player.actorNumber();
    // Fixed at binding: when the player later changes team, Refresh removes this row instead of
    // moving it.
    InitTeam = PlayerProperties::GetPlayerTeam(&player);
    if (player.isLocal() && BackgroundImage) {
        sky::Color color = BackgroundImage->color();
        color.a = 0.35f;
        BackgroundImage->SetColor(color);
    }
    const zk_GameData* data = zk_GameData::Instance();
    // Refresh does not work this out again, so Kick tests the master client once more when it
    // runs.
    const bool canKick = sky::RelayNetwork::IsMasterClient() && !player.isLocal() && data != nullptr &&
                         data->MasterCanKickPlayers;
    if (KickButton) {
        KickButton->SetActive(canKick);
    }
    Write(player);
    isInitializated = true;
}

void zk_PlayerScoreboardUI::Write(const sky::RelayPlayer& player) {
    const auto set = [](const sky::Ref<sky::Text>& label, std::string text) {
        if (label) {
            // Markup typed into a nickname then appears as plain characters instead of styling the
            // board.
            label->SetSupportRichText(false);
            label->SetText(std::move(text));
        }
    };
    set(NameText, PlainText::Line(PlayerProperties::NickNameAndRole(&player), PlainText::kMaxName + 8));
    if (NameText && TeamTint && (InitTeam == Team::Delta || InitTeam == Team::Recon)) {
        // Lightened, so that a deep team colour still reads on the dark board.
        const sky::Color c = PlayerProperties::GetTeamColor(InitTeam);
        // A channel of 0 becomes 0.45 and a channel of 1 stays 1.0.
        NameText->SetColor({0.45f + c.r * 0.55f, 0.45f + c.g * 0.55f, 0.45f + c.b * 0.55f, 1.0f});
    }
    set(KillsText, std::to_string(PlayerProperties::GetKills(&player)));
    set(DeathsText, std::to_string(PlayerProperties::GetDeaths(&player)));
    set(ScoreText, std::to_string(PlayerProperties::GetPlayerScore(&player)));
}

void zk_PlayerScoreboardUI::Refresh() {
    const sky::RelayPlayer* player = cachePlayer();
    if (player == nullptr || PlayerProperties::GetPlayerTeam(player) != InitTeam) {
        Remove();
        return;
    }
    Write(*player);
}

void zk_PlayerScoreboardUI::Kick() {
    if (!sky::RelayNetwork::IsMasterClient()) {
        return;
    }
    const sky::RelayPlayer* player = cachePlayer();
    zk_RelayGame* kicker = sky::GameObject::FindObjectOfType<zk_RelayGame>();
    if (player != nullptr && kicker != nullptr) {
        kicker->KickPlayer(player);
    }
}

void zk_PlayerScoreboardUI::OnEnable() {
    // Without the flag, a row enabled before Init would be judged by its initial actor number, -1.
    if (isInitializated && cachePlayer() == nullptr) {
        Remove();
    }
}

void zk_PlayerScoreboardUI::Remove() {
    if (OnRemoved) {
        // Called before Destroy, so the listener can still read the row, for instance its actor
        // number.
        OnRemoved(*this);
    }
    sky::Object::Destroy(gameObject());
}
