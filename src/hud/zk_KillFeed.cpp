/*
 * Turns kills, arrivals and departures into KillFeed records and passes them to the function held
 * in zk_HudFeed, if one is set. A kill event reaches OnKillFeed, which sends it to all clients or,
 * without a view or a room, calls AddNewKillFeed directly; the remote call ends in that same
 * method. Start announces the local player through it as well, while OnPlayerLeftRoom builds its
 * line without a remote call.
 */
#include "hud/zk_KillFeed.h"

#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "hud/zk_HudFeed.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

zk_KillFeed::zk_KillFeed() {
    // The parameters of this method and the arguments of both RPC calls in Start and OnKillFeed
    // have to agree in order and type.
    RegisterRpc("AddNewKillFeed", &zk_KillFeed::AddNewKillFeed);
}

void zk_KillFeed::Start() {
    if (!sky::RelayNetwork::InRoom()) {
        return;
    }
    if (sky::RelayView* view = GetRelayView(&gameObject())) {
        // Goes to the others only, so the arriving player gets no line about itself. The empty
        // team text leaves both names in their default colour.
        view->RPC("AddNewKillFeed", sky::RpcTarget::Others, LocalName(),
                  std::string(zk_GameTexts::JoinedInMatch), std::string(), std::string(), kNoGun, 20);
    }
}

void zk_KillFeed::OnEnable() {
    zk_RelayHelper::OnEnable();
    m_feed = zk_EventHandler::Instance().OnKillFeed.Subscribe(
        [this](std::string killer, std::string killed, std::string how, std::string team, int gun, int head) {
            OnKillFeed(killer, killed, how, team, gun, head);
        });
}

void zk_KillFeed::OnDisable() {
    // The handler captures this, so the subscription is let go before the component finishes being
    // disabled.
    m_feed = {};
    zk_RelayHelper::OnDisable();
}

void zk_KillFeed::OnKillFeed(const std::string& killer, const std::string& killed, const std::string& how,
                             const std::string& team, const int gunId, const int headshot) {
    sky::RelayView* view = GetRelayView(&gameObject());
    if (view == nullptr || !sky::RelayNetwork::InRoom()) {
        AddNewKillFeed(killer, killed, how, team, gunId, headshot);
        return;
    }
    view->RPC("AddNewKillFeed", sky::RpcTarget::All, killer, killed, how, team, gunId, headshot);
}

void zk_KillFeed::AddNewKillFeed(std::string killer, std::string killed, std::string how, std::string team,
                                 const int gunId, const int headshot) {
    KillFeed feed;
    const zk_GameData* data = zk_GameData::Instance();
    const sky::Color team1 = data != nullptr ? data->Team1Color : sky::Color::Blue();
    const sky::Color team2 = data != nullptr ? data->Team2Color : sky::Color::Green();
    // The team is the killer's. For "Delta" the killer gets team1 and the killed team2, for
    // "Recon" the reverse, and the local name takes SelfColor on either side. In FFA, or with
    // another team text, both names stay white.
    if (GetGameMode() != GameMode::FFA && (team == "Delta" || team == "Recon")) {
        const std::string local = LocalName();
        const bool delta = team == "Delta";
        feed.KillerColor = killer == local ? SelfColor : (delta ? team1 : team2);
        feed.KilledColor = killed == local ? SelfColor : (delta ? team2 : team1);
    }
    // The names are moved out from here on, so the comparisons with the local name have to come
    // before this.
    feed.Killer = killer.empty() ? std::string(zk_GameTexts::ServerMesagge) : std::move(killer);
    feed.Killed = std::move(killed);
    feed.HowKill = std::move(how);
    feed.GunID = gunId;
    // Only 1 sets the flag; the 20 that Start passes leaves it off.
    feed.HeatShot = headshot == 1;
    if (const auto& show = zk_HudFeed::Current().SetKillFeed) {
        show(feed);
    }
}

void zk_KillFeed::OnPlayerLeftRoom(sky::RelayPlayer& player) {
    KillFeed feed;
    feed.Killer = player.nickName();
    feed.HowKill = std::string(zk_GameTexts::LeftOfMatch);
    feed.GunID = kNoGun;
    if (const auto& show = zk_HudFeed::Current().SetKillFeed) {
        show(feed);
    }
}
