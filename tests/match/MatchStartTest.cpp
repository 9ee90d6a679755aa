#include <algorithm>
#include "core/PropertiesKeys.h"
#include "match/CharacterDescent.h"
#include "match/MatchFixture.h"
#include "match/MatchRoomKeys.h"
#include "match/ger_chegada.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "platform/relay/RelayView.h"

#include <map>
#include "match/zk_UIReferences.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"

namespace {

using StoreKeys::bots;
using StoreKeys::botslive;
using StoreKeys::totalusers;

std::string Key(const StoreKeys::IntKey& key) {
    return std::string(key.name);
}

class MatchStartTest : public MatchTest {
protected:
    // Two players in one room, both on the map.
    void TwoOnTheMap(int totalusersKey = 30) {
        ana = &AddDevice("Ana");
        bia = &AddDevice("Bia");
        EnterRoom(*ana, "m1", true, totalusersKey);
        EnterRoom(*bia, "m1", false, totalusersKey);
        ana->Load("gameplay");
        bia->Load("gameplay");
        Tick();
    }
    bool RoomOpen(MatchDevice& device) {
        return device.With([] { return sky::RelayNetwork::CurrentRoom()->isOpen(); });
    }
    bool RoomVisible(MatchDevice& device) {
        return device.With([] { return sky::RelayNetwork::CurrentRoom()->isVisible(); });
    }
    int Bots(MatchDevice& device) { return device.Tagged("Bot"); }

    MatchDevice* ana = nullptr;
    MatchDevice* bia = nullptr;
};

TEST_F(MatchStartTest, TheRoomClosesAtThirtySecondsAndOnlyTheMasterFillsItWithBots) {
    TwoOnTheMap();
    EXPECT_EQ(ana->StoreInt(Key(bots)), 0);
    EXPECT_EQ(ana->StoreInt(Key(botslive)), 0);
    Seconds(29.0f, 5.0f);
    EXPECT_TRUE(RoomOpen(*ana));
    EXPECT_FALSE(ana->Shown("Aviao"));

    // Thirty seconds in: closed and unlisted, participants and the budget fixed from the room's two
    // players (not the application's), the aircraft shown.
    Seconds(2.0f, 5.0f);
    Ticks(5);
    for (MatchDevice* device : {ana, bia}) {
        EXPECT_FALSE(RoomOpen(*device)) << device->app.name();
        EXPECT_FALSE(RoomVisible(*device)) << device->app.name();
        EXPECT_EQ(device->StoreInt(Key(totalusers)), 30) << device->app.name();
        EXPECT_EQ(device->StoreInt(Key(bots)), 28) << device->app.name();
        EXPECT_TRUE(device->Shown("Aviao")) << device->app.name();
    }
    EXPECT_EQ(Bots(*ana), 0);

    // Fifty seconds in the first bot comes, and each player who has not jumped is put in at the jump
    // point, as team 1, named after its nickname on every client.
    TimeScale(1.0f);
    ASSERT_TRUE(TickUntil([&] { return ana->Find("Ana") != nullptr; }, 1500));
    const sky::Vector3 jumpPoint =
        ana->With([&] { return ana->Find("spawn1")->transform().localPosition(); });
    const sky::Vector3 at = ana->With([&] { return ana->Find("Ana")->transform().position(); });
    EXPECT_LT(sky::Vec3::Distance(at, jumpPoint), 1.0f);
    ASSERT_TRUE(TickUntil([&] { return bia->Find("Ana") != nullptr && ana->Find("Bia") != nullptr; }, 100));
    EXPECT_EQ(ana->With([] {
        return sky::RelayNetwork::LocalPlayer()->Property(PropertiesKeys::TeamKey)->AsString();
    }),
              "Delta");
    EXPECT_EQ(ana->Get<zk_UIReferences>()->saltado, 1);

    // The first wave: eight bots of the master, seen by both; the other client's budget is untouched.
    // (Looked at as soon as it is in: soon after, the first bots are armed and fight one another.)
    TimeScale(5.0f);
    ASSERT_TRUE(TickUntil([&] { return Bots(*ana) == 8 && Bots(*bia) == 8; }, 800));
    EXPECT_EQ(Bots(*ana), 8);
    EXPECT_EQ(Bots(*bia), 8) << "one wave for the room, not one a client";
    EXPECT_EQ(ana->StoreInt(Key(bots)), 20);
    EXPECT_EQ(ana->StoreInt(Key(botslive)), 8);
    EXPECT_EQ(bia->StoreInt(Key(bots)), 28);
    EXPECT_EQ(bia->StoreInt(Key(botslive)), 0);

    // Two bots die: each is replaced, one a second.
    TimeScale(1.0f);
    ana->With([&] {
        std::vector<sky::GameObject*> alive = sky::GameObject::FindGameObjectsWithTag("Bot");
        sky::RelayNetwork::Destroy(*alive[0]);
        sky::RelayNetwork::Destroy(*alive[1]);
        sky::Store::SetInt(Key(botslive), 6);
    });
    Ticks(3);
    EXPECT_EQ(Bots(*ana), 7) << "one replacement at once";
    Ticks(25);
    EXPECT_EQ(Bots(*ana), 7) << "at most one a second";
    Ticks(30);
    EXPECT_EQ(Bots(*ana), 8);
    EXPECT_EQ(ana->StoreInt(Key(bots)), 18);
    EXPECT_EQ(ana->StoreInt(Key(botslive)), 8);
    ASSERT_TRUE(TickUntil([&] { return Bots(*bia) == 8; }, 50));
}

TEST_F(MatchStartTest, TheBudgetIsTheFreePlacesAndAnEmptyOneMakesNoBot) {
    struct Case {
        int totalusers;
        int created;
        int left;
    };
    for (const Case c : {Case{1, 0, 0}, Case{4, 3, 0}, Case{12, 8, 3}}) {
        devices.clear();
        MatchDevice& solo = AddDevice("Solo");
        EnterRoom(solo, "b" + std::to_string(c.totalusers), true, c.totalusers);
        solo.Load("gameplay");
        // The match scene starts at normal time; the test speeds it up once it stands. The whole first
        // wave is in by then, before the bots that landed first have fought one another to a death,
        // which a replacement would follow.
        Tick();
        Seconds(90.0f, 10.0f);
        EXPECT_EQ(Bots(solo), c.created) << "totalusers " << c.totalusers;
        EXPECT_EQ(solo.StoreInt(Key(bots)), c.left) << "totalusers " << c.totalusers;
        EXPECT_EQ(solo.StoreInt(Key(botslive)), c.created) << "totalusers " << c.totalusers;
        EXPECT_NE(solo.Find("Solo"), nullptr) << "the player is put in even without bots";
    }
}

}  // namespace

