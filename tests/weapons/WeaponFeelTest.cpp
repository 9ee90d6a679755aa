/*
 * Checks the motion around a held weapon: bob, head tilt, recoil, camera shake, landing dip,
 * reload pacing and the kick of the model. Most tests start an effect by an event, input or a
 * direct call, step some frames to see it move, then step more to see it return to rest. Angles
 * are read back from rotations as 0 to 360 degrees, so they are made signed before they are
 * compared. Frames last 0.02 s.
 */
#include <cmath>

#include "controls/zk_FirstPersonController.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/physics/CharacterController.h"
#include "weapons/WeaponsFixture.h"
#include "weapons/zk_CameraShaker.h"
#include "weapons/zk_DelaySmooth.h"
#include "weapons/zk_GunBob.h"
#include "weapons/zk_Recoil.h"
#include "weapons/zk_TilHead.h"
#include "weapons/zk_WeaponAnin.h"
#include "weapons/zk_WeaponMovements.h"

namespace {

// Turns a reading of 357 into -3, so that a small tilt either way lies near zero; 180 itself stays
// 180.
float SignedAngle(const float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

TEST_F(WeaponsTest, BobStepSpeedsFollowThePhysicsStepUnderAScaledClock) {
    struct Case {
        float step;
        float factor;
    };
    // The factor is the step divided by 0.02, so 0.01 gives 0.5. The time scale of 0.5 set below
    // must not enter into it.
    for (const Case c : {Case{0.02f, 1.0f}, Case{0.01f, 0.5f}}) {
        SCOPED_TRACE(c.step);
        sky::Time::setFixedDeltaTime(c.step);
        sky::Time::setTimeScale(0.5f);
        zk_GunBob& bob = sky::GameObject::Create("Bob").AddComponent<zk_GunBob>();
        Frames(3);
        EXPECT_FLOAT_EQ(bob.tempWalkSpeed, bob.walkBobbingSpeed * c.factor);
        EXPECT_FLOAT_EQ(bob.tempRunSpeed, bob.runBobbingSpeed * c.factor);
        EXPECT_FLOAT_EQ(bob.tempIdleSpeed, bob.idleBobbingSpeed * c.factor);
        sky::Object::DestroyImmediate(bob.gameObject());
    }
    // The loop ends with a scale of 0.5 and a step of 0.01; both go back to the values that the
    // frame counts elsewhere rely on.
    sky::Time::setTimeScale(1.0f);
    sky::Time::setFixedDeltaTime(0.02f);
}

TEST_F(WeaponsTest, InTheAirTheWeaponGlidesToTheLocalOrigin) {
    // The player falls from high up; its bob rests 10 cm right of the origin.
    root->transform().SetPosition({0.0f, 50.0f, 0.0f});
    // The player stays inactive until its controller and the bob below it are in place, so that
    // they all wake together.
    root->SetActive(false);
    root->AddComponent<sky::CharacterController>();
    zk_FirstPersonController& player = root->AddComponent<zk_FirstPersonController>();
    sky::GameObject& bobObject = sky::GameObject::Create("Bob");
    bobObject.transform().SetParent(&holder->transform(), false);
    bobObject.transform().SetLocalPosition({0.1f, 0.0f, 0.0f});
    zk_GunBob& bob = bobObject.AddComponent<zk_GunBob>();
    bob.smooth = 5.0f;
    root->SetActive(true);
    Frames(100);
    EXPECT_FALSE(player.isGrounded());
    // The midpoint still holds the rest position of 0.1, yet the weapon has gone to the origin: in
    // the air the bob does not aim for its midpoint.
    EXPECT_FLOAT_EQ(bob.midpoint.x, 0.1f);
    EXPECT_LT(glm::length(bobObject.transform().localPosition()), 0.01f);
}

TEST_F(WeaponsTest, TheHeadTiltsIntoTheTurnWithinItsAngle) {
    struct Case {
        float mouseX;
        bool aiming;
        float tilt;
    };
    // tiltAngle 6: a look of Mouse X 1 asks for -6, of -10/6 for 10 (clamped to 6).
    for (const Case c : {Case{1.0f, false, -6.0f}, Case{-10.0f / 6.0f, false, 6.0f},
                         Case{-10.0f / 6.0f, true, 3.0f}, Case{0.5f, false, -3.0f}}) {
        SCOPED_TRACE(c.mouseX);
        zk_TilHead& head = sky::GameObject::Create("Head").AddComponent<zk_TilHead>();
        input().SetMouseButton(1, c.aiming);
        // The axis multiplies the raw mouse movement by its sensitivity, so dividing first makes
        // it read exactly c.mouseX.
        input().AddMouseDelta({c.mouseX / sky::InputState::kMouseAxisSensitivity, 0.0f});
        // The first read takes the coming frame's view of the input.
        EXPECT_NEAR(head.TargetTilt(), c.tilt, 1e-4f);
        input().SetMouseButton(1, false);
        // The frame uses up this mouse movement. Left over, the 1 of the first case would add to
        // the -10/6 of the second and give a tilt of 4 instead of 6.
        Frames(1);
        sky::Object::DestroyImmediate(head.gameObject());
    }
}

TEST_F(WeaponsTest, RecoilKicksThePivotUpAndSettlesItBack) {
    sky::GameObject& view = sky::GameObject::Create("View");
    view.transform().SetParent(&camera->transform(), false);
    zk_Recoil& recoil = view.AddComponent<zk_Recoil>();
    // The weapons hang below the recoil view, which itself hangs below the camera. This is
    // arranged before the manager and its guns are built.
    holder->transform().SetParent(&view.transform(), false);
    zk_GunManager& manager =
        Manager({GunType::Machinegun, GunType::Pistol, GunType::Grenade, GunType::Knife});
    Frames(2);
    ASSERT_TRUE(recoil.m_Transform);
    EXPECT_EQ(recoil.m_Transform->gameObject().name(), "Recoil");
    zk_Gun& gun = *manager.GetCurrentWeapon();
    // At rest a shot kicks towards -RecoilAmount.
    recoil.SetRecoil(5.0f, 2.0f);
    EXPECT_FLOAT_EQ(recoil.Recoil, 5.0f);
    // The fixture locks the cursor to make gameplay input active. It is released here so that
    // isFiring can be set by hand.
    sky::Input::SetCursorLockState(sky::CursorLockMode::None);
    gun.isFiring = true;
    Frames(50);
    // A negative x angle tips the pivot up.
    EXPECT_LT(SignedAngle(recoil.m_Transform->localEulerAngles().x), -3.0f);
    // Not firing: the pivot turns back, and a pivot still tipped up reads near 360.
    gun.isFiring = false;
    Frames(5);
    EXPECT_GT(recoil.Recoil, 300.0f);
    recoil.SetRecoil(1.0f, 2.0f);
    // The reading above 300 is a small upward tilt seen from the other side. A kick added now must
    // end at MaxRecoil and not near 360.
    EXPECT_FLOAT_EQ(recoil.Recoil, recoil.MaxRecoil);
    Frames(400);
    EXPECT_NEAR(SignedAngle(recoil.m_Transform->localEulerAngles().x), 0.0f, 0.05f);
}

TEST_F(WeaponsTest, AShakeMovesTheCameraAndPutsItBack) {
    zk_CameraShaker& shaker = camera->AddComponent<zk_CameraShaker>();
    const sky::Vector3 rest = camera->transform().localPosition();
    zk_EventHandler::PlayerLocalShakeEvent(0.03f, 0.3f, 0.2f, false);
    // The shake is still running after 0.1 s and over by 0.4 s, the 20 frames of both steps
    // together.
    Frames(5);
    EXPECT_TRUE(shaker.shaking());
    EXPECT_GT(glm::length(camera->transform().localPosition() - rest), 0.001f);
    Frames(15);
    EXPECT_FALSE(shaker.shaking());
    // Compared exactly, with no tolerance: the camera is put back to its stored pose and keeps no
    // remainder of the shake.
    EXPECT_EQ(camera->transform().localPosition(), rest);
    EXPECT_EQ(camera->transform().localRotation(), shaker.DefaultCamRot);
}

TEST_F(WeaponsTest, ALandingDipsTheWeaponAndItComesBack) {
    sky::GameObject& sway = sky::GameObject::Create("Sway");
    zk_DelaySmooth& delay = sway.AddComponent<zk_DelaySmooth>();
    // Lets the component start before the event is raised.
    Frames(2);
    zk_EventHandler::OnSmallImpactEvent();
    Frames(10);
    EXPECT_GT(SignedAngle(sky::Quat::EulerAngles(sway.transform().localRotation()).x), 4.0f);
    Frames(100);
    EXPECT_NEAR(SignedAngle(sky::Quat::EulerAngles(sway.transform().localRotation()).x), 0.0f, 0.1f);
    // The stored rest value must not pick up the dip, or later landings would settle somewhere
    // else.
    EXPECT_EQ(delay.def, sky::Vector3(0.0f));
}

TEST_F(WeaponsTest, AShellByShellReloadPacesItsClips) {
    struct Case {
        int repeat;
        float after;
    };
    // Clips of 0.3, 0.35 and 0.4 s spread over a 2 s reload.
    for (const Case c :
         {Case{1, (0.3f + 0.35f + 0.4f) / 2.0f * 0.5f}, Case{3, (0.3f + 1.05f + 0.4f) / 2.0f / 1.4f}}) {
        // The insert clip counts once per repeat: three times 0.35 is 1.05, so the clips add up to
        // 1.75 s, and 1.75 / 2 / 1.4 gives 0.625. A single repeat gives 1.05 / 2 * 0.5 = 0.2625.
        const zk_WeaponAnin::RepeatSpeeds speeds =
            zk_WeaponAnin::ReloadRepeatSpeeds(0.3f, 0.35f, 0.4f, c.repeat, 2.0f);
        EXPECT_FLOAT_EQ(speeds.after, c.after);
        EXPECT_FLOAT_EQ(speeds.insert, speeds.start);
    }
}

TEST_F(WeaponsTest, AShotKicksTheHeldModelBackAndItReturns) {
    zk_Gun& gun = Gun(GunType::Pistol, 0.1f);
    sky::GameObject& clipsObject = sky::GameObject::Create("Anim");
    // Inactive until the clip is added and FireName is set, so that the component wakes with both.
    clipsObject.SetActive(false);
    clipsObject.transform().SetParent(&gun.transform(), false);
    sky::Animation& clips = clipsObject.AddComponent<sky::Animation>();
    clips.AddClip("Fire", 0.2f);
    zk_WeaponAnin& anin = clipsObject.AddComponent<zk_WeaponAnin>();
    anin.FireName = "Fire";
    clipsObject.SetActive(true);
    Frames(2);
    Click();
    // Click() runs a single frame, so the model must already be more than 2 cm back in the frame
    // of the shot.
    EXPECT_LT(clipsObject.transform().localPosition().z, -0.02f);
    Frames(20);
    EXPECT_NEAR(clipsObject.transform().localPosition().z, 0.0f, 1e-4f);
}

}  // namespace
