/*
 * Plays the bot creature on several devices joined in one room, all in this process, and checks
 * that they agree about it. Alpha's creature is the master, which patrols, picks targets and
 * strikes; the creatures on other devices are copies that follow it. SetUp registers the scene and
 * player template, joins the room and loads the arena. A test then acts on a device inside With,
 * lets messages travel during Ticks or Seconds, and compares the two sides. The later tests cover
 * damage, death, late joiners and bullets.
 */
#include <gtest/gtest.h>

#include <string>

#include "bots/zk_SimpleAI.h"
#include "charkit/CharacterHealth.h"
#include "core/zk_UpdateManager.h"
#include "match/MatchFixture.h"
#include "match/MatchStatics.h"
#include "match/NamedAfterOwner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayTransformView.h"
#include "platform/relay/RelayView.h"
#include "weapons/zk_Bullet.h"
#include "weapons/zk_BulletSettings.h"

namespace {

// A flat square of ground with one creature at its centre, and a plain networked player: named after
// its owner, its pose streamed, its health kept by the kit's component.
void BuildArena() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    sky::GameObject& ground = sky::GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at height 0, where creature and
    // players are placed. It reaches 120 to each side, which leaves room for the player put at
    // 100.
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<sky::BoxCollider>().SetSize({240.0f, 1.0f, 240.0f});
    sky::Templates::Instantiate("ShooterBot", {0.0f, 0.0f, 0.0f}, sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

void BuildPlayer(sky::GameObject& root) {
    sky::RelayView& view = root.AddComponent<sky::RelayView>();
    root.AddComponent<NamedAfterOwner>();
    root.AddComponent<sky::CharacterController>().SetRadius(0.4f);
    // Pose and health are both observed by the view, so what happens to them on the owner's device
    // reaches the mirrored player on the others. Every device builds the player with this function
    // and so lists them in the same order.
    view.AddObserved(root.AddComponent<sky::RelayTransformView>());
    view.AddObserved(root.AddComponent<sky::CharacterHealth>());
}

class SimpleAITest : public MatchTest {
protected:
    void SetUp() override {
        for (const char* name : {"Alpha", "Bravo"}) {
            MatchDevice& device = AddDevice(name);
            // With runs the callback for this device and hands back its result, which SpawnPlayer
            // uses to return the new object. Callbacks with nothing to report return 0.
            device.With([&device] {
                device.app.scenes().Register("BotArena", 130, [] { BuildArena(); });
                device.app.templates().Register("TestPlayer",
                                                [](sky::GameObject& root) { BuildPlayer(root); });
                return 0;
            });
        }
        // Alpha goes in first, with the flag set, and its creature is the one the tests treat as
        // master.
        EnterRoom(*devices[0], "arena", true);
        EnterRoom(*devices[1], "arena", false);
        for (auto& device : devices) {
            device->With([&] { return device->app.scenes().LoadScene("BotArena"); });
        }
        Ticks(5);
    }

    MatchDevice& alpha() { return *devices[0]; }
    MatchDevice& bravo() { return *devices[1]; }

    // A phone that comes into the room later, as the lobby brings it: dispatch paused over the load.
    MatchDevice& LateJoiner(const std::string& name) {
        MatchDevice& device = AddDevice(name);
        device.With([&device] {
            device.app.scenes().Register("BotArena", 130, [] { BuildArena(); });
            device.app.templates().Register("TestPlayer", [](sky::GameObject& root) { BuildPlayer(root); });
            return 0;
        });
        EnterRoom(device, "arena", false);
        // The scene, and with it a creature, is in place before dispatch resumes, so that messages
        // held back for the newcomer find the object they are meant for.
        device.Load("BotArena");
        Ticks(2);
        device.With([&device] {
            device.client().SetMessageQueueRunning(true);
            return 0;
        });
        Ticks(20);
        return device;
    }

    // Null when the device has no creature, which is how the tests see that it was removed.
    zk_SimpleAI* Bot(MatchDevice& device) { return device.Get<zk_SimpleAI>(); }

    sky::GameObject* SpawnPlayer(MatchDevice& device, const sky::Vector3& at) {
        // The device that instantiates the player owns it. NamedAfterOwner then gives the mirrored
        // object on the other device the owner's name, by which tests look it up.
        return device.With([&] {
            return sky::RelayNetwork::Instantiate("TestPlayer", at, sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                                  0);
        });
    }

    // Measures between objects of two separate scenes, which works because both use the same
    // coordinates.
    static float Gap(zk_SimpleAI& a, zk_SimpleAI& b) {
        return glm::distance(a.transform().position(), b.transform().position());
    }
};

TEST_F(SimpleAITest, PatrolsOnTheMasterAndItsCopyFollowsTheStream) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    ASSERT_NE(master, nullptr);
    ASSERT_NE(copy, nullptr);
    Seconds(6.0f, 1.0f);
    // It has walked somewhere of its own choosing, and the copy shows it there.
    EXPECT_GT(glm::length(master->transform().position()), 1.0f);
    // The copy trails the streamed pose of a moving creature, so the two are compared with a
    // margin and not for equality.
    EXPECT_LT(Gap(*master, *copy), 0.6f);
    EXPECT_EQ(master->colorState(), 0);
    EXPECT_EQ(copy->colorState(), 0);
}

TEST_F(SimpleAITest, WatchesFollowsAndStrikesAPlayerAndTheCopiesAgree) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    ASSERT_NE(master, nullptr);
    ASSERT_NE(copy, nullptr);
    // Far away at first: nobody to watch.
    sky::GameObject* player = SpawnPlayer(bravo(), {40.0f, 0.0f, 40.0f});
    ASSERT_NE(player, nullptr);
    // The player stands at (40, 40), about 57 from the centre, well outside the look range, which
    // lies between 24 and 26.
    Seconds(2.0f, 1.0f);
    EXPECT_FALSE(master->Target);

