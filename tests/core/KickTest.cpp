/*
 * Runs kicks and score counters between two clients, host and guest, that share one room. SetUp
 * creates the room on the host before the guest joins, so the host is actor 1 and master client
 * and the guest is actor 2, the numbers the tests pass to FindPlayer. Code that works on a
 * device's own objects or Store runs inside With on that device, and effects that cross the
 * network are given ticks to arrive.
 */
#include <gtest/gtest.h>

#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/zk_RelayGame.h"
#include "platform/engine/Store.h"
#include "platform/relay/RelayNetwork.h"
#include "relay/client/RoomFixture.h"

using namespace sky;

namespace {

// The kick and the score counters between real clients of one room server.
class KickTest : public RoomFixture {
protected:
    void SetUp() override {
        Device& a = InLobby("host");
        Device& b = InLobby("guest");
        host = &a;
        guest = &b;
        hostGame = host->With([] { return &GameObject::Create("RelayGame").AddComponent<zk_RelayGame>(); });
        guestGame = guest->With([] { return &GameObject::Create("RelayGame").AddComponent<zk_RelayGame>(); });
        Create(*host, "r");
        Join(*guest, "r");
        // The host must have seen the join before a test starts, or FindPlayer(2) would have no
        // guest to return.
        ASSERT_TRUE(TickUntil([&] { return host->client().playerList().size() == 2; }));
    }

    Device* host = nullptr;
    Device* guest = nullptr;
    zk_RelayGame* hostGame = nullptr;
    zk_RelayGame* guestGame = nullptr;
};

TEST_F(KickTest, TheMasterClientsKickSendsThePlayerBackWithTheFlag) {
    host->With([&] {
        hostGame->KickPlayer(host->client().FindPlayer(2));
        return 0;
    });
    // The kick has to travel to the guest and make it leave, so the result is awaited, not checked
    // at once.
    ASSERT_TRUE(TickUntil([&] { return !guest->client().inRoom(); }));
    EXPECT_EQ(guest->With([] { return Store::GetInt(PropertiesKeys::KickKey, 0); }), 1);
    EXPECT_TRUE(host->client().inRoom());
    // Each device has its own Store, so the flag written on the guest must not show up on the
    // host.
    EXPECT_EQ(host->With([] { return Store::GetInt(PropertiesKeys::KickKey, 0); }), 0);
}

TEST_F(KickTest, OnlyTheMasterClientCanKick) {
    guest->With([&] {
        // The guest's own client refuses to send it ...
        guestGame->KickPlayer(guest->client().FindPlayer(1));
        // ... and a raw event with the kick's code never reaches the host either.
        RaiseEventOptions toHost;
        toHost.targetActors = {1};
        guest->client().RaiseEvent(PropertiesKeys::KickPlayerEvent, Value(), toHost);
        return 0;
    });
    // Nothing should happen here, so there is no condition to wait for; the ticks give a wrongly
    // delivered kick time to arrive.
    Ticks(20);
    EXPECT_TRUE(host->client().inRoom());
    EXPECT_EQ(host->With([] { return Store::GetInt(PropertiesKeys::KickKey, 0); }), 0);
}

TEST_F(KickTest, KillCountersReachTheOtherClient) {
    guest->With([&] {
        PlayerProperties::PostKill(RelayNetwork::LocalPlayer(), 1);
        PlayerProperties::PostKill(RelayNetwork::LocalPlayer(), 1);
        PlayerProperties::PostScore(RelayNetwork::LocalPlayer(), 50);
        return 0;
    });
    // The score is posted after both kills, so once the host sees 50 the kills are expected to be
    // there too: 1 + 1 = 2.
    ASSERT_TRUE(
        TickUntil([&] { return PlayerProperties::GetPlayerScore(host->client().FindPlayer(2)) == 50; }));
    EXPECT_EQ(PlayerProperties::GetKills(host->client().FindPlayer(2)), 2);
    EXPECT_EQ(PlayerProperties::GetKills(&guest->client().localPlayer()), 2);
}

}  // namespace
