/*
 * Fires projectiles and guns in a stepped engine and checks where shots end, what damage they deal
 * and how rounds move between reserve and magazine. Fire builds a shot directly, while the gun
 * test goes through a registered template, so both ways of making a projectile are exercised.
 * Targets are created first and given two frames before anything is fired at them.
 */
#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "charkit/Projectile.h"
#include "engine/EngineFixture.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"

namespace {

class ProjectileTest : public EngineTest {
protected:
    // A wall 5 cm thick, 2 m wide (x in [-1, 1]) and 2 m high, 10 m ahead.
    sky::GameObject& ThinWall() {
        sky::GameObject& wall = sky::GameObject::Create("ThinWall");
        wall.transform().SetPosition({0.0f, 1.0f, 10.0f});
        // The near face lies half the thickness in front of the centre, at z = 10 - 0.025 = 9.975,
        // which is where the tests expect shots to stop.
        wall.AddComponent<sky::BoxCollider>().SetSize({2.0f, 2.0f, 0.05f});
        return wall;
    }

    sky::Projectile& Fire(const sky::Vector3& from, const sky::Vector3& direction, float speed) {
        sky::GameObject& shot = sky::GameObject::Create("Shot");
        sky::CharacterBuilder::BuildProjectile(shot);
        auto& projectile = *shot.GetComponent<sky::Projectile>();
        // Far beyond the wall at 10 m, so range does not end a shot before it can strike.
        projectile.MaxDistance = 1000.0f;
        projectile.Launch(from, direction, speed);
        return projectile;
    }
};

TEST_F(ProjectileTest, AShotThroughAThinWallsEdgeAtAnySpeedStopsAtTheWall) {
    ThinWall();
    Frames(2);
    struct Case {
        float speed;
        float x;  // where it crosses the wall's plane; the edge is at 1
        bool hits;
    };
    // At 0.02 s a frame, a speed of 3000 covers 60 m in one step, so comparing end positions alone
    // would skip the 5 cm wall. The shot at 1.05 passes just outside the edge and has to miss.
    const Case cases[] = {
        {60.0f, 0.98f, true},    {600.0f, 0.98f, true},   {3000.0f, 0.98f, true},
        {3000.0f, 0.995f, true}, {3000.0f, 1.05f, false}, {600.0f, -0.99f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " at x " << c.x);
        // A handle, since the frame that ends the shot frees it.
        const sky::Ref<sky::Projectile> shot = &Fire({c.x, 1.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, c.speed);
        // Zero doubles as "no impact reported": a hit overwrites it with z near 9.975, and a miss
        // leaves it for the check below.
        sky::Vector3 impact{0.0f};
        const sky::Subscription sub =
            shot->Impact.Subscribe([&](const sky::HitInfo& hit) { impact = hit.position; });
        // Ends early once the handle turns null; the limit of 200 frames keeps a shot that never
        // ends from hanging the test.
        for (int i = 0; i < 200 && shot.get() != nullptr; ++i) {
            Frames(1);
            // Never seen past the wall while it has not hit.
            if (shot.get() != nullptr && c.hits) {
                EXPECT_LT(shot->transform().position().z, 10.0f);
            }
        }
        if (c.hits) {
            EXPECT_NEAR(impact.z, 9.975f, 0.01f);
            EXPECT_NEAR(impact.x, c.x, 0.01f);
        } else {
            EXPECT_FLOAT_EQ(impact.z, 0.0f);
        }
    }
}

TEST_F(ProjectileTest, AShotThatStrikesACharacterDealsItsHitAndTouchesItsBulletHookOnce) {
    sky::GameObject& victim = sky::GameObject::Create("Victim");
    victim.transform().SetPosition({0.0f, 0.0f, 10.0f});
    sky::CharacterOptions options;
    options.networked = false;
    sky::CharacterBuilder::Build(victim, options);
    Frames(2);
    int touched = 0;
    auto* motor = victim.GetComponent<sky::CharacterMotor>();
    const sky::Subscription sub = motor->TriggerHook("bala").Subscribe([&](sky::Collider&) { ++touched; });
    sky::Projectile& shot = Fire({0.0f, 1.2f, 0.0f}, {0.0f, 0.0f, 1.0f}, 300.0f);
    // Set after Launch but before any frame runs, so it is in place before the shot has travelled.
    shot.Damage = 25.0f;
    Frames(20);
    EXPECT_EQ(touched, 1);
    // One hit of 25 from a full 100 leaves 75; a hit counted twice would leave 50.
    EXPECT_FLOAT_EQ(victim.GetComponent<sky::CharacterHealth>()->Health, 75.0f);
    EXPECT_EQ(motor->hitsTaken(), 1);
}

TEST_F(ProjectileTest, AGunWithAProjectileTemplateFiresItTowardsTheAimPointAndFillsItsData) {
    // The gun finds its projectile by template name, so the templates are registered before it
    // fires.
    sky::CharacterBuilder::RegisterTemplates(app, "P", "B");
    ThinWall();
    sky::GameObject& holder = sky::GameObject::Create("Holder");
    auto& gun = holder.AddComponent<sky::Gun>();
    gun.ProjectileTemplate = sky::CharacterBuilder::kProjectileTemplate;
    gun.Spread = 0.0f;
    // The aim point lies behind the wall at the gun's own height. With no spread the path is level
    // and meets the wall first, 9.975 m from the holder.
    gun.AimPoint = {0.0f, 1.0f, 20.0f};
    holder.transform().SetPosition({0.0f, 1.0f, 0.0f});
    Frames(2);
    ASSERT_TRUE(gun.Fire());
    ASSERT_NE(gun.bullet.get(), nullptr);
    auto* projectile = gun.bullet->GetComponent<sky::Projectile>();
    ASSERT_NE(projectile, nullptr);
    EXPECT_NEAR(projectile->distance, 9.975f, 0.01f);
    ASSERT_NE(projectile->target.get(), nullptr);
    EXPECT_EQ(projectile->target->name(), "ThinWall");
    EXPECT_EQ(gun.LoadedBullets, gun.MagazineSize - 1);
    // Not again before the fire rate allows.
    EXPECT_FALSE(gun.Fire());
}

TEST_F(ProjectileTest, AReloadFillsTheMagazineFromTheReserveAndSaysSo) {
    sky::GameObject& holder = sky::GameObject::Create("Holder");
    auto& gun = holder.AddComponent<sky::Gun>();
    gun.MagazineSize = 10;
    // The magazine has room for 7 but the reserve holds 5, so the reload moves 5: 3 + 5 = 8 loaded
    // and none left.
    gun.LoadedBullets = 3;
    gun.BulletInventory = 5;
    int loaded = 0;
    const sky::Subscription sub = gun.FullyLoaded.Subscribe([&] { ++loaded; });
    ASSERT_TRUE(gun.Reload());
    // Converts the reload time to frames of 0.02 s; the two extra cover the fraction lost in the
    // cast and the finishing frame.
    Frames(static_cast<int>(gun.ReloadTime / 0.02f) + 2);
    EXPECT_EQ(gun.LoadedBullets, 8);
    EXPECT_EQ(gun.BulletInventory, 0);
    EXPECT_EQ(loaded, 1);
    // Refused because the reserve is empty, even though the magazine holds 8 of 10.
    EXPECT_FALSE(gun.Reload());

    // A replaced reload step decides the counts itself.
    gun.ReloadStep = [](sky::Gun& g) { g.LoadedBullets = g.MagazineSize; };
    // A single round is enough for Reload to start. The replaced step then fills all 10 places,
    // and FullyLoaded is still raised once more.
    gun.BulletInventory = 1;
    ASSERT_TRUE(gun.Reload());
    Frames(static_cast<int>(gun.ReloadTime / 0.02f) + 2);
    EXPECT_EQ(gun.LoadedBullets, 10);
    EXPECT_EQ(loaded, 2);
}

}  // namespace
