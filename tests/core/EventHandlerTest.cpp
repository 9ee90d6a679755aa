/*
 * Checks the event hub that game code reaches through zk_EventHandler's static raising functions.
 * The hub belongs to the App whose Scope is current, so each test enters a Scope before it
 * subscribes or raises. Subscribers write a line of text or bump a counter, and the tests compare
 * the result with what the raises should have delivered. The subscription handles must stay alive
 * meanwhile, since dropping one ends its delivery.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/zk_EventHandler.h"
#include "platform/engine/App.h"
#include "platform/engine/Subscriptions.h"

namespace {

using Trace = std::vector<std::string>;

// Records every event of the hub, so a raise that reaches the wrong event shows.
void SubscribeAll(zk_EventHandler& hub, Trace& trace, sky::Subscriptions& kept) {
    // The callbacks hold trace by reference, so the caller must keep it alive for as long as kept.
    // The handles go into kept because a handle dropped here would unsubscribe at once.
    kept += hub.OnKillFeed.Subscribe([&](const std::string& kl, const std::string& kd, const std::string& hw,
                                         const std::string& team, int gid, int hs) {
        trace.push_back(fmt::format("OnKillFeed {} {} {} {} {} {}", kl, kd, hw, team, gid, hs));
    });
    kept += hub.OnPickUp.Subscribe([&](int amount) { trace.push_back(fmt::format("OnPickUp {}", amount)); });
    kept += hub.OnKitAir.Subscribe([&](const sky::Vector3& p, int type) {
        trace.push_back(fmt::format("OnKitAir {} {} {} {}", p.x, p.y, p.z, type));
    });
    kept += hub.OnKitAmmo.Subscribe([&](int clips) { trace.push_back(fmt::format("OnKitAmmo {}", clips)); });
    kept += hub.OnKill.Subscribe([&](const std::string& type, float score) {
        trace.push_back(fmt::format("OnKill {} {}", type, score));
    });
    kept += hub.OnRoundEnd.Subscribe([&] { trace.push_back("OnRoundEnd"); });
    kept += hub.OnSmallImpact.Subscribe([&] { trace.push_back("OnSmallImpact"); });
    kept += hub.OnLocalPlayerDeath.Subscribe([&] { trace.push_back("OnLocalPlayerDeath"); });
    kept += hub.OnLocalPlayerSpawn.Subscribe([&] { trace.push_back("OnLocalPlayerSpawn"); });
    kept += hub.OnLocalPlayerShake.Subscribe([&](float amount, float duration, float intensity, bool aim) {
        trace.push_back(fmt::format("OnLocalPlayerShake {} {} {} {}", amount, duration, intensity, aim));
    });
    kept += hub.OnEffectChange.Subscribe([&](bool chrab, bool anti, bool bloom, bool ssao) {
        trace.push_back(fmt::format("OnEffectChange {} {} {} {}", chrab, anti, bloom, ssao));
    });
    kept += hub.OnPickUpGun.Subscribe([&](const zk_OnPickUpInfo& info) {
        trace.push_back(fmt::format("OnPickUpGun {} {} {}", info.ID, info.Clips, info.Bullets));
    });
}

TEST(EventHandlerTest, EachRaisingOperationReachesItsOwnEventWithItsArguments) {
    sky::App app({});
    sky::App::Scope scope(app);
    Trace trace;
    // Declared after trace, so the subscriptions end before the vector they write to is destroyed.
    sky::Subscriptions kept;
    SubscribeAll(zk_EventHandler::Instance(), trace, kept);

    zk_EventHandler::KillEvent("Ana", "Bo", "AK-47", "Delta", 1, 1);
    zk_EventHandler::PickUpEvent(25);
    zk_EventHandler::KitAirEvent(sky::Vector3(1, 2, 3), 1);
    // The names differ between the two sides: OnAmmo raises OnKitAmmo.
    zk_EventHandler::OnAmmo(3);
    zk_EventHandler::OnKillEvent("HeadShot", 75.5f);
    zk_EventHandler::OnRoundEndEvent();
    zk_EventHandler::OnSmallImpactEvent();
    zk_EventHandler::PlayerLocalDeathEvent();
    zk_EventHandler::PlayerLocalSpawnEvent();
    zk_EventHandler::PlayerLocalShakeEvent(0.5f, 0.25f, 2, true);
    // The overload with four bools raises OnEffectChange, not OnLocalPlayerSpawn, so the trace
    // must hold just one spawn line.
    zk_EventHandler::PlayerLocalSpawnEvent(true, false, true, false);
    zk_EventHandler::ePickUpGun(zk_OnPickUpInfo{4, nullptr, 2, 17});

    // Comparing the whole vector also checks order and catches a raise that reaches a second
    // event. fmt writes floats in their shortest form and bools as words, so 2 stays "2" and 75.5f
    // becomes "75.5".
    EXPECT_EQ(trace, (Trace{
                         "OnKillFeed Ana Bo AK-47 Delta 1 1",
                         "OnPickUp 25",
                         "OnKitAir 1 2 3 1",
                         "OnKitAmmo 3",
                         "OnKill HeadShot 75.5",
                         "OnRoundEnd",
                         "OnSmallImpact",
                         "OnLocalPlayerDeath",
                         "OnLocalPlayerSpawn",
                         "OnLocalPlayerShake 0.5 0.25 2 true",
                         "OnEffectChange true false true false",
                         "OnPickUpGun 4 2 17",
                     }));
}

TEST(EventHandlerTest, RaisingWithoutSubscribersDoesNothing) {
    sky::App app({});
    sky::App::Scope scope(app);

    zk_EventHandler::KillEvent("a", "b", "c", "d", 0, 0);
    zk_EventHandler::OnRoundEndEvent();
    // A default-made info must be accepted as well, since nobody is there to read it.
    zk_EventHandler::ePickUpGun({});

    EXPECT_TRUE(zk_EventHandler::Instance().OnKillFeed.empty());
}

TEST(EventHandlerTest, EachAppHasItsOwnHub) {
    sky::App first({});
    sky::App second({});
    int firstCalls = 0;
    // Outlives the block below, so the subscription to the first App's hub is still active when
    // the second App raises.
    sky::Subscription counting;
    {
        sky::App::Scope scope(first);
        counting = zk_EventHandler::Instance().OnRoundEnd.Subscribe([&] { ++firstCalls; });
    }
    {
        sky::App::Scope scope(second);
        // Instance() now gives the second App's hub, which has no subscribers, so firstCalls stays
        // 0.
        zk_EventHandler::OnRoundEndEvent();
    }
    EXPECT_EQ(firstCalls, 0);

    // With the first App current again, the same static call reaches the counter.
    sky::App::Scope scope(first);
    zk_EventHandler::OnRoundEndEvent();
    EXPECT_EQ(firstCalls, 1);
}

// A subscriber that disables another component during a raise, the usual case of an unsubscribe
// in the middle of one.
TEST(EventHandlerTest, UnsubscribingDuringARaiseStopsDeliveryFromTheNextRaise) {
    sky::App app({});
    sky::App::Scope scope(app);
    zk_EventHandler& hub = zk_EventHandler::Instance();
    Trace trace;
    // Declared before menu because menu's callback captures it, but filled only afterwards, so
    // that menu comes first in the order of delivery.
    sky::Subscription hud;
    const sky::Subscription menu = hub.OnLocalPlayerDeath.Subscribe([&] {
        trace.push_back("menu");
        // On the second raise the handle is already inactive and this call changes nothing.
        hud.Unsubscribe();
    });
    hud = hub.OnLocalPlayerDeath.Subscribe([&] { trace.push_back("hud"); });

    zk_EventHandler::PlayerLocalDeathEvent();
    zk_EventHandler::PlayerLocalDeathEvent();

    // The first raise still delivers to hud, as it was subscribed when that raise began; the
    // second finds menu alone.
    EXPECT_EQ(trace, (Trace{"menu", "hud", "menu"}));
}

}  // namespace