    // Within look range: the master takes the player as its target and tells the copy.
    bravo().With([&] {
        // Moved on Bravo's device because the player's pose is streamed from its owner. The offset
        // is taken from the master's present position, as patrol has carried it away from the
        // centre.
        player->transform().SetPosition(master->transform().position() + sky::Vector3(18.0f, 0.0f, 0.0f));
        return 0;
    });
    Seconds(6.0f, 1.0f);
    ASSERT_TRUE(master->Target);
    EXPECT_EQ(master->Target->gameObject().name(), "Bravo");
    ASSERT_TRUE(copy->Target);
    // The copy must point at Bravo's own object for the player, not at the mirrored one on Alpha's
    // device.
    EXPECT_EQ(&copy->Target->gameObject(), player);

    // Within follow range: it comes and strikes, every AttackRate seconds.
    bravo().With([&] {
        player->transform().SetPosition(master->transform().position() + sky::Vector3(6.0f, 0.0f, 0.0f));
        return 0;
    });
    Seconds(2.0f, 1.0f);
    // The state is 0 on patrol, as the first test shows, and 2 once the creature goes after its
    // target.
    EXPECT_EQ(master->colorState(), 2);
    EXPECT_EQ(copy->colorState(), 2);
    Seconds(6.0f, 1.0f);
    EXPECT_GE(master->strikes(), 2);
    EXPECT_LT(glm::distance(master->transform().position(), master->Target->position()), 2.0f);
    const sky::CharacterHealth* own = player->GetComponent<sky::CharacterHealth>();
    sky::GameObject* mirrored = alpha().Find("Bravo");
    ASSERT_NE(mirrored, nullptr);
    const sky::CharacterHealth* seen = mirrored->GetComponent<sky::CharacterHealth>();
    // How many strikes fit into the time depends on the approach, so the expected health is worked
    // out from the count: two strikes of 20 leave 60. The strikes are made by the master, yet it
    // is the owner's health that falls.
    EXPECT_FLOAT_EQ(own->Health, 100.0f - 20.0f * static_cast<float>(master->strikes()));
    // Alpha's mirrored player gets its health back through the observed component, which closes
    // the circle from master to owner to mirror.
    EXPECT_FLOAT_EQ(seen->Health, own->Health);
    // Both clients show it where the master has it.
    EXPECT_LT(Gap(*master, *copy), 0.6f);
}

