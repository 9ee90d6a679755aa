/*
 * Bots are run in an arena with a baked navigation mesh, and the tests check what CharacterAI
 * makes them do: seek, shoot, take cover, throw grenades and fetch loot. Each of these tests
 * builds its characters through Character, adjusts the AI's public fields before stepping frames,
 * and judges by health, position, events and AI state. The timings assume 50 frames to a second.
 * The final test needs no arena and covers how difficulty settings are parsed from JSON.
 */
#include <cmath>

#include "charkit/AIDifficulty.h"
#include "charkit/CharacterAI.h"
#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterFixture.h"
#include "charkit/GrenadeThrower.h"
#include "charkit/Gun.h"
#include "engine/EngineFixture.h"
#include "platform/engine/DataError.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace {

class CharacterAITest : public EngineTest {
protected:
    void SetUp() override {
        // The arena has to exist before the bake, because the triangles are collected from the
        // physics world's static geometry when the mesh is built.
        BuildArena();
        sky::NavMeshWorld& navigation = app.Service<sky::NavMeshWorld>();
        navigation.SetGeometrySource([this](std::vector<sky::Vector3>& vertices, std::vector<int>& indices) {
            app.Service<sky::PhysicsWorld>().CollectStaticGeometry(vertices, indices);
        });
        sky::NavBuildSettings settings;
        settings.agentRadius = 0.35f;
        settings.agentHeight = 1.8f;
        navigation.SetBuildSettings(settings);
        // A fatal failure in SetUp keeps the test body from running, so no bot is tested without a
        // mesh.
        ASSERT_TRUE(navigation.BuildFromScene().ok);
    }

    static sky::GameObject& Character(const sky::Vector3& at, bool bot) {
        sky::GameObject& root = sky::GameObject::Create(bot ? "Bot" : "Target");
        // The position is set before the build, so the components are created with the character
        // already in place.
        root.transform().SetPosition(at);
        sky::CharacterOptions options;
        options.networked = false;
        options.bot = bot;
        sky::CharacterBuilder::Build(root, options);
        return root;
    }
};

TEST_F(CharacterAITest, ABotFindsApproachesAndShootsAStandingCharacter) {
    sky::GameObject& target = Character({4.0f, 0.05f, 20.0f}, false);
    auto& health = *target.GetComponent<sky::CharacterHealth>();
    // With script input and no script feeding it, the target stands still.
    target.GetComponent<sky::ThirdPersonInput>()->Source = sky::ThirdPersonInput::InputSource::Script;
    sky::GameObject& bot = Character({0.0f, 0.05f, -20.0f}, true);
    auto& ai = *bot.GetComponent<sky::CharacterAI>();
    ai.StartWeapon = 5;
    // The two start about 40.2 apart (4 in x, 40 in z), so a range of 60 covers the distance. With
    // grenades off, the kill has to come from the gun.
    ai.Difficulty.sightRange = 60.0f;
    ai.Difficulty.grenadeChance = 0.0f;
    const float start = sky::Vec3::Distance(bot.transform().position(), target.transform().position());
    bool saw = false;
    // At most 1000 frames, or twenty seconds, ending early once the target dies.
    for (int i = 0; i < 50 * 20 && !health.isDead(); ++i) {
        Frames(1);
        // Latched, because the bot need not still have its target when the loop ends.
        saw = saw || ai.target() == target.GetComponent<sky::CharacterMotor>();
    }
    EXPECT_TRUE(saw);
    EXPECT_LT(sky::Vec3::Distance(bot.transform().position(), target.transform().position()), start - 10.0f);
    EXPECT_TRUE(health.isDead());
}

