/*
 * Fires, reloads and aims single guns built by the fixture, without a gun manager, and checks
 * shots sent, rounds spent, spread, view angle and clip counts. Input is set by hand and frames
 * are stepped, so each result depends on the frame count: at 0.02 s a frame, a 0.1 s fire rate is
 * one shot every five frames. Shots and rounds are counted apart, since one round may send several
 * shots. Tests that build several guns destroy each before the next, so that only one answers the
 * input.
 */
#include <cmath>

#include "controls/zk_HudLinks.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "weapons/WeaponsFixture.h"

namespace {

using sky::KeyCode;

// In the table, rounds of -1 means one round for each shot sent. Held cases keep the button down
// for all 50 frames, the others for one frame only. The shotgun sends 10 shots for one round,
// while the burst sends 3 and pays for each.
TEST_F(WeaponsTest, EachFireTypeSpendsItsRoundsAtItsRate) {
    struct Case {
        const char* name;
        GunType type;
        bool hold;
        int frames;
        int minShots;
        int maxShots;
        int rounds;
    };
    // 0.1 s between shots; one second of frames after the first press.
    for (const Case c : {Case{"automatic held", GunType::Machinegun, true, 50, 10, 11, -1},
                         Case{"pistol held", GunType::Pistol, true, 50, 1, 1, 1},
                         Case{"shotgun volley", GunType::Shotgun, false, 50, 10, 10, 1},
                         Case{"sniper", GunType::Sniper, false, 50, 1, 1, 1},
                         Case{"burst", GunType::Burst, false, 50, 3, 3, 3},
                         Case{"knife", GunType::Knife, false, 50, 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        zk_Gun& gun = Gun(c.type, 0.1f);
        gun.lagBetweenShots = 0.05f;
        // A reload during the second of firing would refill the clip and spoil the count of rounds
        // spent.
        gun.AutoReload = false;
        Frames(2);
        const int before = gun.bulletsLeft;
        input().SetMouseButton(0, true);
        if (!c.hold) {
            Frames(1);
            input().SetMouseButton(0, false);
        }
        Frames(c.frames);
        input().SetMouseButton(0, false);
        EXPECT_GE(gun.shotsSent(), c.minShots);
        EXPECT_LE(gun.shotsSent(), c.maxShots);
        EXPECT_EQ(before - gun.bulletsLeft, c.rounds < 0 ? gun.shotsSent() : c.rounds);
        sky::Object::DestroyImmediate(gun.gameObject());
        Frames(30);
    }
}

TEST_F(WeaponsTest, AFastGunFiresSeveralShotsInOneSlowFrame) {
    driver.SetFrameTime(1.0 / 30.0);
    zk_Gun& gun = Gun(GunType::Machinegun, 0.01f);
    Frames(3);
    input().SetMouseButton(0, true);
    Frames(1);
    // A frame of 1/30 s has room for shots at 0, 0.01, 0.02 and 0.03 s, which makes four.
    EXPECT_EQ(gun.shotsSent(), 4);
    Frames(29);
    input().SetMouseButton(0, false);
    // About frame time / rate a frame, and never more than the clip.
    EXPECT_GE(gun.shotsSent(), 45);
    // Thirty frames at this rate would allow about 100 shots, more than the clip holds. The sum
    // holds only as long as no reload has refilled the clip.
    EXPECT_EQ(gun.bulletsLeft + gun.shotsSent(), gun.bulletsPerClip);
}

TEST_F(WeaponsTest, ShotsStayWithinTheSpreadCone) {
    // One shot a frame, so that each pass of the loop below measures a fresh direction; the 1000
    // rounds keep a reload from interrupting the 200 frames.
    zk_Gun& gun = Gun(GunType::Machinegun, 0.02f);
    gun.bulletsPerClip = 1000;
    gun.bulletsLeft = 1000;
    gun.DefaultSpreat = 3.0f;
    gun.DefaultMaxSpread = 3.0f;
    Frames(2);
    // The widest deviation a bullet may take: both offsets at max × spread, against its speed.
    const float limit = std::atan(std::sqrt(2.0f) * 3.0f * 3.0f / gun.bulletSpeed);
    float widest = 0.0f;
    input().SetMouseButton(0, true);
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp.
        const float angle =
            std::acos(std::clamp(glm::dot(gun.lastShotDirection(), gun.lastShotForward()), -1.0f, 1.0f));
        EXPECT_LE(angle, limit + 1e-4f);
        widest = std::max(widest, angle);
    }
    input().SetMouseButton(0, false);
    // Guards against a gun that passes the upper limit simply by shooting straight ahead.
    EXPECT_GT(widest, limit * 0.5f);
    EXPECT_GE(gun.shotsSent(), 190);
}

TEST_F(WeaponsTest, SpreadGrowsWhileFiringAndSettlesAfter) {
    zk_Gun& gun = Gun(GunType::Machinegun, 0.1f);
    gun.bulletsPerClip = 500;
    gun.bulletsLeft = 500;
    Frames(2);
    EXPECT_FLOAT_EQ(gun.spread, gun.baseSpread);
    input().SetMouseButton(0, true);
    Frames(30);
    // After 0.6 s of fire the spread has stopped exactly at its maximum, and 0.2 s after release
    // it is exactly back at the base, so both ends are limits and not values merely approached.
    EXPECT_FLOAT_EQ(gun.spread, gun.maxSpread);
    input().SetMouseButton(0, false);
    Frames(10);
    EXPECT_FLOAT_EQ(gun.spread, gun.baseSpread);
}

TEST_F(WeaponsTest, ReloadingFromEachClipState) {
    struct Case {
        const char* name;
        int bullets;
        int clips;
        int bulletsAfter;
        int clipsAfter;
    };
    // A reload swaps the whole clip: with 10 bullets left and 5 clips it ends at 50 and 4, and the
    // 10 are lost. With no clips or a full clip, nothing changes.
    for (const Case c :
         {Case{"part used", 10, 5, 50, 4}, Case{"empty", 0, 5, 50, 4}, Case{"last clip", 49, 1, 50, 0},
          Case{"no clips", 10, 0, 10, 0}, Case{"full", 50, 5, 50, 5}}) {
        SCOPED_TRACE(c.name);
        zk_Gun& gun = Gun(GunType::Machinegun, 0.1f);
        Frames(2);
        gun.bulletsLeft = c.bullets;
        gun.numberOfClips = c.clips;
        Press(KeyCode::R);
        Frames(10);
        // A reload is expected only in the cases that use up a clip, so the table needs no column
        // for it.
        EXPECT_EQ(gun.isReloading, c.clipsAfter != c.clips);
        Frames(static_cast<int>(gun.Info->ReloadTime * 50.0f) + 10);
        EXPECT_EQ(gun.bulletsLeft, c.bulletsAfter);
        EXPECT_EQ(gun.numberOfClips, c.clipsAfter);
        EXPECT_FALSE(gun.isReloading);
        EXPECT_TRUE(gun.CanFire);
        sky::Object::DestroyImmediate(gun.gameObject());
        Frames(1);
    }
}

TEST_F(WeaponsTest, EmptyingTheClipWithoutClipsEndsTheReloadAndLeavesTheGunReady) {
    zk_Gun& gun = Gun(GunType::Pistol, 0.1f);
    gun.bulletsLeft = 1;
    gun.numberOfClips = 0;
    Frames(2);
    Click();
    Frames(20);
    EXPECT_EQ(gun.bulletsLeft, 0);
    EXPECT_FALSE(gun.reloadRunning());
    EXPECT_TRUE(gun.CanFire);
    // CanFire is only the gun's ready flag and is true again here; m_CanFire() also says no when
    // the clip is empty.
    EXPECT_FALSE(gun.m_CanFire());
}

TEST_F(WeaponsTest, ABurstNeverSpendsRoundsTheClipDoesNotHave) {
    zk_Gun& gun = Gun(GunType::Burst, 0.1f);
    gun.lagBetweenShots = 0.05f;
    Frames(2);
    gun.bulletsLeft = 1;
    Click();
    // 0.16 s is enough for all three shots of a burst spaced 0.05 s apart, so a single shot means
    // that the burst stopped when the clip ran out. The reload then starts without a key press.
    Frames(8);
    EXPECT_EQ(gun.shotsSent(), 1);
    EXPECT_EQ(gun.bulletsLeft, 0);
    EXPECT_TRUE(gun.reloadRunning());
    Frames(static_cast<int>(gun.Info->ReloadTime * 50.0f) + 20);
    EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip);
    EXPECT_FALSE(gun.isBursting);
}

TEST_F(WeaponsTest, AimingMovesTheGunToItsSightsAndNarrowsTheView) {
    zk_Gun& gun = Gun(GunType::Machinegun, 0.1f);
    gun.AimFog = 40.0f;
    Frames(2);
    const sky::Camera* view = camera->GetComponent<sky::Camera>();
    input().SetMouseButton(1, true);
    // The gun and the view ease towards their targets, so 1.2 s are given and the results are
    // compared with a tolerance. The spread is compared exactly, since aiming halves it outright.
    Frames(60);
    EXPECT_TRUE(gun.isAmed);
    EXPECT_NEAR(view->fieldOfView(), 40.0f, 0.5f);
    EXPECT_NEAR(glm::length(gun.transform().localPosition() - gun.AimPosition), 0.0f, 0.005f);
    EXPECT_FLOAT_EQ(gun.baseSpread, gun.DefaultSpreat * 0.5f);
    EXPECT_EQ(gun.WeaponState, "Aimed");
    input().SetMouseButton(1, false);
    Frames(60);
    EXPECT_FALSE(gun.isAmed);
    EXPECT_NEAR(view->fieldOfView(), 65.0f, 0.5f);
    EXPECT_NEAR(glm::length(gun.transform().localPosition() - gun.DefaultPos), 0.0f, 0.005f);
}

TEST_F(WeaponsTest, AmmunitionKitsFillClipsUpToTheCap) {
    zk_Gun& gun = Gun(GunType::Machinegun, 0.1f);
    Frames(1);
    gun.numberOfClips = 9;
    zk_EventHandler::OnAmmo(3);
    // 9 and 3 would make 12, but the count stops at 10.
    EXPECT_EQ(gun.numberOfClips, 10);
    zk_EventHandler::OnAmmo(3);
    EXPECT_EQ(gun.numberOfClips, 10);
    // An inactive gun takes no ammunition from the event, so its 2 clips stay 2.
    gun.gameObject().SetActive(false);
    gun.numberOfClips = 2;
    zk_EventHandler::OnAmmo(3);
    EXPECT_EQ(gun.numberOfClips, 2);
}

TEST_F(WeaponsTest, TheFireModeKeyCyclesAutoBurstSingleAndLabelsIt) {
    sky::GameObject& labelObject = sky::GameObject::Create("FireType");
    sky::Text& label = labelObject.AddComponent<sky::Text>("");
    // The gun finds its label through these shared links, so the label is set before the key is
    // pressed.
    zk_HudLinks::Current().FireTypeText = label;
    zk_Gun& gun = Gun(GunType::Machinegun, 0.1f);
    Frames(1);
    Press(KeyCode::B);
    EXPECT_EQ(gun.type(), GunType::Burst);
    EXPECT_EQ(label.text(), "SEMI");
    Press(KeyCode::B);
    EXPECT_EQ(gun.type(), GunType::Pistol);
    EXPECT_EQ(label.text(), "SINGLE");
    Press(KeyCode::B);
    EXPECT_EQ(gun.type(), GunType::Machinegun);
    EXPECT_EQ(label.text(), "AUTO");
}

TEST_F(WeaponsTest, TheGunWorksWithoutAnyHudAndStopsAtRoundEnd) {
    // Clears all the links, so changing the fire mode has no label to write to and must still
    // work.
    zk_HudLinks::Current() = {};
    zk_Gun& gun = Gun(GunType::Machinegun, 0.1f);
    Frames(1);
    Press(KeyCode::B);
    EXPECT_EQ(gun.type(), GunType::Burst);
    zk_EventHandler::OnRoundEndEvent();
    Click();
    Frames(5);
    EXPECT_FALSE(gun.m_enable);
    EXPECT_EQ(gun.shotsSent(), 0);
}

}  // namespace
