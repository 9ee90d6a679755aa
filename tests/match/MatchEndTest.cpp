/*
 * Plays out the ways a match ends: the round clock, the last player standing, removal for idleness
 * or a slow connection, and the result screens. Simulated devices share one relay room, and the
 * first to enter it is the master whose clock the others follow. A test enters the room, loads the
 * gameplay scene, advances ticks of 0.02 s, and then reads HUD labels, stored values, logs and
 * scene names. Static engine calls act on the device whose With is running, so they are wrapped in
 * it. Round time follows the real network clock, while delays in game time change with the time
 * scale.
 */
#include <regex>
#include <string>

#include "ads/AdNetController.h"
#include "charkit/CharacterHealth.h"
#include "core/PropertiesKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_RelayGame.h"
#include "match/MatchFixture.h"
#include "match/finaljogo.h"
#include "match/gerenciar_partida.h"
#include "match/zk_AFK.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoundTime.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"

namespace {

// The fixture's SetStore and StoreInt take the key as a string, whereas StoreKeys::Write takes the
// key object itself.
std::string Key(const StoreKeys::IntKey& key) {
    return std::string(key.name);
}

class MatchEndTest : public MatchTest {
protected:
    // Enters `room` with the round length and style the lobby would give it.
    void EnterTimedRoom(MatchDevice& device, const std::string& room, bool create, int seconds,
                        RoundStyle style = RoundStyle::OneMacht, int totalusers = 30) {
        // The number of players is stored before the room is entered and the map loaded, as the
        // lobby would leave it.
        device.SetStore(Key(StoreKeys::totalusers), totalusers);
        device.With([&] {
            sky::RoomOptions options;
            options.maxPlayers = 30;
            options.properties = {{PropertiesKeys::TimeRoomKey, seconds},
                                  {PropertiesKeys::RoomRoundKey, static_cast<int>(style)}};
            // The options count only for the creator. A joining device passes just the room name
            // and finds the round length and style in the room's properties, so its own `seconds`
            // and `style` have no effect.
            return create ? device.client().CreateRoom(room, options) : device.client().JoinRoom(room);
        });
        // ASSERT_TRUE needs a function that returns void, and a failure returns from this helper,
        // not from the test that called it.
        ASSERT_TRUE(TickUntil([&] { return device.client().inRoom(); }))
            << device.app.name() << " never entered";
    }
    // Ana creates the room and so becomes its master. Both devices are in the room before either
    // loads the map, so the round starts with both present.
    void TwoOnTheMap(int seconds, RoundStyle style = RoundStyle::OneMacht) {
        ana = &AddDevice("Ana");
        bia = &AddDevice("Bia");
        EnterTimedRoom(*ana, "end", true, seconds, style);
        EnterTimedRoom(*bia, "end", false, seconds, style);
        ana->Load("gameplay");
        bia->Load("gameplay");
        Ticks(3);
    }
    // Ticks for `seconds` of the network clock, which runs on real time whatever the time scale.
    void RealSeconds(float seconds) { Ticks(static_cast<int>(seconds / 0.02f + 0.5f)); }

    static std::string Label(MatchDevice& device, const std::string& path) {
        sky::GameObject* object = device.Find(path);
        const sky::Text* text = object != nullptr ? object->GetComponent<sky::Text>() : nullptr;
        return text != nullptr ? text->text() : std::string("<none>");
    }
    // This and the two helpers below use the current room without a null check, so the device must
    // still be in one.
    static bool RoomOpen(MatchDevice& device) {
        return device.With([] { return sky::RelayNetwork::CurrentRoom()->isOpen(); });
    }
    static bool RoomVisible(MatchDevice& device) {
        return device.With([] { return sky::RelayNetwork::CurrentRoom()->isVisible(); });
    }
    static std::string RoomTime(MatchDevice& device) {
        return device.With([] {
            // The start time is a room property that the master publishes, so it is absent until
            // then and the result is an empty string. Check for that before passing it to
            // std::stod.
            const sky::Value* value = sky::RelayNetwork::CurrentRoom()->Property(zk_RoundTime::StartTimeKey);
            return value != nullptr ? value->AsString() : std::string();
        });
    }