TEST_F(CharacterAITest, ABotHitsMoreOftenTheLongerItKeepsItsTargetInSight) {
    sky::GameObject& target = Character({0.0f, 0.05f, 12.0f}, false);
    auto& health = *target.GetComponent<sky::CharacterHealth>();
    // Enough health to outlast every encounter, so hits can be counted to the end.
    health.MaxHealth = health.Health = 1e6f;
    target.GetComponent<sky::ThirdPersonInput>()->Source = sky::ThirdPersonInput::InputSource::Script;
    sky::GameObject& bot = Character({0.0f, 0.05f, 0.0f}, true);
    auto& ai = *bot.GetComponent<sky::CharacterAI>();
    ai.StartWeapon = 5;
    ai.Difficulty.grenadeChance = 0.0f;
    // With a full circle of view, the bot's facing does not delay the start of an encounter.
    ai.Difficulty.fieldOfView = 360.0f;
    auto* gun = bot.GetComponent<sky::WeaponHolder>()
                    ->ClassObject(sky::WeaponHolder::Rifle)
                    ->GetComponent<sky::Gun>();
    // A magazine this large keeps reloads out of the shot counts.
    gun->MagazineSize = gun->LoadedBullets = 100000;

    // Shots and hits by whole seconds of time on target, over encounters that each start when the
    // target appears.
    int shots[4] = {0, 0, 0, 0};
    int hits[4] = {0, 0, 0, 0};
    // Whole seconds, capped at the last bucket: 0.7 counts in 0, 2.4 in 2, and 5.0 in 3.
    auto second = [&] { return static_cast<std::size_t>(std::min(static_cast<int>(ai.timeOnTarget()), 3)); };
    // Shots and hits are both booked under the time on target at the moment of the event. The
    // subscriptions are held in locals so they last through all encounters.
    const sky::Subscription fired = gun->Fired.Subscribe([&] { ++shots[second()]; });
    const sky::Subscription struck = health.Hit.Subscribe([&](const sky::HitInfo&) { ++hits[second()]; });
    for (int encounter = 0; encounter < 6; ++encounter) {
        // Half a second out of the scene makes the bot lose its target, so the next encounter
        // starts its time on target afresh.
        target.SetActive(false);
        Frames(25);
        // Moved while inactive, so the target reappears at x -3, 0 or 3 in turn.
        target.transform().SetPosition({static_cast<float>(encounter % 3) * 3.0f - 3.0f, 0.05f, 12.0f});
        target.SetActive(true);
        // Four seconds, one for each bucket.
        Frames(50 * 4);
    }
    // Enough shots for the two ratios to mean something, and never a division by zero.
    ASSERT_GT(shots[0], 5);
    ASSERT_GT(shots[3], 20);
    const float first = static_cast<float>(hits[0]) / static_cast<float>(shots[0]);
    const float last = static_cast<float>(hits[3]) / static_cast<float>(shots[3]);
    // With 2 hits from 10 shots in the first second, the fourth would need a rate above 0.4.
    EXPECT_GT(last, first + 0.2f) << hits[0] << "/" << shots[0] << " in the first second, " << hits[3] << "/"
                                  << shots[3] << " in the fourth";
    EXPECT_GT(ai.aimError(), ai.Difficulty.aimErrorMin);
}

TEST_F(CharacterAITest, AHurtBotTakesCoverWhereItsTargetCannotSeeIt) {
    sky::GameObject& target = Character({6.0f, 0.05f, 0.0f}, false);
    target.GetComponent<sky::ThirdPersonInput>()->Source = sky::ThirdPersonInput::InputSource::Script;
    sky::GameObject& bot = Character({-3.0f, 0.05f, 0.0f}, true);
    // Turns the bot towards +x, where the target stands.
    bot.transform().SetRotation(sky::Quat::Euler(0.0f, 90.0f, 0.0f));
    auto& ai = *bot.GetComponent<sky::CharacterAI>();
    // With no fire range the bot does not shoot it out, and the low health below gives it the
    // reason to hide.
    ai.Difficulty.fireRange = 0.0f;
    bot.GetComponent<sky::CharacterHealth>()->Health = 20.0f;
    bool covered = false;
    for (int i = 0; i < 50 * 8 && !covered; ++i) {
        Frames(1);
        // The AI's decision alone is not enough: the motor must also report that the character has
        // reached cover.
        covered = ai.state() == sky::CharacterAI::State::Cover &&
                  bot.GetComponent<sky::CharacterMotor>()->isInCover();
    }
    EXPECT_TRUE(covered);
    // Behind the wall (x -6) from the target's eyes.
    EXPECT_LT(bot.transform().position().x, -6.0f);
    // Linecast is true when something blocks the line, here from 1.5 above the target's position
    // to 0.8 above the bot's.
    EXPECT_TRUE(sky::Physics::Linecast(target.transform().position() + sky::Vector3(0.0f, 1.5f, 0.0f),
                                       bot.transform().position() + sky::Vector3(0.0f, 0.8f, 0.0f),
                                       sky::Physics::DefaultRaycastLayers,
                                       sky::QueryTriggerInteraction::Ignore));
}

