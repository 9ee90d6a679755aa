/*
 * Puts one character in a room shared by two clients and checks that the copy on the second client
 * agrees with the owner's object on the first. The tests drive one side through script input or
 * direct calls, step the shared ticks, then read the motor, health, weapon or grenade on the
 * other. Each starts with Spawn and stops if the copy is null, since later lines dereference it.
 * Calls that depend on which client is running go through that client's With. The last test skips
 * the network and hands hand-made streams straight to the copy's components.
 */
#include <cmath>

#include "charkit/CharacterFixture.h"
#include "charkit/Grenade.h"
#include "charkit/GrenadeThrower.h"
#include "platform/engine/Vectors.h"
#include "platform/relay/RelayStream.h"

namespace {

using sky::CharacterHealth;
using sky::CharacterMotor;
using sky::ThirdPersonInput;

class CharacterSyncTest : public CharacterRoomTest {
protected:
    // The client added with true becomes the owner in each test; the one added with false holds
    // the copy.
    void SetUp() override {
        owner = &AddInRoom("owner", true);
        other = &AddInRoom("other", false);
    }

    // Holds the button down for exactly one tick. The release is written after that tick and gets
    // none of its own, so two presses with no tick between them would look like one long hold.
    void Press(sky::GameObject* character, const char* button) {
        auto& input = Get<ThirdPersonInput>(character);
        input.SetScriptButton(button, true);
        Tick();
        input.SetScriptButton(button, false);
    }

    KitDevice* owner = nullptr;
    KitDevice* other = nullptr;
};

TEST_F(CharacterSyncTest, TheCopyFollowsMovesJumpsCrouchesRollsAndCoverWithinOneStreamInterval) {
    const Pair pair = Spawn(*owner, *other, kPlayerTemplate, {0.0f, 0.05f, 0.0f});
    ASSERT_NE(pair.copy, nullptr);
    auto& input = Get<ThirdPersonInput>(pair.owner);
    input.Source = ThirdPersonInput::InputSource::Script;
    auto& mine = Get<CharacterMotor>(pair.owner);
    auto& copy = Get<CharacterMotor>(pair.copy);
    Ticks(30);
    ASSERT_TRUE(mine.isGrounded());
    // Both clients' registries hold the character, for their bots to see.
    EXPECT_TRUE(sky::CharacterRegistry::Of(owner->app).Contains(mine));
    EXPECT_TRUE(sky::CharacterRegistry::Of(other->app).Contains(copy));
    EXPECT_EQ(mine.sideNumber(), copy.sideNumber());
    EXPECT_GT(mine.sideNumber(), 0);
    // The stream interval counted in ticks. The limits below are multiples of it, so they follow
    // the interval if it changes.
    const int interval = IntervalTicks();

    // Walking: the copy is never more than about one interval's walk behind.
    input.SetScriptAxis("Vertical", 1.0f);
    float worstLag = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Tick();
        // The first two intervals are left out: the copy cannot start walking until the owner's
        // first moving update has reached it.
        if (i > 2 * interval) {
            worstLag = std::max(worstLag, sky::Vec3::Distance(pair.owner->transform().position(),
                                                              pair.copy->transform().position()));
        }
    }
    input.SetScriptAxis("Vertical", 0.0f);
    EXPECT_GT(pair.owner->transform().position().z, 2.0f);
    // The limit is the distance walked in 0.2 s; a walk speed of 2 m/s, for instance, would allow
    // 0.4 m.
    EXPECT_LT(worstLag, mine.WalkSpeed * 0.1f * 2.0f);
    // Once the owner stops, the copy must close the gap to under 5 cm. A result of 0 or more means
    // the condition was met within the given ticks.
    EXPECT_GE(TicksUntil(
                  [&] {
                      return sky::Vec3::Distance(pair.owner->transform().position(),
                                                 pair.copy->transform().position()) < 0.05f;
                  },
                  3 * interval),
              0);