TEST_F(SimpleAITest, TakesAPlayerAsTargetOnlyWithinLookRange) {
    // The two distances stand just either side of the look range. The far one comes first, while
    // there is no target, so a target kept from the near case cannot blur the result.
    const struct {
        float distance;
        bool watched;
    } cases[] = {{26.0f, false}, {24.0f, true}};
    zk_SimpleAI* master = Bot(alpha());
    ASSERT_NE(master, nullptr);
    sky::GameObject* player = SpawnPlayer(bravo(), {80.0f, 0.0f, 80.0f});
    ASSERT_NE(player, nullptr);
    for (const auto& c : cases) {
        // Held in place, so patrol steps do not change the distance.
        alpha().With([&] {
            master->Agent->SetSpeed(0.0f);
            return 0;
        });
        bravo().With([&] {
            player->transform().SetPosition(master->transform().position() +
                                            sky::Vector3(c.distance, 0.0f, 0.0f));
            return 0;
        });
        Seconds(6.0f, 1.0f);
        EXPECT_EQ(static_cast<bool>(master->Target), c.watched) << "at " << c.distance;
    }
}

TEST_F(SimpleAITest, FiveHitsOfTwentyKillItOnEveryClientAndTheMasterRemovesIt) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    ASSERT_NE(copy, nullptr);
    sky::GameObject* player = SpawnPlayer(bravo(), {30.0f, 0.0f, 30.0f});
    const int shooter = player->GetComponent<sky::RelayView>()->viewID();
    Ticks(10);
    // Hits are made on the copy, but both sides must show 80, 60, 40 and 20 in turn: the call
    // reaches every device and counts once on each.
    for (int hit = 1; hit <= 4; ++hit) {
        bravo().With([&] {
            copy->DoDamage(20, shooter);
            return 0;
        });
        Ticks(5);
        EXPECT_EQ(copy->Health, 100 - 20 * hit);
        EXPECT_EQ(master->Health, 100 - 20 * hit);
    }
    EXPECT_FALSE(master->death);
    bravo().With([&] {
        copy->DoDamage(20, shooter);
        return 0;
    });
    Ticks(10);
    // Looked up again, because `master` and `copy` point to removed objects from here on and must
    // not be used.
    EXPECT_EQ(alpha().Get<zk_SimpleAI>(), nullptr);
    EXPECT_EQ(bravo().Get<zk_SimpleAI>(), nullptr);
    // The burst where it fell, on both.
    EXPECT_NE(alpha().Find("BotDeathEffect(Clone)"), nullptr);
    EXPECT_NE(bravo().Find("BotDeathEffect(Clone)"), nullptr);
}

TEST_F(SimpleAITest, AShotCreatureChasesItsShooterAtAnyDistanceFiveTimesAsFast) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    sky::GameObject* player = SpawnPlayer(bravo(), {100.0f, 0.0f, 0.0f});
    const int shooter = player->GetComponent<sky::RelayView>()->viewID();
    Ticks(10);
    // Read before the hit, since being shot is what raises the speed.
    const float speed = master->Agent->speed();
    bravo().With([&] {
        copy->DoDamage(10, shooter);
        return 0;
    });
    // At a distance of 100 the player is far outside the look range, so only the hit can have made
    // it the target.
    Seconds(8.0f, 1.0f);
    ASSERT_TRUE(master->Target);
    EXPECT_EQ(master->Target->gameObject().name(), "Bravo");
    EXPECT_TRUE(master->personal);
    EXPECT_FLOAT_EQ(master->Agent->speed(), speed * 5.0f);
    EXPECT_EQ(master->colorState(), 2);
    // Coming at it across the field.
    EXPECT_GT(master->transform().position().x, 40.0f);
}