    // Both point to devices made by AddDevice. In tests with a single device `bia` stays null.
    MatchDevice* ana = nullptr;
    MatchDevice* bia = nullptr;
};

TEST_F(MatchEndTest, EveryClientCountsTheMastersRoundWhichClosesTheRoomAndEndsTheMatch) {
    TwoOnTheMap(40);
    zk_RoundTime* anaClock = ana->Get<zk_RoundTime>();
    zk_RoundTime* biaClock = bia->Get<zk_RoundTime>();
    ASSERT_TRUE(TickUntil([&] { return biaClock->hasReference(); }, 50));
    // Bia takes the reference from the room, so it agrees with the master's to within 2 ms rather
    // than exactly.
    EXPECT_NEAR(biaClock->m_Reference, anaClock->m_Reference, 0.002);
    EXPECT_EQ(anaClock->RoundDuration, 40);
    RealSeconds(1.0f);
    EXPECT_EQ(Label(*ana, "HUD/RoundTime/Value"), "00:39");
    EXPECT_EQ(Label(*bia, "HUD/RoundTime/Value"), "00:39");

    // Thirty seconds before the end the master closes the room to newcomers.
    RealSeconds(8.0f);
    // About 9 s of the 40 have gone and 31 remain, so the room is still open. The next 1.5 s take
    // the remainder below 30, which closes it.
    EXPECT_TRUE(RoomOpen(*ana));
    RealSeconds(1.5f);
    EXPECT_FALSE(RoomOpen(*ana));
    EXPECT_FALSE(RoomVisible(*bia));
    // The master alone does the closing and logs it, while Bia sees the result through the room's
    // shared state.
    EXPECT_TRUE(ana->Logged("Close room to prevent player join"));
    EXPECT_FALSE(bia->Logged("Close room to prevent player join"));

    // Time up: the final panel and its countdown start once; the round-end event comes every step.
    int roundEnds = 0;
    // The handler captures `roundEnds` by reference, so the counter is declared first and outlives
    // the subscription.
    sky::Subscription counting =
        ana->With([&] { return zk_EventHandler::Instance().OnRoundEnd.Subscribe([&] { ++roundEnds; }); });
    // 1600 ticks are 32 s, a little more than the 29.5 s or so left of the round.
    ASSERT_TRUE(TickUntil([&] { return ana->Shown("HUD/FinalUI"); }, 1600));
    Ticks(2);
    EXPECT_TRUE(bia->Shown("HUD/FinalUI"));
    EXPECT_EQ(Label(*ana, "HUD/FinalUI/Title"), "Return to Lobby in");
    EXPECT_EQ(Label(*bia, "HUD/FinalUI/Count"), "10");
    EXPECT_NE(Label(*ana, "HUD/FinalUI/Winner").find("Won this round!"), std::string::npos);
    EXPECT_TRUE(anaClock->isFinish);
    EXPECT_TRUE(ana->Get<zk_GameManager>()->GameFinish);
    // 55 ticks are 1.1 s, enough to take the countdown from 10 to 9, and the round-end event must
    // have come at least once for each of them.
    Ticks(55);
    EXPECT_GE(roundEnds, 55);
    EXPECT_EQ(Label(*ana, "HUD/FinalUI/Count"), "9");

    // Ten seconds later a one-match room is left, and the room menu takes both home.
    ASSERT_TRUE(TickUntil([&] { return !ana->client().inRoom() && !bia->client().inRoom(); }, 600));
    ASSERT_TRUE(TickUntil([&] { return ana->scene() == "MainMenu" && bia->scene() == "MainMenu"; }, 600));
}

TEST_F(MatchEndTest, WhenTheMasterLeavesTheNewMasterCarriesTheClockAndTheBotsOnAndTheMatchEnds) {
    TwoOnTheMap(60);
    // Speeds up game time, and with it the wait for the bots, but not the round, which is measured
    // on the network clock.
    TimeScale(2.5f);
    ASSERT_TRUE(TickUntil([&] { return bia->Get<zk_RoundTime>()->hasReference(); }, 50));
    // Kept from before the handover. A new master that started its own clock would give a later
    // value, which is why the comparison below is exact.
    const double reference = bia->Get<zk_RoundTime>()->m_Reference;
    RealSeconds(5.0f);
    ana->With([] { return sky::RelayNetwork::LeaveRoom(); });
    ASSERT_TRUE(
        TickUntil([&] { return bia->With([] { return sky::RelayNetwork::IsMasterClient(); }); }, 100));
    EXPECT_DOUBLE_EQ(bia->Get<zk_RoundTime>()->m_Reference, reference) << "the same round goes on";

    // The bots come from the new master, and the room closes on its clock.
    ASSERT_TRUE(TickUntil([&] { return bia->Tagged("Bot") > 0; }, 1500));
    // Only a master logs this line, so finding it on Bia shows that she has taken over the duty of
    // closing the room.
    ASSERT_TRUE(TickUntil([&] { return bia->Logged("Close room to prevent player join"); }, 1500));
    ASSERT_TRUE(TickUntil([&] { return bia->Shown("HUD/FinalUI"); }, 1600));
    // The bots must outlast the wait for the end of the round, not just appear once.
    EXPECT_GT(bia->Tagged("Bot"), 0);
    ASSERT_TRUE(TickUntil([&] { return bia->scene() == "MainMenu"; }, 1500));
}

TEST_F(MatchEndTest, AClientWithoutTheReferenceWaitsForItInsteadOfEndingTheRound) {
    ana = &AddDevice("Ana");
    bia = &AddDevice("Bia");
    EnterTimedRoom(*ana, "wait", true, 40);
    EnterTimedRoom(*bia, "wait", false, 40);
    // The master is still loading: nobody has published the round's reference.
    bia->Load("gameplay");
    // Twelve seconds without a reference. A client that treated the missing value as a start time
    // could take the round for over, so the clock must stay unfinished and the final panel hidden.
    RealSeconds(12.0f);
    zk_RoundTime* clock = bia->Get<zk_RoundTime>();
    EXPECT_FALSE(clock->hasReference());
    EXPECT_FALSE(clock->isFinish);
    EXPECT_FALSE(bia->Shown("HUD/FinalUI"));
    EXPECT_EQ(Label(*bia, "HUD/RoundTime/Value"), "");

    ana->Load("gameplay");
    ASSERT_TRUE(TickUntil([&] { return clock->hasReference(); }, 50));
    RealSeconds(1.0f);
    // The round starts when the master publishes it, so the 12 s of waiting don't count: one
    // second later the label reads 00:39, not 00:27.
    EXPECT_EQ(Label(*bia, "HUD/RoundTime/Value"), "00:39");
    EXPECT_FALSE(clock->isFinish);
}

TEST_F(MatchEndTest, InRoundsTheNextRoundOpensTheRoomAgainWithANewReference) {
    TwoOnTheMap(45, RoundStyle::Rounds);
    const std::string first = RoomTime(*ana);
    ASSERT_FALSE(first.empty());
    // 2400 ticks are 48 s, just over the 45 s round.
    ASSERT_TRUE(TickUntil([&] { return ana->Shown("HUD/FinalUI"); }, 2400));
    EXPECT_FALSE(RoomOpen(*ana));
    EXPECT_EQ(Label(*ana, "HUD/FinalUI/Title"), "Next Round in");
    // 600 ticks are 12 s, which covers the countdown before the next round. Unlike a one-match
    // room, this one is not left when it runs out.
    ASSERT_TRUE(TickUntil([&] { return !ana->Shown("HUD/FinalUI"); }, 600));
    Ticks(5);
    EXPECT_TRUE(RoomOpen(*bia));
    EXPECT_TRUE(RoomVisible(*bia));
    EXPECT_TRUE(ana->client().inRoom());
    const std::string second = RoomTime(*bia);
    // The second start lies a whole round and a countdown after the first. The margin of 20 s is
    // loose, but it rules out the old reference being published again.
    EXPECT_GT(std::stod(second), std::stod(first) + 20.0);
    EXPECT_NEAR(bia->Get<zk_RoundTime>()->m_Reference, std::stod(second), 0.002);
    EXPECT_FALSE(bia->Get<zk_RoundTime>()->isFinish);
}

TEST_F(MatchEndTest, TheLastOneStandingWinsOnceAndAFallenPlayerDoesNot) {
    TwoOnTheMap(0);
    // Bia is out of the aircraft, and her character falls.
    bia->With([&] {
        // Bia needs a character before it can be marked dead, and it appears some ticks after the
        // jump, hence the wait that follows.
        bia->Get<zk_UIReferences>()->Jump();
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] { return bia->Get<zk_GameManager>()->OurPlayer.get() != nullptr; }, 50));
    bia->With([&] {
        bia->Get<zk_GameManager>()->OurPlayer->GetComponent<sky::CharacterHealth>()->MarkDead();
        return 0;
    });
    // Both clients begin with two alive and hold second place. When the count drops to one, the
    // client whose character has not fallen moves to first, and the fallen one keeps its 2.
    for (MatchDevice* device : {ana, bia}) {
        device->SetStore(Key(StoreKeys::totalusers), 2);
        device->SetStore(Key(StoreKeys::meurank), 2);
    }
    Ticks(2);
    for (MatchDevice* device : {ana, bia}) {
        device->SetStore(Key(StoreKeys::totalusers), 1);
    }
    Ticks(2);
    EXPECT_EQ(ana->StoreInt(Key(StoreKeys::meurank)), 1);
    EXPECT_TRUE(ana->Get<gerenciar_partida>()->victorious());
    // Victory halves the time scale, which doubles the real length of the delay before the end
    // screen.
    EXPECT_FLOAT_EQ(ana->With([] { return sky::Time::timeScale(); }), 0.5f);
    EXPECT_TRUE(ana->Shown("VictoryMusic"));
    EXPECT_EQ(bia->StoreInt(Key(StoreKeys::meurank)), 2) << "the fallen keep the place of their death";
    EXPECT_FALSE(bia->Get<gerenciar_partida>()->victorious());

