#include <algorithm>

#include "MatchFixture.h"
#include "match/CharacterDescent.h"
#include "match/MatchRecord.h"
#include "match/MembersOnMap.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

namespace {

// Two phones in one room, each with a bare map that tells the room where its player is, and an end
// screen to go to; the first made the room and is its master.
class MembersOnMapTest : public MatchTest {
protected:
    void SetUp() override {
        for (const char* name : {"Ana", "Ben"}) {
            MatchDevice& device = AddDevice(name);
            device.app.scenes().Register("testmap", 90, [] {
                // A new match: no one has died in it yet.
                MatchRecord::Current().Clear();
                MembersOnMap::Ensure("testmap");
            });
            device.app.scenes().Register("testend", 91, [] {});
        }
        master = devices[0].get();
        other = devices[1].get();
    }

    void Play(const std::string& room) {
        EnterRoom(*master, room, true);
        EnterRoom(*other, room, false);
        for (MatchDevice* device : {master, other}) {
            device->Load("testmap");
            device->With([&] { return device->client().SetMessageQueueRunning(true); });
        }
        Ticks(10);
    }
    // As the death's end screen comes: the scene changes, the room and its dispatch stay.
    static void EndScreen(MatchDevice& device) {
        device.With([&] { return device.app.scenes().LoadScene("testend"); });
    }
    static void Die(MatchDevice& device) {
        device.With([&] {
            MatchRecord::Current().Death(1.0, device.app.name(), "", "rifle", {});
            return true;
        });
    }
    // Whose the master role is, after the room has had time to switch it.
    std::string MasterAfterALook() {
        Ticks(100);
        return master->client().isMasterClient() ? "master" : other->client().isMasterClient() ? "other" : "";
    }

    MatchDevice* master = nullptr;
    MatchDevice* other = nullptr;
};

TEST_F(MembersOnMapTest, AMasterWhosePlayerIsOutHandsTheRoomToOneStillPlaying) {
    struct Case {
        const char* what;
        bool masterDies;
        bool masterOffMap;
        bool otherDies;
        bool otherOffMap;
        const char* masterAfter;
    };
    const Case cases[] = {
        {"both playing", false, false, false, false, "master"},
        {"the master's player died", true, false, false, false, "other"},
        {"the master is on its end screen, the other watches the map", true, true, true, false, "other"},
        {"both died and watch the map", true, false, true, false, "master"},
        {"both on their end screens", true, true, true, true, "master"},
        {"the other is on its end screen, the master plays", false, false, true, true, "master"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play("room" + std::to_string(++round));
        ASSERT_TRUE(master->client().isMasterClient());
        if (c.otherDies) {
            Die(*other);
        }
        if (c.otherOffMap) {
            EndScreen(*other);
        }
        Ticks(30);
        if (c.masterDies) {
            Die(*master);
        }
        if (c.masterOffMap) {
            EndScreen(*master);
        }
        EXPECT_EQ(MasterAfterALook(), c.masterAfter);
        for (MatchDevice* device : {master, other}) {
            device->With([&] { return device->client().LeaveRoom(); });
        }
        ASSERT_TRUE(TickUntil([&] { return master->client().inLobby() && other->client().inLobby(); }));
        // Out of the room, nothing is left to hand over.
        Ticks(2);
        EXPECT_EQ(master->Get<MembersOnMap>(), nullptr);
    }
}

TEST_F(MembersOnMapTest, AWatcherTakesTheRoomWhenTheLastPlayerLeavesTheMapAndIsNoParticipant) {
    other->client().SetSpectator(true);
    Play("watched");
    EXPECT_EQ(master->With([&] { return MembersOnMap::PlayingMembers(*master->client().room()); }), 1);
    EXPECT_EQ(master->client().room()->playerCount(), 2);
    // The last player dead and gone to its end screen: the one watching the map holds the bots now.
    Die(*master);
    EXPECT_EQ(MasterAfterALook(), "master");
    EndScreen(*master);
    EXPECT_EQ(MasterAfterALook(), "other");
}

// The room's bots land under one master; another takes them over.
class TakenOverBotsTest : public MatchTest {};

TEST_F(TakenOverBotsTest, BotsANewMasterTakesOverCarryOnFromTheirLanding) {
    MatchDevice& ana = AddDevice("Ana");
    MatchDevice& bia = AddDevice("Bia");
    EnterRoom(ana, "t1", true);
    EnterRoom(bia, "t1", false);
    ana.Load("gameplay");
    bia.Load("gameplay");
    // The map's start puts normal time back: faster only from then on.
    Tick();
    TimeScale(5.0f);
    // The bots Bia's copies show on the ground, as their owner Ana streams it.
    const auto landedOn = [](MatchDevice& device) {
        return device.With([] {
            std::vector<int> views;
            for (sky::GameObject* bot : sky::GameObject::FindGameObjectsWithTag("Bot")) {
                const CharacterDescent* descent = bot->GetComponent<CharacterDescent>();
                if (descent->phase() == CharacterDescent::kLanded) {
                    views.push_back(bot->GetComponent<sky::RelayView>()->viewID());
                }
            }
            return views;
        });
    };
    ASSERT_TRUE(TickUntil([&] { return landedOn(bia).size() >= 3; }, 3000));
    const std::vector<int> landed = landedOn(bia);
    ana.With([] { return sky::RelayNetwork::LeaveRoom(); });
    ASSERT_TRUE(TickUntil([&] { return bia.client().isMasterClient(); }, 200));
    Ticks(5);
    // Now Bia's own: still on the ground, not back in the free fall its own step for them last saw.
    const std::vector<int> stillLanded = landedOn(bia);
    for (const int view : landed) {
        EXPECT_NE(std::find(stillLanded.begin(), stillLanded.end(), view), stillLanded.end())
            << "bot " << view;
    }
    EXPECT_TRUE(bia.With([] {
        const auto tagged = sky::GameObject::FindGameObjectsWithTag("Bot");
        return std::all_of(tagged.begin(), tagged.end(), [](sky::GameObject* bot) {
            const CharacterDescent* descent = bot->GetComponent<CharacterDescent>();
            return descent->phase() == descent->passo;
        });
    })) << "every bot is Bia's own now";
}

}  // namespace