TEST_F(SimpleAITest, ADamageCallNamingAnotherPlayersViewTurnsTheCreatureOnItsRealSender) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    // Both players stand 60 away, beyond the look range, so the target can come from the damage
    // call alone.
    sky::GameObject* alphaPlayer = SpawnPlayer(alpha(), {60.0f, 0.0f, 0.0f});
    SpawnPlayer(bravo(), {0.0f, 0.0f, 60.0f});
    Ticks(10);
    const int framed = alphaPlayer->GetComponent<sky::RelayView>()->viewID();
    // A negative amount heals nothing.
    bravo().With([&] {
        // The argument names Alpha's player while the call comes from Bravo. The creature must go
        // by the sender, and it turns even though the amount takes no health.
        copy->DoDamage(-50, framed);
        return 0;
    });
    Ticks(5);
    EXPECT_EQ(master->Health, 100);
    EXPECT_EQ(copy->Health, 100);
    ASSERT_TRUE(master->Target);
    EXPECT_EQ(master->Target->gameObject().name(), "Bravo");
}

TEST_F(SimpleAITest, ALateJoinerGetsTheHealthAndTargetAndNoCreatureOnceItIsDead) {
    zk_SimpleAI* master = Bot(alpha());
    // At 12 the player is inside the look range, so the creature has a target before the newcomer
    // arrives.
    sky::GameObject* player = SpawnPlayer(alpha(), {12.0f, 0.0f, 0.0f});
    Seconds(3.0f, 1.0f);
    alpha().With([&] {
        master->DoDamage(30, player->GetComponent<sky::RelayView>()->viewID());
        return 0;
    });
    Ticks(5);
    MatchDevice& charlie = LateJoiner("Charlie");
    zk_SimpleAI* late = Bot(charlie);
    ASSERT_NE(late, nullptr);
    // Charlie's scene builds a fresh creature with full health, so 70 and the target must have
    // reached it through the room.
    EXPECT_EQ(late->Health, 70);
    ASSERT_TRUE(late->Target);
    EXPECT_EQ(late->Target->gameObject().name(), "Alpha");

    alpha().With([&] {
        // More than the 70 that is left, so a single call kills.
        master->DoDamage(100, 0);
        return 0;
    });
    Ticks(10);
    EXPECT_EQ(charlie.Get<zk_SimpleAI>(), nullptr);
    MatchDevice& dave = LateJoiner("Dave");
    // Loading the arena creates a creature on Dave's device too. Finding none shows that the
    // removal also reaches those who join after the death.
    EXPECT_EQ(dave.Get<zk_SimpleAI>(), nullptr);
}

TEST_F(SimpleAITest, APlayersBulletHurtsTheCreatureOnEveryClientAndTurnsItOnTheShooter) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    // Held in place so that the shot's line stays on it.
    alpha().With([&] {
        master->Agent->SetSpeed(0.0f);
        return 0;
    });
    Ticks(10);
    // Taken from the copy, because the bullet flies in Bravo's scene and has to meet the creature
    // there.
    const sky::Vector3 at = copy->transform().position();
    sky::GameObject* shooter = SpawnPlayer(bravo(), at + sky::Vector3(0.0f, 0.0f, -40.0f));
    Ticks(5);
    bravo().With([&] {
        // The view id set here is how the hit gets traced to this player. Standing 40 away, it
        // would not be noticed by sight.
        Match().m_view = shooter->GetComponent<sky::RelayView>()->viewID();
        // Starts 8 short of the creature on the shooter's side and 1.2 above the ground, so that
        // it meets the body.
        sky::GameObject* shot = sky::Templates::Instantiate("Bullet", at + sky::Vector3(0.0f, 1.2f, -8.0f));
        zk_BulletSettings settings;
        settings.Damage = 30.0f;
        settings.Speed = 200.0f;
        settings.WeaponName = "M4A1";
        shot->GetComponent<zk_Bullet>()->SetUp(settings);
        return 0;
    });
    Ticks(10);
    // One hit of 30 leaves 70 on both sides; a bullet counted once per device would leave less.
    EXPECT_EQ(copy->Health, 70);
    EXPECT_EQ(master->Health, 70);
    ASSERT_TRUE(master->Target);
    EXPECT_EQ(master->Target->gameObject().name(), "Bravo");
    EXPECT_TRUE(master->personal);
}

}  // namespace