    // Once: a later write of the place is not overwritten frame after frame.
    ana->SetStore(Key(StoreKeys::meurank), 7);
    Ticks(5);
    EXPECT_EQ(ana->StoreInt(Key(StoreKeys::meurank)), 7);

    // Three seconds of game time at half speed: six of real time.
    Ticks(290);
    // At most 2 + 5 + 290 = 297 ticks have passed since the victory, or 5.94 s, so the scene must
    // not have changed yet. The 30 ticks allowed next cover the remaining moment and the load.
    EXPECT_EQ(ana->scene(), "gameplay");
    ASSERT_TRUE(TickUntil([&] { return ana->scene() == "telafinaldejogo"; }, 30));
    // The slow motion has to be undone on the way out, or the next scene would run at half speed
    // too.
    EXPECT_FLOAT_EQ(ana->With([] { return sky::Time::timeScale(); }), 1.0f);
    EXPECT_EQ(bia->scene(), "gameplay");
}

TEST_F(MatchEndTest, ADeathShowsItsNoticeForThreeSecondsAndTheCountOfTheLiving) {
    TwoOnTheMap(0);
    // What a character's death writes on each client.
    for (MatchDevice* device : {ana, bia}) {
        // Each device has its own store, so the same death is written once on each of them.
        device->With([] {
            StoreKeys::Write(StoreKeys::totalusers, 29);
            StoreKeys::Write(StoreKeys::morreu, "Guest 3");
            StoreKeys::Write(StoreKeys::alertamorreu, 1);
            StoreKeys::Write(StoreKeys::meurank, 30);
            StoreKeys::Write(StoreKeys::matchplayerkill, 1);
            return 0;
        });
    }
    Ticks(3);
    for (MatchDevice* device : {ana, bia}) {
        EXPECT_TRUE(device->Shown("HUD/DeathNotice")) << device->app.name();
        EXPECT_EQ(Label(*device, "HUD/DeathNotice/Name"), "Guest 3");
        EXPECT_EQ(Label(*device, "HUD/PlayHUD/TotalUsers"), "29");
        EXPECT_EQ(Label(*device, "HUD/Kills/Value"), "1");
    }
    Seconds(3.1f, 1.0f);
    EXPECT_FALSE(ana->Shown("HUD/DeathNotice"));
    // The flag set to 1 above is cleared along with the notice.
    EXPECT_EQ(ana->StoreInt(Key(StoreKeys::alertamorreu)), 0);
}

