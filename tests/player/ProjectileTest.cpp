/*
 * Checks how bullets, blasts and grenades behave when a headless driver steps the engine by fixed
 * frame times. The fixture keeps one app current for the whole test, and its helpers place tagged
 * boxes and fire bullets along +z. A counting body part records the damage that arrives, while the
 * position of the impact effect shows where a bullet stopped. The falloff test needs no app, as it
 * calls a static function with plain numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "weapons/zk_Blast.h"
#include "weapons/zk_Bullet.h"
#include "weapons/zk_DamageReceiver.h"
#include "weapons/zk_Grenade.h"

namespace {

// A body part that counts what reaches it.
class CountingPart final : public sky::Behaviour, public zk_DamageReceiver {
public:
    // Counts each call but keeps only the latest damage and weapon, so a test with several hits
    // sees the last one.
    void GetDamage(float damage, const std::string&, const std::string& weapon, const sky::Vector3&,
                   int) override {
        ++hits;
        last = damage;
        lastWeapon = weapon;
    }
    int hits = 0;
    float last = 0.0f;
    std::string lastWeapon;
};

class ProjectileTest : public ::testing::Test {
protected:
    ProjectileTest() : app(Options()), scope(app) { content::RegisterAll(app); }

    static sky::App::Options Options() {
        sky::App::Options options;
        options.consoleLog = false;
        return options;
    }

    // The size gives full edge lengths around the centre. A box at z 13 with depth 0.02 therefore
    // has its front face at 12.99.
    sky::GameObject& Box(const std::string& name, const sky::Vector3& at, const sky::Vector3& size,
                         const std::string& tag) {
        sky::GameObject& box = sky::GameObject::Create(name);
        box.transform().SetPosition(at);
        box.AddComponent<sky::BoxCollider>().SetSize(size);
        box.SetTag(tag);
        return box;
    }

    // The settings have to be handed over through SetUp before the next frame moves the bullet.
    // The returned reference dangles once the bullet has hit something, so callers watch it
    // through a Ref.
    zk_Bullet& Fire(const float lane, const bool network) {
        sky::GameObject* shot = sky::Templates::Instantiate("Bullet", {lane, 1.0f, 0.0f});
        zk_Bullet& bullet = *shot->GetComponent<zk_Bullet>();
        zk_BulletSettings settings;
        settings.Damage = 30.0f;
        settings.Speed = 200.0f;
        settings.WeaponName = "M4A1";
        settings.isNetwork = network;
        bullet.SetUp(settings);
        return bullet;
    }

    // The app is declared before the scope, so it is built first and destroyed last, and the scope
    // never refers to a dead app.
    sky::App app;
    sky::App::Scope scope;
};

// A bullet at 200 in 0.05 s frames covers 10 units a frame and still stops at the first thing on its
// way, however thin, and only there.
TEST_F(ProjectileTest, AFastBulletHitsTheFirstThingOnItsPathOnce) {
    struct Case {
        const char* name;
        bool wall;
        bool network;
        int partHits;
    };
    const Case cases[] = {
        {"an open path reaches the body part", false, false, 1},
        {"a thin wall in front stops it", true, false, 0},
        {"a replayed shot shows but hurts nobody", false, true, 0},
    };
    sky::HeadlessDriver driver(app, 0.05);
    float lane = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a lane of its own.
        lane += 10.0f;
        // With 10 units a frame, the plank at 13 and the chest at 17 both lie in the stretch from
        // 10 to 20. The bullet has to pick the nearer of the two within a single step.
        if (c.wall) {
            Box("Plank", {lane, 1.0f, 13.0f}, {3.0f, 3.0f, 0.02f}, "Wood");
        }
        CountingPart& part =
            Box("Chest", {lane, 1.0f, 17.0f}, {0.5f, 0.6f, 0.3f}, "BodyPart").AddComponent<CountingPart>();
        // Stands behind the chest, with its front at z 29.5, to end a bullet that missed
        // everything before it.
        Box("Backstop", {lane, 1.0f, 30.0f}, {3.0f, 10.0f, 1.0f}, "Concrete");
        driver.RunFrames(1);
        zk_Bullet& bullet = Fire(lane, c.network);
        // Turns null when the bullet is destroyed, which lets the loop stop early. Ten frames
        // would carry the bullet 100 units, far past the backstop.
        const sky::Ref<zk_Bullet> flight(bullet);
        for (int i = 0; i < 10 && flight.get() != nullptr; ++i) {
            driver.RunFrames(1);
        }
        ASSERT_EQ(flight.get(), nullptr) << "the hit ends the bullet";
        EXPECT_EQ(part.hits, c.partHits);
        // The surface's effect marks where it stopped.
        const sky::GameObject* effect =
            sky::GameObject::Find(c.wall ? "ImpactWood(Clone)" : "ImpactBlood(Clone)");
        ASSERT_NE(effect, nullptr);
        // The front faces are at 13 - 0.01 = 12.99 for the plank and 17 - 0.15 = 16.85 for the
        // chest.
        EXPECT_NEAR(effect->transform().position().z, c.wall ? 12.99f : 16.85f, 0.02f);
        EXPECT_NEAR(effect->transform().position().x, lane, 0.2f);
        // Two of the cases leave an effect of the same name. Without this the later lookup could
        // find the one from the earlier lane.
        sky::Object::Destroy(*const_cast<sky::GameObject*>(effect));
        if (c.partHits > 0) {
            EXPECT_FLOAT_EQ(part.last, 30.0f);
            EXPECT_EQ(part.lastWeapon, "M4A1");
        }
        driver.RunFrames(5);
        EXPECT_EQ(part.hits, c.partHits) << "the bullet is gone with its hit";
    }
}

// Damage falls off linearly to nothing at the edge of the radius and is never below 0.
TEST(BlastFalloffTest, DamageAcrossTheRadius) {
    struct Case {
        float distance;
        int damage;
    };
    // At distance 10 the share left is 1 - 10/50, so 50 becomes 40. At 49.9 only 0.1 is left,
    // which is 0 as a whole number, and at 60 the negative result is held at 0.
    const Case cases[] = {{0.0f, 50}, {10.0f, 40}, {25.0f, 25}, {49.9f, 0}, {50.0f, 0}, {60.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(zk_Blast::DamageAt(50.0f, 50.0f, c.distance), c.damage);
    }
    EXPECT_EQ(zk_Blast::DamageAt(50.0f, 0.0f, 1.0f), 0) << "no radius, no damage";
    // Negative damage is held at 0 too, even well inside the radius.
    EXPECT_EQ(zk_Blast::DamageAt(-5.0f, 10.0f, 1.0f), 0);
}

// Thrown without impact fusing, a grenade bounces and goes off when its whole seconds are up, making
// its explosion where it lies.
TEST_F(ProjectileTest, AGrenadeExplodesWhenItsFuseEnds) {
    sky::HeadlessDriver driver(app, 0.02);
    Box("Floor", {0.0f, -0.5f, 0.0f}, {50.0f, 1.0f, 50.0f}, "Dirt");
    sky::GameObject* shell = sky::Templates::Instantiate("Grenade", {0.0f, 1.5f, 0.0f});
    zk_Grenade& grenade = *shell->GetComponent<zk_Grenade>();
    // The timing below holds only for a grenade that ignores impacts, so the template's setting is
    // checked first.
    ASSERT_FALSE(grenade.OnHit);
    zk_BulletSettings settings;
    settings.Damage = 100.0f;
    settings.Speed = 6.0f;
    grenade.SetUp(settings);
    const int fuse = grenade.TimeToExploit;
    // A second is 50 frames of 0.02 s, so this stops 0.1 s before the fuse ends. A fuse of 3 would
    // give 145 frames, and the 10 frames run later would bring it to 155, which is 0.1 s past the
    // end.
    driver.RunFrames(fuse * 50 - 5);
    EXPECT_FALSE(grenade.exploded()) << "it lies on the floor with the fuse running";
    EXPECT_GT(grenade.beeps(), 1);
    EXPECT_LT(shell->transform().position().y, 0.5f) << "it has fallen and bounced to the floor";
    driver.RunFrames(10);
    const std::vector<zk_Blast*> blasts = sky::GameObject::FindObjectsOfType<zk_Blast>();
    // Exactly one blast may exist, and it has to carry the damage given in the settings.
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_FLOAT_EQ(blasts.front()->explosionDamage, 100.0f);
}

}  // namespace
