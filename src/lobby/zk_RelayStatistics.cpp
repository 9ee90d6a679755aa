/*
 * Writes four service counts into one text, once when the window is enabled and then every second
 * until it is disabled.
 */
#include "lobby/zk_RelayStatistics.h"

#include "core/zk_GameTexts.h"
#include "platform/engine/TextFormat.h"
#include "platform/relay/RelayNetwork.h"

zk_RelayStatistics::zk_RelayStatistics() {
    // The repeating call and its cancellation use this same name, so the three strings must stay
    // equal.
    RegisterOperation("Refresh", &zk_RelayStatistics::Refresh);
}

void zk_RelayStatistics::OnEnable() {
    Refresh();
    // The first repeat waits a second because Refresh has just run.
    InvokeRepeating("Refresh", 1.0f, 1.0f);
}

void zk_RelayStatistics::OnDisable() {
    CancelInvoke("Refresh");
}

void zk_RelayStatistics::Refresh() {
    if (!StatisticsText) {
        return;
    }
    using sky::TextFormat;
    StatisticsText->SetText(
        TextFormat::Format(zk_GameTexts::RoomsCreated, {sky::RelayNetwork::CountOfRooms()}) + "\n" +
        TextFormat::Format(zk_GameTexts::PlayersOnline, {sky::RelayNetwork::CountOfPlayers()}) + "\n" +
        TextFormat::Format(zk_GameTexts::PlayersPlaying, {sky::RelayNetwork::CountOfPlayersInRooms()}) +
        "\n" +
        TextFormat::Format(zk_GameTexts::PlayersInLobby, {sky::RelayNetwork::CountOfPlayersOnMaster()}));
}