TEST_F(MatchEndTest, AnIdlePlayerIsWarnedForTenSecondsThenRemovedAndATouchStartsTheTimeAgain) {
    ana = &AddDevice("Ana");
    ana->With([] {
        // Detection is switched on before the map loads, because without it the idle component in
        // the scene stays disabled, as the next test shows.
        zk_GameData::Instance()->DetectAFK = true;
        sky::GameObject::Create("RelayGame").AddComponent<zk_RelayGame>();
        return 0;
    });
    EnterTimedRoom(*ana, "idle", true, 0);
    ana->Load("gameplay");
    Ticks(2);
    zk_AFK* afk = ana->Get<zk_AFK>();
    ASSERT_NE(afk, nullptr);
    EXPECT_FLOAT_EQ(afk->AFKTimeLimit, 60.0f);
    Seconds(31.0f, 5.0f);
    // After 31 s the idle time is being watched but no warning is shown yet. It is visible by 51
    // s, in the last ten seconds of the 60.
    EXPECT_TRUE(afk->Watching);
    EXPECT_FALSE(ana->Shown("HUD/AFKText"));
    Seconds(20.0f, 5.0f);
    EXPECT_TRUE(ana->Shown("HUD/AFKText"));
    // 51 s and a few ticks of the 60 have gone, so the time left is just under or about 9 s, shown
    // with two decimals.
    EXPECT_TRUE(std::regex_match(Label(*ana, "HUD/AFKText"),
                                 std::regex("You are AFK, you will be kicked in: [89]\\.[0-9][0-9]")))
        << Label(*ana, "HUD/AFKText");

    // A touch at 55 seconds hides the warning and restarts the minute.
    Seconds(4.0f, 5.0f);
    // The button is held for one tick and then released, so that the idle time can start again.
    ana->app.input().SetButton("Fire", true);
    Ticks(1);
    ana->app.input().SetButton("Fire", false);
    Ticks(1);
    EXPECT_FALSE(ana->Shown("HUD/AFKText"));
    EXPECT_FALSE(afk->Watching);
    Seconds(50.0f, 5.0f);
    EXPECT_TRUE(ana->client().inRoom()) << "55 + 50 seconds, but only 50 of them idle";

    // A pointer that only moves counts as input too.
    ana->app.input().SetMousePosition({300.0f, 200.0f, 0.0f});
    // 100 s have passed since the touch, so the player would be gone by now if moving the pointer
    // did not count.
    Seconds(50.0f, 5.0f);
    EXPECT_TRUE(ana->client().inRoom());
    // 50 + 11 = 61 s since the pointer moved, just over the limit.
    Seconds(11.0f, 5.0f);
    EXPECT_TRUE(afk->Leaving);
    EXPECT_TRUE(ana->Get<zk_RelayGame>()->hasAFKKick);
    ASSERT_TRUE(TickUntil([&] { return !ana->client().inRoom(); }, 50));
}