namespace {

std::map<int, std::string> SceneViews(MatchDevice& device) {
    return device.With([] {
        std::map<int, std::string> views;
        for (sky::RelayView* view : sky::GameObject::FindObjectsOfType<sky::RelayView>(true)) {
            if (view->isSceneView()) {
                views[view->viewID()] = view->gameObject().name();
            }
        }
        return views;
    });
}

TEST_F(MatchStartTest, EveryClientNumbersTheIslandMapsViewsAlike) {
    ana = &AddDevice("Ana", true);
    bia = &AddDevice("Bia", true);
    EnterRoom(*ana, "v1", true);
    EnterRoom(*bia, "v1", false);
    ana->Load("gameplay");
    bia->Load("gameplay");
    Ticks(3);
    const std::map<int, std::string> a = SceneViews(*ana);
    ASSERT_GT(a.size(), 1u);
    EXPECT_EQ(a, SceneViews(*bia));
    // The island's networked objects come first, then the match's own.
    const auto arrival =
        std::find_if(a.begin(), a.end(), [](const auto& view) { return view.second == "Chegada"; });
    ASSERT_NE(arrival, a.end());
    EXPECT_TRUE(
        std::any_of(a.begin(), arrival, [](const auto& view) { return view.second == "AirDropStation"; }));
    EXPECT_EQ(std::count_if(a.begin(), a.end(), [](const auto& entry) { return entry.second == "Chegada"; }),
              1);
    // The countdown travels by that number: the other client hears the master's.
    Ticks(20);
    EXPECT_GT(bia->Get<ger_chegada>()->contador_number2, 25.0f);
}

TEST_F(MatchStartTest, AutomaticTeamsFillTheSmallerTeamAndATieGoesToDelta) {
    struct Case {
        int delta;
        int recon;
        const char* joins;
    };
    for (const Case c : {Case{3, 3, "Delta"}, Case{2, 1, "Recon"}, Case{0, 2, "Delta"}}) {
        devices.clear();
        std::vector<MatchDevice*> others;
        const std::string room = "t" + std::to_string(c.delta) + std::to_string(c.recon);
        for (int i = 0; i < c.delta + c.recon; ++i) {
            MatchDevice& other = AddDevice("P" + std::to_string(i));
            EnterRoom(other, room, i == 0);
            other.With([&] {
                sky::RelayNetwork::SetPlayerCustomProperties(
                    {{PropertiesKeys::TeamKey, i < c.delta ? "Delta" : "Recon"}});
                return 0;
            });
        }
        MatchDevice& late = AddDevice("Late");
        EnterRoom(late, room, c.delta + c.recon == 0);
        Ticks(5);
        late.With([&] {
            sky::RelayNetwork::CurrentRoom()->SetCustomProperties({{PropertiesKeys::GameModeKey, "TDM"}});
            sky::GameObject& object = sky::GameObject::Create("GameManager");
            zk_GameManager& game = object.AddComponent<zk_GameManager>();
            zk_RoomMenu& menu = object.AddComponent<zk_RoomMenu>();
            game.RoomMenu = menu;
            menu.GameManager = game;
            menu.CanSpawn = true;
            menu.AutoTeam();
            return 0;
        });
        EXPECT_EQ(late.With([] {
            return sky::RelayNetwork::LocalPlayer()->Property(PropertiesKeys::TeamKey)->AsString();
        }),
                  c.joins)
            << c.delta << " Delta, " << c.recon << " Recon";
    }
}

}  // namespace