TEST_F(CharacterAITest, ABotThrowsAGrenadeAtATargetInThrowingRange) {
    sky::GameObject& target = Character({0.0f, 0.05f, -12.0f}, false);
    target.GetComponent<sky::ThirdPersonInput>()->Source = sky::ThirdPersonInput::InputSource::Script;
    auto& health = *target.GetComponent<sky::CharacterHealth>();
    health.MaxHealth = health.Health = 1e6f;
    sky::GameObject& bot = Character({0.0f, 0.05f, -24.0f}, true);
    auto& ai = *bot.GetComponent<sky::CharacterAI>();
    ai.StartWeapon = 2;
    ai.Difficulty.grenadeChance = 1.0f;
    // No gunfire is possible, so any health the target loses comes from the grenade.
    ai.Difficulty.fireRange = 0.0f;
    int thrown = 0;
    const sky::Subscription sub =
        bot.GetComponent<sky::GrenadeThrower>()->Thrown.Subscribe([&](sky::GameObject&) { ++thrown; });
    bool hurt = false;
    // The loop does not stop at the throw, because the damage comes later.
    for (int i = 0; i < 50 * 8; ++i) {
        Frames(1);
        hurt = hurt || health.Health < health.MaxHealth;
    }
    EXPECT_GE(thrown, 1);
    EXPECT_TRUE(hurt);
}

TEST_F(CharacterAITest, ABotHeldByTheGameOrUnequippedDoesNotFire) {
    sky::GameObject& target = Character({0.0f, 0.05f, 8.0f}, false);
    target.GetComponent<sky::ThirdPersonInput>()->Source = sky::ThirdPersonInput::InputSource::Script;
    sky::GameObject& bot = Character({0.0f, 0.05f, 0.0f}, true);
    auto& ai = *bot.GetComponent<sky::CharacterAI>();
    ai.StartWeapon = 2;
    auto* motor = bot.GetComponent<sky::CharacterMotor>();
    auto& health = *target.GetComponent<sky::CharacterHealth>();
    struct Case {
        bool mayAct;
        bool equipped;
        bool fires;
    };
    // The two forbidden cases run first, so the target is still unhurt when the last one starts.
    // That last case proves the bot could have fired from this spot all along.
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        ai.MayAct = c.mayAct;
        motor->IsEquipped = c.equipped;
        // Taken anew for each case, so damage from an earlier one cannot count.
        const float before = health.Health;
        Frames(150);
        EXPECT_EQ(health.Health < before, c.fires) << c.mayAct << c.equipped;
    }
}

TEST_F(CharacterAITest, AnUnarmedBotGoesForTheNearestLootTheGamePointsTo) {
    sky::GameObject& bot = Character({0.0f, 0.05f, -10.0f}, true);
    auto& ai = *bot.GetComponent<sky::CharacterAI>();
    const sky::Vector3 loot{8.0f, 0.0f, -10.0f};
    // The callback ignores the position and range it is given and always offers the same point. It
    // captures `loot` by reference, so that local must outlive the frames below.
    ai.FindLoot = [&](const sky::Vector3&, float, sky::Vector3& out) {
        out = loot;
        return true;
    };
    Frames(200);
    EXPECT_EQ(ai.state(), sky::CharacterAI::State::Loot);
    // The height is multiplied away, leaving the distance on the ground. The bot has 8 to cover in
    // four seconds and must end within 1.
    EXPECT_LT(sky::Vec3::Distance(bot.transform().position() * sky::Vector3(1, 0, 1), loot), 1.0f);
}

TEST(AIDifficultyTest, DifficultyIsDataAndBadValuesAreNamed) {
    const sky::AIDifficulty d =
        sky::AIDifficulty::Parse(R"({"sightRange": 30, "aimErrorStart": 4})", "easy.json");
    EXPECT_FLOAT_EQ(d.sightRange, 30.0f);
    EXPECT_FLOAT_EQ(d.aimErrorStart, 4.0f);
    // A key missing from the JSON keeps its default value.
    EXPECT_FLOAT_EQ(d.hearingRange, sky::AIDifficulty{}.hearingRange);
    struct Case {
        const char* json;
        const char* says;
    };
    // Besides bad values, this covers a key with the wrong case, which is refused as unknown, a
    // minimum above its start value, and input that is not an object or not JSON at all.
    const Case cases[] = {
        {R"({"sightRange": -1})", "sightRange"},
        {R"({"sightRange": "far"})", "sightRange"},
        {R"({"sightrange": 3})", "sightrange"},
        {R"({"aimErrorStart": 1, "aimErrorMin": 2})", "aimErrorMin"},
        {R"([1, 2])", "object"},
        {R"({)", "JSON"},
    };
    for (const Case& c : cases) {
        try {
            sky::AIDifficulty::Parse(c.json, "bad.json");
            // Reached only when Parse did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const sky::DataError& e) {
            // The message must name both the cause and the file, so whoever edits the data can
            // find the mistake.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
