/*
 * Runs the local player's helper components in a headless app and checks what they do frame by
 * frame: damage direction display, kill camera, spectator camera and weapon pickup. Most tests
 * build their scene from bare game objects, feed it through simulated keys, the key store or
 * direct calls, advance the driver by a counted number of frames and then read the resulting
 * state. Frame counts stand for time, as a frame lasts 0.02 s. Two tests need no scene and call
 * static angle functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "content/player/NetworkPlayer.h"
#include "controls/PlayerInput.h"
#include "core/StoreKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_PlayerHudLinks.h"
#include "core/zk_UpdateManager.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/render/Camera.h"
#include "player/GerenciaDanos.h"
#include "player/modificador.h"
#include "player/zk_DamageIndicator.h"
#include "player/zk_KillCam.h"
#include "player/zk_SpectatorCamera.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_GunPickUp.h"
#include "weapons/zk_PickGunManager.h"

namespace {

// Gives each test its own app with the content registered and an update manager present. Tests add
// only the objects they examine.
class LocalPlayerTest : public ::testing::Test {
protected:
    // At 0.02 s a frame, 50 frames make one second; the frame counts in the tests depend on this
    // step. Content is registered once the scope exists, and before a test can instantiate a
    // template.
    LocalPlayerTest() : app(Options()), scope(app), driver(app, 0.02) {
        content::RegisterAll(app);
        sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    }

    // Static because it is called in the initialiser list, before any member has been constructed.
    static sky::App::Options Options() {
        sky::App::Options options;
        options.consoleLog = false;
        return options;
    }

    // Declaration order matters: the scope and the driver are both constructed from the app, so it
    // must come first, and it is then destroyed last.
    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
};

// The arrow turns by (1 − f·d) × 90 towards the side the hit came from: 0 ahead, 90 from the right,
// −90 from the left, −180 from behind.
TEST(DamageIndicatorTest, TheArrowTurnsTowardsTheAttacker) {
    const sky::Vector3 ahead(0.0f, 0.0f, 1.0f);
    struct Case {
        sky::Vector3 from;
        float offset;
    };
    // With f·d = 1 the turn is 0, with 0 it is 90, and with −1 it is 2 × 90 = 180. Straight behind
    // belongs to neither side, so the last case pins the sign chosen there as negative.
    const Case cases[] = {{{0.0f, 0.0f, 1.0f}, 0.0f},
                          {{1.0f, 0.0f, 0.0f}, 90.0f},
                          {{-1.0f, 0.0f, 0.0f}, -90.0f},
                          {{0.0f, 0.0f, -1.0f}, -180.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(zk_DamageIndicator::OffsetFor(ahead, c.from), c.offset, 1e-4f)
            << c.from.x << "," << c.from.z;
    }
}

// A zone hit shows that zone's overlay, with blood for zones 3 to 6, and both clear after 2 s.
TEST_F(LocalPlayerTest, DirectionZonesShowTheirOverlayAndClear) {
    sky::GameObject& hud = sky::GameObject::Create("Hud");
    GerenciaDanos& zones = hud.AddComponent<GerenciaDanos>();
    std::vector<sky::GameObject*> overlays;
    // Zones count from 1 but the array from 0: zone 4 is the object "dano4" at index 3. Every
    // overlay starts inactive, so one found active later was switched on by a zone.
    for (int k = 0; k < 6; ++k) {
        sky::GameObject& overlay = sky::GameObject::Create("dano" + std::to_string(k + 1));
        overlay.SetActive(false);
        zones.dano[static_cast<std::size_t>(k)] = overlay;
        overlays.push_back(&overlay);
    }
    sky::GameObject& blood = sky::GameObject::Create("sangue");
    blood.SetActive(false);
    zones.sangue = blood;
    driver.RunFrames(2);
    const struct {
        int zone;
        bool blood;
    } cases[] = {{2, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // The zone travels through the key store: the test writes it here, and the same key reads
        // 0 again once the display has run out.
        StoreKeys::Write(StoreKeys::dano_direcao, c.zone);
        driver.RunFrames(2);
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(overlays[static_cast<std::size_t>(k - 1)]->activeSelf(), k == c.zone);
        }
        EXPECT_EQ(blood.activeSelf(), c.blood);
        // With the 2 frames above this makes 103 frames, or 2.06 s, just past the 2 s limit. The
        // overlay is checked one frame after the key and the blood, which leaves room for it to go
        // out a frame later.
        driver.RunFrames(101);
        EXPECT_EQ(StoreKeys::Read(StoreKeys::dano_direcao), 0);
        EXPECT_FALSE(blood.activeSelf());
        driver.RunFrames(1);
        EXPECT_FALSE(overlays[static_cast<std::size_t>(c.zone - 1)]->activeSelf());
    }
    // Only a number within the six zones counts: "damage7" gives 0, the same value the key holds
    // when no zone is shown.
    EXPECT_EQ(modificador::ZoneOf("damage3"), 3);
    EXPECT_EQ(modificador::ZoneOf("damage7"), 0);
    EXPECT_EQ(modificador::ZoneOf("vazio"), 0);
}

TEST(KillCamTest, ClampAngleWrapsOnceThenClamps) {
    // −370 + 360 = −10 and 400 − 360 = 40, both already inside the limits. 100 and −30 lie within
    // one turn, so they are not wrapped, only cut to 80 and −20; wrapping −30 to 330 would wrongly
    // end at 80.
    EXPECT_FLOAT_EQ(zk_KillCam::ClampAngle(-370.0f, -20.0f, 80.0f), -10.0f);
    EXPECT_FLOAT_EQ(zk_KillCam::ClampAngle(400.0f, -20.0f, 80.0f), 40.0f);
    EXPECT_FLOAT_EQ(zk_KillCam::ClampAngle(100.0f, -20.0f, 80.0f), 80.0f);
    EXPECT_FLOAT_EQ(zk_KillCam::ClampAngle(-30.0f, -20.0f, 80.0f), -20.0f);
}

// Cycling the kill camera: the first press picks the entry at index 1 of the tagged list, and the
// camera orbits the chosen target; a static camera never moves.
TEST_F(LocalPlayerTest, TheKillCameraCyclesThroughTaggedTargets) {
    std::vector<sky::GameObject*> others;
    for (int i = 0; i < 3; ++i) {
        sky::GameObject& other = sky::GameObject::Create("Other" + std::to_string(i));
        other.SetTag("Remote");
        other.transform().SetPosition({static_cast<float>(i) * 10.0f, 0.0f, 20.0f});
        others.push_back(&other);
    }
    sky::GameObject& cameraObject = sky::GameObject::Create("KillCam");
    cameraObject.AddComponent<sky::Camera>();
    zk_KillCam& cam = cameraObject.AddComponent<zk_KillCam>();
    cam.TagTargets = "Remote";
    // Without smoothing the orbit distance can be checked to 0.01 only two frames after the key
    // press.
    cam.SmoothMovement = false;
    cam.StaticCamera = false;
    cam.SetEnabled(false);
    driver.RunFrames(1);
    cam.SetEnabled(true);
    cam.Send_Target("Nobody");
    EXPECT_EQ(cam.OtherList.size(), 3u) << "no killer by that name: the list is rebuilt";
    sky::InputState& input = app.input();
    // Held for one frame and then released, so that the list advances by a single entry.
    input.SetKey(sky::KeyCode::Space, true);
    driver.RunFrames(1);
    input.SetKey(sky::KeyCode::Space, false);
    driver.RunFrames(1);
    EXPECT_TRUE(cam.isSearch);
    EXPECT_EQ(cam.CurrentOther, 1);
    ASSERT_NE(cam.target.get(), nullptr);
    // Relies on the tagged list having the order in which the objects were created.
    EXPECT_EQ(&cam.target->gameObject(), others[1]);
    // The orbit's centre lies one unit above the target's position, so the distance is measured
    // from there.
    const float distance = glm::distance(cameraObject.transform().position(),
                                         others[1]->transform().position() + sky::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(distance, cam.distance, 0.01f) << "it orbits the target at its distance";

    sky::GameObject& still = sky::GameObject::Create("StaticCam");
    still.transform().SetPosition({1.0f, 2.0f, 3.0f});
    // StaticCamera is left untouched here, so this part depends on its default keeping the camera
    // still even when a target is named.
    zk_KillCam& fixed = still.AddComponent<zk_KillCam>();
    fixed.Send_Target("Other0");
    driver.RunFrames(10);
    EXPECT_EQ(still.transform().position(), sky::Vector3(1.0f, 2.0f, 3.0f));
}

// W and D together move the spectator diagonally at 20 units a second along each; Shift doubles it.
TEST_F(LocalPlayerTest, TheSpectatorCameraFliesWithTheKeys) {
    sky::GameObject& object = sky::GameObject::Create("Spectator");
    object.AddComponent<sky::Camera>();
    object.AddComponent<zk_SpectatorCamera>();
    driver.RunFrames(1);
    sky::InputState& input = app.input();
    const struct {
        bool shift;
        float speed;
    } cases[] = {{false, 20.0f}, {true, 40.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        // Taken anew for each case, because the camera stays where the previous flight ended.
        const sky::Vector3 start = object.transform().position();
        input.SetKey(sky::KeyCode::W, true);
        input.SetKey(sky::KeyCode::D, true);
        input.SetKey(sky::KeyCode::LeftShift, c.shift);
        // 50 frames are one second, so the distance covered on each axis equals the speed. The
        // diagonal is not normalised: 20 along both x and z is about 28.3 overall.
        driver.RunFrames(50);
        input.SetKey(sky::KeyCode::W, false);
        input.SetKey(sky::KeyCode::D, false);
        input.SetKey(sky::KeyCode::LeftShift, false);
        const sky::Vector3 moved = object.transform().position() - start;
        EXPECT_NEAR(moved.z, c.speed, 0.01f);
        EXPECT_NEAR(moved.x, c.speed, 0.01f);
        EXPECT_NEAR(moved.y, 0.0f, 0.01f);
    }
}

// A weapon on the ground is offered to the local player who walks into it once its first 3 s are
// over, is never taken by walking over it, and goes to the player's gun manager on E.
TEST_F(LocalPlayerTest, APickupIsOfferedAfterItsBlockAndTakenWithE) {
    content::BuildPickUpManager();
    sky::GameObject& floor = sky::GameObject::Create("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    // One unit thick and centred at −0.5, so the walking surface is at height 0.
    floor.AddComponent<sky::BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
    sky::GameObject& player = sky::GameObject::Create("Player");
    player.SetTag("Player");
    player.transform().SetPosition({0.0f, 1.0f, -8.0f});
    player.AddComponent<sky::CharacterController>();
    // Only a player with first-person guns is offered a weapon.
    sky::GameObject& guns = sky::GameObject::Create("GunManager");
    guns.transform().SetParent(&player.transform(), false);
    guns.AddComponent<zk_GunManager>();
    sky::GameObject& panel = sky::GameObject::Create("PickUpPanel");
    panel.SetActive(false);
    zk_PlayerHudLinks::Current().PickUpPanel = panel;
    sky::GameObject* ground = sky::Templates::Instantiate("PickUpM870", {0.0f, 0.3f, 0.0f});
    ASSERT_NE(ground, nullptr);
    zk_GunPickUp* pickup = ground->GetComponent<zk_GunPickUp>();
    ASSERT_NE(pickup, nullptr);
    zk_OnPickUpInfo received;
    int heard = 0;
    // The handle is kept for the whole test so the listener stays subscribed. The variables it
    // captures by reference are declared earlier and therefore outlive it.
    const sky::Subscription listen =
        zk_EventHandler::Instance().OnPickUpGun.Subscribe([&](const zk_OnPickUpInfo& info) {
            received = info;
            ++heard;
        });
    // One second passes with the player 8 units away, so the weapon is still blocked when the
    // player is moved onto it.
    driver.RunFrames(50);
    // Standing on it while it is blocked offers nothing, even later.
    player.transform().SetPosition({0.0f, 1.0f, 0.0f});
    // Three more seconds make 4 s in all, so the block ends while the player is standing there.
    // PickupOnCollide then reads true but Into stays false: the offer comes from entering, not
    // from being inside.
    driver.RunFrames(150);
    EXPECT_TRUE(pickup->PickupOnCollide);
    EXPECT_FALSE(pickup->Into);
    EXPECT_FALSE(panel.activeSelf());
    // Out and in again: offered, and not taken without the key.
    player.transform().SetPosition({0.0f, 1.0f, -8.0f});
    // Frames spent outside let the departure register, so that the return counts as a new entry.
    driver.RunFrames(5);
    player.transform().SetPosition({0.0f, 1.0f, 0.0f});
    driver.RunFrames(5);
    EXPECT_TRUE(pickup->Into);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(zk_PickGunManager::PickUpLabel(4), "PRESS [E] FOR PICK UP <COLOR=#70ABFF>M870</COLOR>");
    // A full second on the weapon without the key must raise no pickup event.
    driver.RunFrames(50);
    EXPECT_EQ(heard, 0);
    app.input().SetKey(sky::KeyCode::E, true);
    driver.RunFrames(1);
    app.input().SetKey(sky::KeyCode::E, false);
    driver.RunFrames(2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(received.ID, 4);
    // The test never sets any ammunition, so these 2 clips come from the instantiated weapon
    // itself.
    EXPECT_EQ(received.Clips, 2);
    // Searches by type instead of reading the pickup pointer, whose object may be destroyed by
    // now.
    EXPECT_TRUE(sky::GameObject::FindObjectsOfType<zk_GunPickUp>().empty());
    EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