    // One action on the owner and the state it must lead to. The same predicate is asked of both
    // motors, so owner and copy are held to the same rule.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<bool(const CharacterMotor&)> state;
    };
    // The order matters, because each step starts from what the one before left behind: "stand"
    // presses the same button that "crouch" did and so undoes it.
    const Step steps[] = {
        {"jump", [&] { Press(pair.owner, "Jump"); }, [](const CharacterMotor& m) { return !m.isGrounded(); }},
        {"crouch",
         [&] {
             // Gives the jump time to land, so that the crouch starts from the ground.
             Ticks(40);
             Press(pair.owner, "Crouch");
         },
         [](const CharacterMotor& m) { return m.isCrouching(); }},
        {"stand", [&] { Press(pair.owner, "Crouch"); },
         [](const CharacterMotor& m) { return !m.isCrouching(); }},
        {"roll",
         [&] {
             // The same button that crouches makes a roll when the character is running. The axis
             // and Run get one tick to themselves first, so the character is already running when
             // the press comes.
             input.SetScriptAxis("Horizontal", 1.0f);
             input.SetScriptButton("Run", true);
             Tick();
             Press(pair.owner, "Crouch");
             input.SetScriptAxis("Horizontal", 0.0f);
             input.SetScriptButton("Run", false);
         },
         [](const CharacterMotor& m) { return m.isRolling(); }},
        {"cover",
         [&] {
             // The wait lets the roll end before the character is put within reach of the wall,
             // and five more ticks settle it there before the press.
             Ticks(40);
             pair.owner->transform().SetPosition({-5.2f, 0.05f, 0.0f});
             Ticks(5);
             Press(pair.owner, "Cover");
         },
         [](const CharacterMotor& m) { return m.isInCover(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The owner is checked with no further tick, since Press has already run one. Only the
        // copy is given an interval to catch up.
        EXPECT_TRUE(step.state(mine));
        EXPECT_GE(TicksUntil([&] { return step.state(copy); }, interval), 0);
    }
    // The roll moved the capsule, and cover put its back to the wall.
    EXPECT_NEAR(mine.coverNormal().x, 1.0f, 0.01f);
    // The wall's face is at x -5.8, and the character's centre stands one radius plus a 0.12 gap
    // in front of it. A radius of 0.3 would put it at -5.38.
    EXPECT_NEAR(pair.owner->transform().position().x, -5.8f + mine.Radius + 0.12f, 0.1f);
}

TEST_F(CharacterSyncTest, AHitDealsDamageOnceOnEveryCopyAndDeathFiresOnce) {
    const Pair pair = Spawn(*owner, *other, kPlayerTemplate, {0.0f, 0.05f, 0.0f});
    ASSERT_NE(pair.copy, nullptr);
    auto& mine = Get<CharacterHealth>(pair.owner);
    auto& copy = Get<CharacterHealth>(pair.copy);
    // Index 0 counts the events on the owner's object, index 1 those on the copy.
    int hits[2] = {0, 0};
    int deaths[2] = {0, 0};
    const sky::Subscription s1 = mine.Hit.Subscribe([&](const sky::HitInfo&) { ++hits[0]; });
    const sky::Subscription s2 = copy.Hit.Subscribe([&](const sky::HitInfo&) { ++hits[1]; });
    const sky::Subscription s3 = mine.Died.Subscribe([&] { ++deaths[0]; });
    const sky::Subscription s4 = copy.Died.Subscribe([&] { ++deaths[1]; });
    Ticks(10);

    // The other client finds the hit and sends it to every copy.
    sky::HitInfo hit;
    hit.damage = 30.0f;
    hit.type = 4;
    // The hit is applied on the copy, yet both sides must end at 100 - 30 = 70 with one Hit event
    // each.
    other->With([&] { copy.ApplyHit(hit); });
    Ticks(20);
    EXPECT_FLOAT_EQ(mine.Health, 70.0f);
    EXPECT_FLOAT_EQ(copy.Health, 70.0f);
    EXPECT_EQ(hits[0], 1);
    EXPECT_EQ(hits[1], 1);

    // More than the 70 points left, so this hit kills.
    hit.damage = 90.0f;
    other->With([&] { copy.ApplyHit(hit); });
    Ticks(10);
    // Two more hits after the death, one from each client. Neither may raise Hit or Died again,
    // which is why the counts below stay at two hits and one death.
    other->With([&] { copy.ApplyHit(hit); });
    owner->With([&] { mine.ApplyHit(hit); });
    Ticks(20);
    EXPECT_TRUE(mine.isDead());
    EXPECT_TRUE(copy.isDead());
    EXPECT_EQ(deaths[0], 1);
    EXPECT_EQ(deaths[1], 1);
    EXPECT_EQ(hits[0], 2);
    EXPECT_EQ(hits[1], 2);
    EXPECT_TRUE(Get<CharacterMotor>(pair.owner).isDead());
    EXPECT_TRUE(Get<CharacterMotor>(pair.copy).isDead());
    // Health stops at zero: 70 - 90 is not passed on as -20.
    EXPECT_FLOAT_EQ(copy.receivedHealth(), 0.0f);
}

TEST_F(CharacterSyncTest, TheCopyTakesOverHealthChangesMadeOnlyOnTheOwner) {
    const Pair pair = Spawn(*owner, *other, kPlayerTemplate, {0.0f, 0.05f, 0.0f});
    ASSERT_NE(pair.copy, nullptr);
    auto& mine = Get<CharacterHealth>(pair.owner);
    auto& copy = Get<CharacterHealth>(pair.copy);
    Ticks(10);
    // A hit dealt here only (as one a late joiner missed), then a heal made here only.
    sky::HitInfo hit;
    hit.damage = 60.0f;
    // Deal changes this object alone, unlike ApplyHit, which reaches every copy. The copy can
    // therefore learn of the loss only from the owner's health in the stream: 100 - 60 = 40, and
    // 65 after the heal of 25.
    owner->With([&] { return mine.Deal(hit); });
    EXPECT_GE(TicksUntil([&] { return std::fabs(copy.Health - 40.0f) < 1e-3f; }, 30), 0);
    owner->With([&] { mine.Change(25.0f); });
    EXPECT_GE(TicksUntil([&] { return std::fabs(copy.Health - 65.0f) < 1e-3f; }, 30), 0);
    EXPECT_FALSE(copy.isDead());
}

TEST_F(CharacterSyncTest, TheCopyHearsTheOwnersShotsAndSeesItsGrenadesWithoutTheirBlast) {
    const Pair pair = Spawn(*owner, *other, kPlayerTemplate, {0.0f, 0.05f, 0.0f});
    ASSERT_NE(pair.copy, nullptr);
    auto& input = Get<ThirdPersonInput>(pair.owner);
    input.Source = ThirdPersonInput::InputSource::Script;
    std::vector<int> heard;
    const sky::Subscription sub =
        Get<ThirdPersonInput>(pair.copy).RemoteShot.Subscribe([&](int weapon) { heard.push_back(weapon); });
    owner->With([&] { input.inputWeapon(2); });
    Ticks(10);
    EXPECT_EQ(Get<sky::WeaponHolder>(pair.copy).current(), 2);
    owner->With([&] { return Get<sky::WeaponHolder>(pair.owner).Fire(); });
    Ticks(10);
    // The event carries 1 for the weapon selected as 2, so its number is not the index given to
    // inputWeapon.
    EXPECT_EQ(heard, std::vector<int>{1});

    auto& grenades = Get<sky::GrenadeThrower>(pair.owner);
    owner->With([&] {
        grenades.BeginAim();
        grenades.SetTarget({0.0f, 0.0f, 10.0f});
        return grenades.Throw();
    });
    // The grenade needs some ticks to appear on the other client. The test must stop here if it
    // does not, because the next lines use the found object unchecked.
    ASSERT_TRUE(TickUntil(
        [&] { return other->With([] { return sky::GameObject::Find("Grenade") != nullptr; }); }, 20));
    const sky::Grenade* copy =
        other->With([] { return sky::GameObject::Find("Grenade")->GetComponent<sky::Grenade>(); });
    ASSERT_NE(copy, nullptr);
    // The copy is there to be seen; with damage on as well, one throw could hurt once per client.
    EXPECT_FALSE(copy->DealsDamage);
}

TEST_F(CharacterSyncTest, AForgedStreamWithAnOutOfRangeIdOrAShortArrayIsRefused) {
    const Pair pair = Spawn(*owner, *other, kPlayerTemplate, {0.0f, 0.05f, 0.0f});
    ASSERT_NE(pair.copy, nullptr);
    // Lets genuine updates arrive first, so the values compared below are the character's real
    // resting state.
    Ticks(20);
    auto& motor = Get<CharacterMotor>(pair.copy);
    auto& input = Get<ThirdPersonInput>(pair.copy);
    auto& health = Get<CharacterHealth>(pair.copy);
    using V = std::vector<sky::Value>;
    const sky::Vector3 aim{0.0f, 0.0f, 1.0f};
    const sky::RelayMessageInfo info{};
    struct Case {
        const char* what;
        sky::Component* target;
        V values;
    };
    // The motor reads aim, gun type, a flag, hits and phase; the input reads aim, flags and
    // weapon; the health reads one number. Each case spoils one thing in an otherwise proper
    // array. NaN needs its own case because it compares false with both ends of a range.
    const Case cases[] = {
        {"motor: short", &motor, V{sky::Value(aim), sky::Value(3), sky::Value(true), sky::Value(2)}},
        {"motor: gun type out of range", &motor, V{aim, 99, true, 2, 7}},
        {"motor: negative hits", &motor, V{aim, 3, true, -5, 7}},
        {"motor: wrong kinds", &motor, V{3, aim, true, 2, 7}},
        {"motor: not finite", &motor, V{sky::Vector3(NAN, 0, 1), 3, true, 2, 7}},
        {"input: short", &input, V{aim, 1}},
        {"input: weapon out of range", &input, V{aim, 0, 99}},
        {"input: negative weapon", &input, V{aim, 0, -1}},
        {"input: unknown flags", &input, V{aim, 1 << 20, 1}},
        {"health: not a number", &health, V{sky::Value(NAN)}},
        {"health: above the maximum", &health, V{sky::Value(5000.0f)}},
        {"health: short", &health, V{}},
    };
    other->With([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            sky::RelayStream stream(c.values);
            dynamic_cast<sky::RelayObservable*>(c.target)->OnRelaySerializeView(stream, info);
            // Even a refused array is read to its end, so nothing of it is left over for a later
            // reader.
            EXPECT_EQ(stream.readPosition(), stream.Count());
            // All three values are checked after each case, so a refused array that still changed
            // something fails under its own name.
            EXPECT_EQ(motor.receivedPhase(), 0);
            EXPECT_EQ(motor.receivedHits(), 0);
            EXPECT_FLOAT_EQ(health.receivedHealth(), 100.0f);
        }
        return 0;
    });
    Ticks(10);
    EXPECT_EQ(Get<sky::WeaponHolder>(pair.copy).current(), 0);
    EXPECT_FALSE(health.isDead());

    // A well-formed update still goes through.
    other->With([&] {
        // Shows that the refusals above are selective: a reader that turned everything down would
        // pass those cases and fail here. The fourth value arrives as hits and the fifth as the
        // phase.
        sky::RelayStream stream(V{aim, 3, false, 4, 2});
        motor.OnRelaySerializeView(stream, info);
        return 0;
    });
    EXPECT_EQ(motor.receivedPhase(), 2);
    EXPECT_EQ(motor.receivedHits(), 4);
}

}  // namespace