TEST_F(MatchEndTest, WithoutIdleDetectionNobodyIsRemoved) {
    ana = &AddDevice("Ana");
    EnterTimedRoom(*ana, "idle", true, 0);
    ana->Load("gameplay");
    // 130 s is more than twice the idle limit of 60. It also shows that a round length of 0 does
    // not put the player out of the room.
    Seconds(130.0f, 10.0f);
    EXPECT_FALSE(ana->Get<zk_AFK>()->isActiveAndEnabled());
    EXPECT_TRUE(ana->client().inRoom());
}

TEST_F(MatchEndTest, ARoundTripAboveTheRoomsLimitWarnsAndRemovesThePlayerUnlessItRecovers) {
    ana = &AddDevice("Ana");
    ana->With([] {
        sky::GameObject::Create("RelayGame").AddComponent<zk_RelayGame>();
        return 0;
    });
    EnterTimedRoom(*ana, "ping", true, 0);
    // A limit no round trip is under.
    ana->With([] {
        sky::RelayNetwork::CurrentRoom()->SetCustomProperties({{PropertiesKeys::MaxPing, 0}});
        return 0;
    });
    // The limit is set, and given a few ticks, before the map loads, because the HUD component
    // picks it up from the room.
    Ticks(3);
    ana->Load("gameplay");
    Ticks(3);
    EXPECT_EQ(ana->Get<zk_UIReferences>()->MaxRoomPing, 0);
    Seconds(5.5f, 1.0f);
    EXPECT_TRUE(ana->Shown("HUD/PingUI"));
    // Back under the limit within 11 seconds: the removal is called off.
    Seconds(5.0f, 1.0f);
    // The limit is changed on the component itself, not in the room, so it applies without waiting
    // for a property update.
    ana->Get<zk_UIReferences>()->MaxRoomPing = 100000;
    Seconds(5.5f, 1.0f);
    EXPECT_FALSE(ana->Shown("HUD/PingUI"));
    // With this, 18.5 s have passed since the warning was seen, well beyond the 11 s after which a
    // player is removed, so the removal was really called off and not just late.
    Seconds(8.0f, 1.0f);
    EXPECT_TRUE(ana->client().inRoom());

    ana->Get<zk_UIReferences>()->MaxRoomPing = 0;
    Seconds(5.5f, 1.0f);
    EXPECT_TRUE(ana->Shown("HUD/PingUI"));
    // This time the limit stays exceeded for the full 11 s, so the player is removed for the round
    // trip and hasPingKick is set.
    Seconds(11.5f, 1.0f);
    EXPECT_TRUE(ana->Get<zk_RelayGame>()->hasPingKick);
    ASSERT_TRUE(TickUntil([&] { return !ana->client().inRoom(); }, 50));
}

