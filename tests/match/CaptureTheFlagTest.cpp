/*
 * Plays capture the flag on two or three simulated devices that share one relay room, each with
 * its own copy of the arena. SetUp registers the scene and the character template, puts Alpha
 * (Delta) and Bravo (Recon) in the room and loads the arena on both. Characters are spawned on the
 * device that owns them and walked through their controllers; taking, returning and capturing a
 * flag then follow from where they stand. Flag state is read from a device's own copy, team points
 * from the room's properties, and the personal score from the device's local player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charkit/CharacterHealth.h"
#include "content/scenes/CaptureTheFlagPiece.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_UpdateManager.h"
#include "match/MatchFixture.h"
#include "match/NamedAfterOwner.h"
#include "match/zk_CTFPlayerLogic.h"
#include "match/zk_FlagInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayTransformView.h"
#include "platform/relay/RelayView.h"

namespace {

const sky::Vector3 kDeltaBase{-20.0f, 0.0f, 0.0f};
const sky::Vector3 kReconBase{20.0f, 0.0f, 0.0f};

void BuildCtfArena() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    sky::GameObject& ground = sky::GameObject::Create("Ground");
    // A box 1 high centred at -0.5 puts the walking surface at y = 0, the height of both bases.
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<sky::BoxCollider>().SetSize({80.0f, 1.0f, 40.0f});
    // The last argument is the time a dropped flag lies before it goes home: 3 s, short enough to
    // wait out in a test.
    content::BuildFlag(Team::Delta, kDeltaBase, 3.0f);
    content::BuildFlag(Team::Recon, kReconBase, 3.0f);
}

// A plain networked player of capture the flag: named after its owner, its pose streamed, its health
// kept by the kit's component, its team told to the flags.
void BuildCtfPlayer(sky::GameObject& root) {
    sky::RelayView& view = root.AddComponent<sky::RelayView>();
    root.AddComponent<NamedAfterOwner>();
    sky::CharacterController& body = root.AddComponent<sky::CharacterController>();
    body.SetRadius(0.4f);
    body.SetCenter({0.0f, 1.0f, 0.0f});
    view.AddObserved(root.AddComponent<sky::RelayTransformView>());
    view.AddObserved(root.AddComponent<sky::CharacterHealth>());
    // The carried flag's place, 0.6 above the character's origin and 0.4 towards negative z, on a
    // child so that it moves and turns with the character.
    sky::GameObject& carry = sky::GameObject::Create("FlagPosition");
    carry.transform().SetParent(&root.transform(), false);
    carry.transform().SetLocalPosition({0.0f, 0.6f, -0.4f});
    root.AddComponent<zk_CTFPlayerLogic>().FlagPosition = carry.transform();
}

// One device's view of the kill feed.
struct Feed {
    std::vector<std::string> lines;
    sky::Subscription subscription;
};

class CaptureTheFlagTest : public MatchTest {
protected:
    // The order matters: the scene and template are registered before they are loaded or spawned,
    // the room is entered before its properties are set, and Alpha is added first, since alpha()
    // and bravo() pick devices by position.
    void SetUp() override {
        for (const char* name : {"Alpha", "Bravo"}) {
            MatchDevice& device = AddDevice(name);
            device.With([&device] {
                device.app.scenes().Register("CtfArena", 131, [] { BuildCtfArena(); });
                device.app.templates().Register("CtfPlayer",
                                                [](sky::GameObject& root) { BuildCtfPlayer(root); });
                return 0;
            });
        }
        EnterRoom(alpha(), "ctf", true);
        EnterRoom(bravo(), "ctf", false);
        alpha().With([] {
            // RoomInt gives -1 for a missing key, so both scores start as a real 0. Team1Score
            // counts for Delta.
            sky::RelayNetwork::CurrentRoom()->SetCustomProperties(
                {{PropertiesKeys::Team1Score, 0}, {PropertiesKeys::Team2Score, 0}});
            return 0;
        });
        SetTeam(alpha(), "Delta");
        SetTeam(bravo(), "Recon");
        // The subscriptions hold on to their feeds: no reallocation.
        feeds.reserve(devices.size());
        for (auto& device : devices) {
            device->With([&] { return device->app.scenes().LoadScene("CtfArena"); });
            Feed& feed = feeds.emplace_back();
            device->With([&feed] {
                // Keeps killer, text and team as one line, such as "Alpha|Obtained at the Recon
                // flag|Delta"; the second name and the two numbers are left out.
                feed.subscription = zk_EventHandler::Instance().OnKillFeed.Subscribe(
                    [&feed](const std::string& killer, const std::string&, const std::string& how,
                            const std::string& team, int,
                            int) { feed.lines.push_back(killer + "|" + how + "|" + team); });
                return 0;
            });
        }
        Ticks(10);
    }

    MatchDevice& alpha() { return *devices[0]; }
    MatchDevice& bravo() { return *devices[1]; }

    void SetTeam(MatchDevice& device, const std::string& team) {
        device.With([&] {
            sky::RelayNetwork::SetPlayerCustomProperties({{PropertiesKeys::TeamKey, team}});
            return 0;
        });
    }

    sky::GameObject* Spawn(MatchDevice& device, const sky::Vector3& at) {
        // Runs on the given device, which thereby owns the character. The ticks afterwards give
        // the other devices time to get their copies.
        sky::GameObject* player = device.With([&] {
            return sky::RelayNetwork::Instantiate("CtfPlayer", at, sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                                  0);
        });
        Ticks(5);
        return player;
    }

    // Walks the character to `to` through its controller, as a player moves it.
    void Walk(MatchDevice& device, sky::GameObject& player, const sky::Vector3& to) {
        // 400 steps of 0.15 cover 60 units; the longest walk here, base to base, is about 40 and
        // takes under 270. If the target is not reached the loop just ends, so the tests check the
        // outcome.
        for (int i = 0; i < 400; ++i) {
            const sky::Vector3 gap = to - player.transform().position();
            const sky::Vector3 flat(gap.x, 0.0f, gap.z);
            // Only the horizontal distance counts, since a target's height need not match the
            // character's. Stopping here also keeps a zero vector away from normalize.
            if (glm::length(flat) < 0.1f) {
                break;
            }
            device.With([&] {
                // The last step shrinks to what is left: with 0.12 to go it moves 0.12, not 0.15.
                // The small downward part of the move keeps the character on the ground.
                const float step = std::min(0.15f, glm::length(flat));
                return player.GetComponent<sky::CharacterController>()->Move(
                    glm::normalize(flat) * step + sky::Vector3(0.0f, -0.05f, 0.0f));
            });
            Tick();
        }
        Ticks(5);
    }

    void Kill(MatchDevice& device, sky::GameObject& player) {
        device.With([&] {
            // Killing does not remove the character: the first test destroys it before spawning
            // another.
            player.GetComponent<sky::CharacterHealth>()->Change(-1000.0f);
            return 0;
        });
    }

    zk_FlagInfo* Flag(MatchDevice& device, const Team team) {
        // Each device has its own copies of the flags, so the device passed in decides whose view
        // is returned. The result is null if its scene holds no flag of that team.
        for (zk_FlagInfo* flag :
             device.With([] { return sky::GameObject::FindObjectsOfType<zk_FlagInfo>(); })) {
            if (flag->Team == team) {
                return flag;
            }
        }
        return nullptr;
    }

    int RoomInt(MatchDevice& device, const std::string& key) {
        return device.With([&] {
            const sky::Value* value = sky::RelayNetwork::CurrentRoom()->Property(key);
            return value != nullptr ? value->AsInt() : -1;
        });
    }

    int Score(MatchDevice& device) {
        return device.With([] { return PlayerProperties::GetPlayerScore(sky::RelayNetwork::LocalPlayer()); });
    }

    std::vector<Feed> feeds;
};

TEST_F(CaptureTheFlagTest, AWholeRoundTakeDropReturnTakeAgainCaptureScore) {
    zk_FlagInfo* recon = Flag(alpha(), Team::Recon);
    zk_FlagInfo* reconSeen = Flag(bravo(), Team::Recon);
    ASSERT_NE(recon, nullptr);
    ASSERT_NE(reconSeen, nullptr);
    EXPECT_TRUE(recon->IsHome());

    // Take: Alpha (Delta) walks into the Recon flag.
    sky::GameObject* runner = Spawn(alpha(), kDeltaBase + sky::Vector3(0.0f, 0.1f, 3.0f));
    ASSERT_NE(runner, nullptr);
    Walk(alpha(), *runner, kReconBase);
    EXPECT_TRUE(recon->carried());
    EXPECT_TRUE(reconSeen->carried());
    ASSERT_EQ(feeds[0].lines.size(), 1u);
    EXPECT_EQ(feeds[0].lines[0], "Alpha|Obtained at the Recon flag|Delta");
    EXPECT_TRUE(feeds[1].lines.empty());

    // It travels with the carrier; the carrier dies halfway home and drops it there, once.
    Walk(alpha(), *runner, {0.0f, 0.0f, 0.0f});
    // The carry point is about 0.72 from the character's origin (0.6 up, 0.4 back); the rest of
    // the 2.0 leaves room for Bravo's copy to lag behind.
    EXPECT_LT(glm::distance(reconSeen->transform().position(), runner->transform().position()), 2.0f);
    Kill(alpha(), *runner);
    Ticks(10);
    EXPECT_FALSE(recon->carried());
    EXPECT_FALSE(reconSeen->carried());
    EXPECT_FALSE(reconSeen->IsHome());
    EXPECT_EQ(recon->drops(), 1);
    EXPECT_EQ(reconSeen->drops(), 1);
    // Far tighter than the 2.0 allowed while carried: both devices must put the flag down at the
    // same spot, not each beside its own copy of the carrier.
    EXPECT_LT(glm::length(reconSeen->transform().position() - recon->transform().position()), 0.01f);
    Ticks(30);
    EXPECT_EQ(reconSeen->drops(), 1);

    // Nobody comes: it goes home after its return time (3 s here).
    Seconds(1.0f, 1.0f);
    // 1 s plus the 40 ticks since the kill is still short of the 3 s; another 2.5 s passes it.
    EXPECT_FALSE(recon->IsHome());
    Seconds(2.5f, 1.0f);
    EXPECT_TRUE(recon->IsHome());
    EXPECT_TRUE(reconSeen->IsHome());

    // Take again with a new character, bring it home while the own flag stands there: captured.
    alpha().With([&] { return sky::RelayNetwork::Destroy(*runner); });
    sky::GameObject* second = Spawn(alpha(), kReconBase + sky::Vector3(-5.0f, 0.1f, 0.0f));
    ASSERT_NE(second, nullptr);
    Walk(alpha(), *second, kReconBase);
    EXPECT_TRUE(reconSeen->carried());
    // Ends at x = -17, 3 units from the Delta flag, which is close enough to capture.
    Walk(alpha(), *second, kDeltaBase + sky::Vector3(3.0f, 0.0f, 0.0f));
    Ticks(10);
    EXPECT_TRUE(recon->IsHome());
    EXPECT_TRUE(reconSeen->IsHome());
    EXPECT_FALSE(reconSeen->carried());
    // Credited once: one point for Delta and a score for Alpha alone.
    EXPECT_EQ(RoomInt(alpha(), PropertiesKeys::Team1Score), 1);
    EXPECT_EQ(RoomInt(bravo(), PropertiesKeys::Team1Score), 1);
    EXPECT_EQ(RoomInt(bravo(), PropertiesKeys::Team2Score), 0);
    // The whole round must give Alpha 150 to 199. A second credit of the same size would bring at
    // least 300, so the upper bound shows there was only one.
    EXPECT_GE(Score(alpha()), 150);
    EXPECT_LE(Score(alpha()), 199);
    EXPECT_EQ(Score(bravo()), 0);
    ASSERT_EQ(feeds[0].lines.size(), 3u);
    EXPECT_EQ(feeds[0].lines[2], "Alpha|Has capture Flag|Delta");
    EXPECT_TRUE(feeds[1].lines.empty());
}

TEST_F(CaptureTheFlagTest, ACarrierScoresOnlyWhileTheOwnFlagIsHomeAndATeamMateReturnsADroppedFlagByTouch) {
    zk_FlagInfo* delta = Flag(alpha(), Team::Delta);
    zk_FlagInfo* recon = Flag(alpha(), Team::Recon);
    // Bravo (Recon) takes the Delta flag and runs off with it.
    sky::GameObject* thief = Spawn(bravo(), kDeltaBase + sky::Vector3(0.0f, 0.1f, -5.0f));
    Walk(bravo(), *thief, kDeltaBase);
    // Ends at (-12, 0, 10), 10 units off the line z = 0 that Alpha walks between the bases, so
    // Alpha does not touch this flag on the way.
    Walk(bravo(), *thief, kDeltaBase + sky::Vector3(8.0f, 0.0f, 10.0f));
    EXPECT_TRUE(delta->carried());
    // Alpha touches nothing of its own at home, takes the Recon flag and reaches its base: the own
    // flag is away, so no capture.
    sky::GameObject* runner = Spawn(alpha(), kReconBase + sky::Vector3(0.0f, 0.1f, -4.0f));
    Walk(alpha(), *runner, kReconBase);
    EXPECT_TRUE(recon->carried());
    // x = -19 is 1 unit from the base, nearer than the 3 units that sufficed in the round above,
    // so only the missing own flag holds the capture back.
    Walk(alpha(), *runner, kDeltaBase + sky::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(recon->carried());
    EXPECT_EQ(RoomInt(alpha(), PropertiesKeys::Team1Score), 0);

    // Bravo dies; the dropped Delta flag is not home either.
    Kill(bravo(), *thief);
    Ticks(10);
    EXPECT_FALSE(delta->carried());
    EXPECT_FALSE(delta->IsHome());
    EXPECT_EQ(RoomInt(alpha(), PropertiesKeys::Team1Score), 0);
    // Alpha touches its own dropped flag: it goes home at once, long before its return time.
    Walk(alpha(), *runner, delta->transform().position());
    Ticks(3);
    EXPECT_TRUE(delta->IsHome());
    EXPECT_TRUE(Flag(bravo(), Team::Delta)->IsHome());
    // Sending the own flag home takes nothing: the feed tells only of the Recon flag taken.
    EXPECT_EQ(feeds[0].lines, std::vector<std::string>{"Alpha|Obtained at the Recon flag|Delta"});
    // Back at the base with the own flag at home: captured, once.
    Walk(alpha(), *runner, kDeltaBase + sky::Vector3(2.0f, 0.0f, 0.0f));
    Ticks(10);
    EXPECT_TRUE(recon->IsHome());
    EXPECT_EQ(RoomInt(bravo(), PropertiesKeys::Team1Score), 1);
    EXPECT_EQ(RoomInt(bravo(), PropertiesKeys::Team2Score), 0);
}

TEST_F(CaptureTheFlagTest, AnotherClientCannotCaptureDropOrTakeForTheCarrier) {
    sky::GameObject* runner = Spawn(alpha(), kReconBase + sky::Vector3(0.0f, 0.1f, -4.0f));
    sky::GameObject* other = Spawn(bravo(), kDeltaBase + sky::Vector3(0.0f, 0.1f, 6.0f));
    Walk(alpha(), *runner, kReconBase);
    zk_FlagInfo* recon = Flag(alpha(), Team::Recon);
    ASSERT_TRUE(recon->carried());
    const int alphaActor = alpha().With([] { return sky::RelayNetwork::LocalPlayer()->actorNumber(); });
    const int bravoActor = bravo().With([] { return sky::RelayNetwork::LocalPlayer()->actorNumber(); });
    const int runnerView = runner->GetComponent<sky::RelayView>()->viewID();
    const int otherView = other->GetComponent<sky::RelayView>()->viewID();
    // All five calls leave from Bravo's device, and none may change a flag or a score: a capture
    // counts only from the carrier, a drop only from the master, a pickup only with the sender's
    // own character.
    bravo().With([&] {
        sky::RelayView* view = Flag(bravo(), Team::Recon)->gameObject().GetComponent<sky::RelayView>();
        // A capture in the carrier's name, one in its own name, a drop though not the master, and a
        // pickup of the Delta flag with Alpha's character.
        view->RPC("OnCapture", sky::RpcTarget::AllBuffered, sky::PlayerRef{alphaActor});
        view->RPC("OnCapture", sky::RpcTarget::AllBuffered, sky::PlayerRef{bravoActor});
        view->RPC("OnDrop", sky::RpcTarget::AllBuffered, sky::Vector3(0.0f));
        Flag(bravo(), Team::Delta)
            ->gameObject()
            .GetComponent<sky::RelayView>()
            ->RPC("OnPickup", sky::RpcTarget::AllBuffered, sky::PlayerRef{bravoActor}, runnerView);
        // Ids and values from the network out of range: nothing happens, nothing breaks.
        Flag(bravo(), Team::Delta)
            ->gameObject()
            .GetComponent<sky::RelayView>()
            ->RPC("OnPickup", sky::RpcTarget::AllBuffered, sky::PlayerRef{bravoActor}, -7);
        return 0;
    });
    Ticks(10);
    EXPECT_TRUE(recon->carried());
    EXPECT_FALSE(Flag(alpha(), Team::Delta)->carried());
    EXPECT_TRUE(Flag(alpha(), Team::Delta)->IsHome());
    EXPECT_EQ(RoomInt(alpha(), PropertiesKeys::Team1Score), 0);
    EXPECT_EQ(RoomInt(alpha(), PropertiesKeys::Team2Score), 0);
    EXPECT_EQ(Score(bravo()), 0);
    EXPECT_EQ(Score(alpha()), 0);
    EXPECT_NE(otherView, 0);
}

TEST_F(CaptureTheFlagTest, ALateJoinerSeesTheFlagCarriedByItsCarrier) {
    sky::GameObject* runner = Spawn(alpha(), kReconBase + sky::Vector3(0.0f, 0.1f, -4.0f));
    Walk(alpha(), *runner, kReconBase);
    // Carried off first: at x = 5 the flag is 15 units from home, so Charlie's copy can be within
    // 1.5 of that spot only by following the carrier.
    Walk(alpha(), *runner, {5.0f, 0.0f, 0.0f});
    // Added after SetUp, so the scene and template are registered here under the same names.
    // Charlie gets no team, character or feed.
    MatchDevice& charlie = AddDevice("Charlie");
    charlie.With([&charlie] {
        charlie.app.scenes().Register("CtfArena", 131, [] { BuildCtfArena(); });
        charlie.app.templates().Register("CtfPlayer", [](sky::GameObject& root) { BuildCtfPlayer(root); });
        return 0;
    });
    EnterRoom(charlie, "ctf", false);
    charlie.Load("CtfArena");
    Ticks(2);
    charlie.With([&charlie] {
        // Messages are set running only once the arena is loaded, so that those about the flag
        // find its object in the scene.
        charlie.client().SetMessageQueueRunning(true);
        return 0;
    });
    Ticks(20);
    zk_FlagInfo* late = Flag(charlie, Team::Recon);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->carried());
    EXPECT_LT(glm::distance(late->transform().position(), sky::Vector3(5.0f, 0.0f, 0.0f)), 1.5f);
    EXPECT_TRUE(Flag(charlie, Team::Delta)->IsHome());
}

}  // namespace