// The end screens are loaded directly, without a round being played, so none of the round helpers
// are needed.
class EndScreenTest : public MatchTest {};

TEST_F(EndScreenTest, ThePlaceOutOfThirtyTheKillsAndTheRewardOfThePlace) {
    MatchDevice& ana = AddDevice("Ana");
    struct Case {
        int place;
        const char* shown;
        const char* reward;
    };
    // The places sit on the borders between rewards: 5 is still Premio1, 6 and 12 are both
    // Premio2, and 13 is Premio3.
    for (const Case c : {Case{13, "13/30", "Premio3"}, Case{5, "5/30", "Premio1"}, Case{6, "6/30", "Premio2"},
                         Case{12, "12/30", "Premio2"}, Case{1, "1/30", "Premio1"}, Case{0, "0/30", ""}}) {
        // The values are written before the scene is loaded, since the screen shows what it finds
        // in the store. Kills of 4 beside an `abate` of 0 reveal which of the two keys it reads.
        ana.With([&] {
            StoreKeys::Write(StoreKeys::meurank, c.place);
            StoreKeys::Write(StoreKeys::matchplayerkill, 4);
            StoreKeys::Write(StoreKeys::abate, 0);
            StoreKeys::Write(StoreKeys::meunome, "Ana");
            // This scene is not the `telafinaldejogo` that a winner is sent to and the next test
            // loads: the names differ by two letters.
            return ana.app.scenes().LoadScene("telafinaljogo");
        });
        Ticks(3);
        EXPECT_EQ(ana.scene(), "telafinaljogo");
        const auto text = [&](const std::string& path) {
            // There is no null check here, unlike in Label, so the path must lead to an object
            // with a text component.
            return ana.Find(path)->GetComponent<sky::Text>()->text();
        };
        EXPECT_EQ(text("Canvas/Result/Place/Value"), c.shown);
        EXPECT_EQ(text("Canvas/Result/Kills/Value"), "4") << "the match's kills, not the unwritten \"abate\"";
        EXPECT_EQ(text("Canvas/Result/Name"), "Ana");
        for (const char* reward : {"Premio1", "Premio2", "Premio3"}) {
            // All three rewards are checked for every place, so a wrong one left visible fails
            // too. One side is made a std::string because comparing two char pointers would
            // compare addresses.
            EXPECT_EQ(ana.Shown(std::string("Canvas/Result/") + reward), std::string(reward) == c.reward)
                << reward << " at place " << c.place;
        }
    }
}

TEST_F(EndScreenTest, TheWayHomeShowsTheInterstitialLeavesTheRoomAndLoadsTheMenu) {
    MatchDevice& ana = AddDevice("Ana");
    ana.With([&] {
        sky::GameObject& ads = sky::GameObject::Create("AdNet");
        ads.AddComponent<AdNetController>();
        return 0;
    });
    EnterRoom(ana, "home", true);
    ana.With([&] { return ana.app.scenes().LoadScene("telafinaldejogo"); });
    // The advertisement loads in the background, so the click has to wait for it, here up to 6 s.
    // Otherwise there might be nothing to open on the way home.
    ASSERT_TRUE(TickUntil([&] { return ana.Logged("HandleInterstitialAdLoaded event received"); }, 300));
    ana.SetStore(Key(StoreKeys::meurank), 1);
    Ticks(2);
    EXPECT_EQ(ana.Click("Canvas/Home"), "");
    Ticks(2);
    EXPECT_TRUE(ana.Logged("HandleInterstitialAdOpened event received"));
    EXPECT_FALSE(ana.client().inRoom());
    // The way home has two stages, first `load_home` and then the menu, and each has its own time
    // limit.
    ASSERT_TRUE(TickUntil([&] { return ana.scene() == "load_home"; }, 50));
    ASSERT_TRUE(TickUntil([&] { return ana.scene() == "MainMenu"; }, 300));
}

}  // namespace
