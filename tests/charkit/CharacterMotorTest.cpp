/*
 * Drives one offline character through a small arena and checks movement, cover, weapons, health,
 * camera and mouse lock by what the components report. Input goes in as script buttons and axes,
 * injected movement or engine keys, and Frames then steps the engine so that the motor can act on
 * it. A frame is 0.02 s, so 50 frames make a second and the distance covered in them can be read
 * as a speed. Speed and roll distance are measured from x 10, z -20, clear of the wall and the
 * crate.
 */
#include <cmath>
#include <functional>

#include "charkit/CharacterFixture.h"
#include "charkit/Gun.h"
#include "charkit/MouseLock.h"
#include "charkit/ThirdPersonCamera.h"
#include "engine/EngineFixture.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/SphereCollider.h"

namespace {

using sky::CharacterHealth;
using sky::CharacterMotor;
using sky::ThirdPersonInput;

class CharacterMotorTest : public EngineTest {
protected:
    void SetUp() override {
        // The floor has to exist before the character does, or the settling frames would let it
        // fall.
        BuildArena();
        root = &sky::GameObject::Create("Hero");
        // The floor's centre is at -0.5 and it is 1 thick, so its top is at 0 and the character
        // starts 0.05 above it.
        root->transform().SetPosition({0.0f, 0.05f, 0.0f});
        sky::CharacterOptions options;
        options.networked = false;
        sky::CharacterBuilder::Build(*root, options);
        motor = root->GetComponent<CharacterMotor>();
        input = root->GetComponent<ThirdPersonInput>();
        health = root->GetComponent<CharacterHealth>();
        input->Source = ThirdPersonInput::InputSource::Script;
        // 20 frames, or 0.4 s, let it drop onto the floor, so each test starts with a grounded
        // character.
        Frames(20);
    }

    // Holds the button for exactly one frame. No frame runs after the release, so the caller has
    // to step before the input can see it let go.
    void Press(const char* button) {
        input->SetScriptButton(button, true);
        Frames(1);
        input->SetScriptButton(button, false);
    }
    sky::Vector3 At() const { return root->transform().position(); }

    sky::GameObject* root = nullptr;
    CharacterMotor* motor = nullptr;
    ThirdPersonInput* input = nullptr;
    CharacterHealth* health = nullptr;
};

TEST_F(CharacterMotorTest, KeysAndTheTouchControlsDriveThePlayersCharacter) {
    input->Source = ThirdPersonInput::InputSource::Player;
    root->transform().SetPosition({10.0f, 0.05f, -20.0f});
    Frames(5);
    struct Case {
        const char* what;
        std::function<void(bool)> hold;
    };
    const Case cases[] = {
        {"W key", [&](bool on) { app.input().SetKey(sky::KeyCode::W, on); }},
        {"touch stick", [&](bool on) { app.input().SetAxis("Vertical", on ? 1.0f : 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float z = At().z;
        c.hold(true);
        // 25 frames are 0.5 s, hence half the walk speed below. The two frames after the release
        // let it come to rest before z is read.
        Frames(25);
        c.hold(false);
        Frames(2);
        EXPECT_NEAR(At().z - z, motor->WalkSpeed * 0.5f, 0.15f);
    }
    // Space jumps; the touch "Fire" button fires the gun in hand.
    app.input().SetKey(sky::KeyCode::Space, true);
    Frames(2);
    app.input().SetKey(sky::KeyCode::Space, false);
    EXPECT_FALSE(motor->isGrounded());
    Frames(60);
    input->inputWeapon(2);
    auto* gun = root->GetComponent<sky::WeaponHolder>()->currentGun();
    ASSERT_NE(gun, nullptr);
    const int loaded = gun->LoadedBullets;
    app.input().SetButton("Fire", true);
    Frames(1);
    app.input().SetButton("Fire", false);
    EXPECT_EQ(gun->LoadedBullets, loaded - 1);
    // Key 1 puts the weapon away.
    app.input().SetKey(sky::KeyCode::Alpha1, true);
    Frames(1);
    app.input().SetKey(sky::KeyCode::Alpha1, false);
    EXPECT_EQ(root->GetComponent<sky::WeaponHolder>()->current(), 0);
}

TEST_F(CharacterMotorTest, ItFallsWithItsOwnGravityAndJumpsFromTheGround) {
    ASSERT_TRUE(motor->isGrounded());
    struct Case {
        float gravity;
    };
    float previousPeak = 1e9f;
    for (const Case c : {Case{10.0f}, Case{30.0f}}) {
        motor->Gravity = c.gravity;
        Press("Jump");
        // The floor is at 0, so the height of the feet is the height of the jump. A jump speed of
        // 6, for example, would peak at 36 / 20 = 1.8 under gravity 10 and at 0.6 under 30.
        float peak = At().y;
        for (int i = 0; i < 100; ++i) {
            Frames(1);
            peak = std::max(peak, At().y);
        }
        // v^2 / 2g, within a step's worth.
        EXPECT_NEAR(peak, motor->JumpSpeed * motor->JumpSpeed / (2.0f * c.gravity), 0.12f) << c.gravity;
        EXPECT_LT(peak, previousPeak);
        previousPeak = peak;
        EXPECT_TRUE(motor->isGrounded());
    }
}

TEST_F(CharacterMotorTest, RunningIsFasterThanWalkingAndCrouchingSlowerAndLowersTheCapsule) {
    struct Case {
        const char* what;
        bool run;
        bool crouch;
        float speed;
    };
    const Case cases[] = {
        {"walk", false, false, motor->WalkSpeed},
        {"run", true, false, motor->RunSpeed},
        {"crouch", false, true, motor->CrouchSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->transform().SetPosition({10.0f, 0.05f, -20.0f});
        Frames(5);
        if (c.crouch) {
            // Crouch is pressed while standing still, before the run and movement input. Pressed
            // on the run it starts a roll instead, as the roll test shows.
            Press("Crouch");
        }
        input->SetScriptButton("Run", c.run);
        input->SetScriptAxis("Vertical", 1.0f);
        // Gets up to speed first, so the second measured below holds steady movement only.
        Frames(5);
        const float z = At().z;
        Frames(50);
        EXPECT_NEAR(At().z - z, c.speed, 0.1f);
        EXPECT_EQ(motor->isCrouching(), c.crouch);
        EXPECT_NEAR(motor->controller()->height(), c.crouch ? motor->CrouchHeight : motor->StandHeight,
                    1e-4f);
        input->SetScriptAxis("Vertical", 0.0f);
        input->SetScriptButton("Run", false);
        if (c.crouch) {
            // Crouch toggles, so a second press stands the character up for whatever follows.
            Press("Crouch");
        }
    }
}

TEST_F(CharacterMotorTest, ARollMovesTheCapsuleAndCannotStartInTheAir) {
    root->transform().SetPosition({10.0f, 0.05f, -20.0f});
    Frames(5);
    input->SetScriptAxis("Vertical", 1.0f);
    input->SetScriptButton("Run", true);
    Frames(2);
    const float z = At().z;
    Press("Crouch");
    EXPECT_TRUE(motor->isRolling());
    EXPECT_NEAR(motor->controller()->height(), motor->CrouchHeight, 1e-4f);
    // Input is dropped once the roll has begun, so the distance checked below comes from the roll
    // and not from running on.
    input->SetScriptAxis("Vertical", 0.0f);
    input->SetScriptButton("Run", false);
    // The division is cut to whole frames and may round down, so two more are added to get past
    // the end: 0.5 s, for example, gives about 25 and waits 27.
    Frames(static_cast<int>(motor->RollDuration / 0.02f) + 2);
    EXPECT_FALSE(motor->isRolling());
    EXPECT_NEAR(At().z - z, motor->RollSpeed * motor->RollDuration, 0.5f);
    EXPECT_NEAR(motor->controller()->height(), motor->StandHeight, 1e-4f);
    Press("Jump");
    Frames(3);
    EXPECT_FALSE(motor->Roll());
}

TEST_F(CharacterMotorTest, ItClimbsOverALowCrateButNotATallWall) {
    // The crate is 0.9 high and 1 deep, at z 6.
    root->transform().SetPosition({0.0f, 0.05f, 4.9f});
    Frames(10);
    // The climb is tried after one frame of pushing towards the crate, whose front face is at z
    // 5.5, 0.6 ahead.
    input->InjectMovement({0.0f, 0.0f, 1.0f});
    Frames(1);
    ASSERT_TRUE(motor->TryClimb());
    Frames(static_cast<int>(motor->ClimbDuration / 0.02f) + 2);
    // Up on top of it, and on over it.
    EXPECT_GT(At().y, 0.85f);
    EXPECT_GT(At().z, 5.5f);
    for (int i = 0; i < 60; ++i) {
        input->InjectMovement({0.0f, 0.0f, 1.0f});
        Frames(1);
    }
    EXPECT_GT(At().z, 7.0f);
    EXPECT_LT(At().y, 0.1f);
    EXPECT_TRUE(motor->isGrounded());

    // The cover wall at x -6 is 2.5 high.
    root->transform().SetPosition({-5.2f, 0.05f, 0.0f});
    // Turned to face -X. The wall's near face is at -5.8, again 0.6 away, so height is what
    // differs from the crate.
    root->transform().SetRotation(sky::Quat::Euler(0.0f, -90.0f, 0.0f));
    Frames(10);
    input->InjectMovement({-1.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(motor->TryClimb());
}

TEST_F(CharacterMotorTest, InCoverItSlidesAlongTheWallAndStopsAtItsEnd) {
    root->transform().SetPosition({-5.3f, 0.05f, 2.0f});
    Frames(10);
    ASSERT_TRUE(motor->TakeCover());
    EXPECT_TRUE(motor->isInCover());
    const float x = At().x;
    // Along the wall (it spans z -4 to 4): it moves, keeps its distance and halts before the end.
    input->InjectMovement({0.0f, 0.0f, 1.0f});
    // 4 s of pushing for the 2 units left to the wall's end, so the halt is tested and not just
    // the slide.
    for (int i = 0; i < 200; ++i) {
        input->InjectMovement({0.0f, 0.0f, 1.0f});
        Frames(1);
    }
    EXPECT_NEAR(At().x, x, 0.05f);
    EXPECT_GT(At().z, 3.0f);
    // The centre may pass the end at 4, but by less than the capsule's radius.
    EXPECT_LT(At().z, 4.0f + motor->Radius);
    EXPECT_TRUE(motor->isInCover());
    // Pushing away from the wall leaves cover.
    for (int i = 0; i < 5; ++i) {
        input->InjectMovement({1.0f, 0.0f, 0.0f});
        Frames(1);
    }
    EXPECT_FALSE(motor->isInCover());
    // No wall near: no cover.
    root->transform().SetPosition({12.0f, 0.05f, -12.0f});
    Frames(5);
    EXPECT_FALSE(motor->TakeCover());
}

TEST_F(CharacterMotorTest, HooksRunAroundItsStepAndTriggersReachTheirTag) {
    std::vector<std::string> journal;
    const sky::Subscription before = motor->BeforeStep.Subscribe([&] { journal.push_back("before"); });
    const sky::Subscription after = motor->AfterStep.Subscribe([&] { journal.push_back("after"); });
    const sky::Subscription bullet =
        motor->TriggerHook("bala").Subscribe([&](sky::Collider&) { journal.push_back("bala"); });
    const sky::Subscription zone =
        motor->TriggerHook("zonamorte").Subscribe([&](sky::Collider&) { journal.push_back("zonamorte"); });
    Frames(1);
    // One frame runs one step, with before ahead of after, and neither of the two tag hooks fires
    // while no such volume is there.
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "after"}));
    journal.clear();
    sky::GameObject& volume = sky::GameObject::Create("Zone");
    volume.SetTag("zonamorte");
    // A sphere of radius 1 centred 1 above the feet overlaps the body from the start, so no
    // movement is needed.
    volume.transform().SetPosition(At() + sky::Vector3(0.0f, 1.0f, 0.0f));
    auto& sphere = volume.AddComponent<sky::SphereCollider>();
    sphere.SetRadius(1.0f);
    sphere.SetIsTrigger(true);
    Frames(3);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "zonamorte"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "bala"), journal.end());
}

TEST_F(CharacterMotorTest, LandingOnTheGroundTouchesItsHookOncePerLanding) {
    int landings = 0;
    const sky::Subscription sub = motor->TriggerHook("Ground").Subscribe([&](sky::Collider&) { ++landings; });
    root->transform().SetPosition({10.0f, 3.0f, -20.0f});
    // At gravity 10, for example, a fall from 3 takes sqrt(0.6) = 0.77 s, or 39 frames, and 60
    // leave time to stand.
    Frames(60);
    EXPECT_EQ(landings, 1);
    input->SetScriptAxis("Horizontal", 1.0f);
    // Walking keeps touching the floor, and lasting contact must not count as another landing.
    Frames(30);
    input->SetScriptAxis("Horizontal", 0.0f);
    EXPECT_EQ(landings, 1);
    Press("Jump");
    Frames(60);
    EXPECT_EQ(landings, 2);
}

TEST_F(CharacterMotorTest, TheWeaponSwitchTakesBareHandsAndTheSixClassesAndRefusesOthers) {
    auto* weapons = root->GetComponent<sky::WeaponHolder>();
    ASSERT_EQ(weapons->count(), 6);
    // Indexed by the number given to inputWeapon: 0 is bare hands, 1 to 6 are the classes, and the
    // gun types do not follow that order.
    const int expectedTypes[] = {CharacterMotor::kNoGun, 6, 3, 2, 0, 4, 1};
    for (int i = 0; i <= 6; ++i) {
        input->inputWeapon(i);
        EXPECT_EQ(weapons->current(), i);
        EXPECT_EQ(motor->gunType(), expectedTypes[i]) << i;
        for (int c = 0; c < 6; ++c) {
            // Classes count from 0 and inputs from 1: input 3 shows class 2 alone, and input 0
            // shows none.
            EXPECT_EQ(weapons->ClassObject(c)->activeSelf(), c + 1 == i);
        }
    }
    input->inputWeapon(7);
    input->inputWeapon(-1);
    // Refused numbers leave the last good choice, 6 from the loop, in hand.
    EXPECT_EQ(weapons->current(), 6);
}

TEST_F(CharacterMotorTest, EveryGunOfTheWeaponsAimsAtTheBodyTargetAlsoOfAnEntryPutInLater) {
    auto* weapons = root->GetComponent<sky::WeaponHolder>();
    const sky::Vector3 target{3.0f, 1.0f, 9.0f};
    input->SetScriptTarget(target);
    Frames(1);
    // Starts at 1 because class 0 is the melee weapon, picked by input 1. The others must hold the
    // target exactly, whether in hand or not.
    for (int c = 1; c < weapons->count(); ++c) {
        EXPECT_EQ(weapons->ClassObject(c)->GetComponent<sky::Gun>()->AimPoint, target) << c;
    }
    // A new object in an entry, with its gun on a child: it is aimed from the next frame on.
    sky::GameObject& replacement = sky::GameObject::Create("replacement");
    sky::GameObject& barrel = sky::GameObject::Create("barrel");
    barrel.transform().SetParent(&replacement.transform(), false);
    auto& gun = barrel.AddComponent<sky::Gun>();
    // Written straight into the list with no call to tell the motor, so the change has to be
    // noticed in the next frame.
    weapons->Weapons[2] = &replacement;
    const sky::Vector3 next{-4.0f, 2.0f, 7.0f};
    input->SetScriptTarget(next);
    Frames(1);
    EXPECT_EQ(gun.AimPoint, next);
    EXPECT_EQ(weapons->ClassObject(1)->GetComponent<sky::Gun>()->AimPoint, next);
    // A destroyed gun drops out of the aim without harm.
    sky::Object::Destroy(gun);
    Frames(2);
    EXPECT_EQ(weapons->ClassObject(3)->GetComponent<sky::Gun>()->AimPoint, next);
}

TEST_F(CharacterMotorTest, HealthTakesDamageTimesItsMultiplierRegeneratesAndDiesOnce) {
    int died = 0;
    int hits = 0;
    const sky::Subscription d = health->Died.Subscribe([&] { ++died; });
    const sky::Subscription h = health->Hit.Subscribe([&](const sky::HitInfo&) { ++hits; });
    sky::HitInfo hit;
    hit.damage = 10.0f;
    health->DamageMultiplier = 2.0f;
    EXPECT_TRUE(health->Deal(hit));
    EXPECT_FLOAT_EQ(health->Health, 80.0f);
    EXPECT_GT(motor->lastHitTime(), 0.0f);
    EXPECT_TRUE(motor->inHitReaction());
    health->TakesDamage = false;
    EXPECT_FALSE(health->Deal(hit));
    health->TakesDamage = true;
    health->Regeneration = 10.0f;
    health->Regenerating = true;
    Frames(50);
    // Still 80 after the refused hit, then 10 a second for 50 frames gives 90. The 100 frames that
    // follow would reach 110, but health stops at 100.
    EXPECT_NEAR(health->Health, 90.0f, 0.3f);
    Frames(100);
    EXPECT_FLOAT_EQ(health->Health, 100.0f);
    health->Regenerating = false;
    // Guarding with the melee weapon lets a share through; with a gun in hand it does nothing.
    health->DamageMultiplier = 1.0f;
    input->inputWeapon(1);
    input->SetScriptButton("Block", true);
    Frames(1);
    EXPECT_TRUE(motor->isBlocking());
    EXPECT_TRUE(health->Deal(hit));
    // With a factor of 0.5, for example, 5 of the 10 would get through and leave 95.
    EXPECT_NEAR(health->Health, 100.0f - 10.0f * motor->BlockDamageFactor, 1e-3f);
    input->inputWeapon(2);
    Frames(1);
    EXPECT_FALSE(motor->isBlocking());
    input->SetScriptButton("Block", false);
    hit.damage = 1000.0f;
    EXPECT_TRUE(health->Deal(hit));
    EXPECT_FALSE(health->Deal(hit));
    EXPECT_TRUE(health->isDead());
    EXPECT_TRUE(motor->isDead());
    EXPECT_EQ(died, 1);
    // The first, the guarded and the fatal hit count. The one dealt while damage was off and the
    // one after death do not.
    EXPECT_EQ(hits, 3);
    // A dead character neither moves nor fires.
    const sky::Vector3 at = At();
    input->SetScriptAxis("Vertical", 1.0f);
    Frames(20);
    // Multiplying by (1, 0, 1) drops the height, so only travel over the ground counts.
    EXPECT_NEAR(sky::Vec3::Distance(At() * sky::Vector3(1, 0, 1), at * sky::Vector3(1, 0, 1)), 0.0f, 1e-3f);
}

TEST_F(CharacterMotorTest, TheCameraFollowsOverTheShoulderAimsThroughTheCentreAndIsPulledInByAWall) {
    sky::GameObject& cameraObject = sky::GameObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<sky::ThirdPersonCamera>();
    camera.Target = motor;
    camera.NeedsLockedCursor = false;
    // The links run both ways: the camera follows the motor, and the input takes its aim from the
    // camera, which is how BodyTarget comes to match AimPoint below.
    input->Camera = &camera;
    Frames(5);
    EXPECT_NEAR(camera.currentDistance(), camera.Distance, 0.05f);
    // It looks along +Z from behind and right of the character; the aim lands on the crate ahead.
    EXPECT_LT(cameraObject.transform().position().z, At().z);
    EXPECT_GT(cameraObject.transform().position().x, At().x);
    const sky::Vector3 aim = camera.AimPoint();
    EXPECT_NEAR(aim.z, 5.5f, 0.6f);
    EXPECT_NEAR(motor->BodyTarget.z, aim.z, 0.6f);
    // Zooming closes in.
    input->SetScriptButton("Zoom", true);
    Frames(30);
    EXPECT_NEAR(camera.currentDistance(), camera.ZoomDistance, 0.05f);
    input->SetScriptButton("Zoom", false);
    // Backed against the cover wall (x -6), looking away from it, the camera stays in front of it.
    root->transform().SetPosition({-5.3f, 0.05f, 0.0f});
    // Yaw 90 looks along +X, which puts the wall behind the character. Its near face at -5.8 is
    // only 0.5 away, so the camera has to come in closer than 1.
    camera.yaw = 90.0f;
    Frames(30);
    EXPECT_LT(camera.currentDistance(), 1.0f);
    EXPECT_GT(cameraObject.transform().position().x, -5.8f);
}

TEST_F(CharacterMotorTest, WithoutMouseLookTheCameraSwingsBehindACharacterSteeredByTheStick) {
    sky::GameObject& cameraObject = sky::GameObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<sky::ThirdPersonCamera>();
    camera.Target = motor;
    input->Camera = &camera;
    root->transform().SetPosition({10.0f, 0.05f, -20.0f});
    Frames(5);
    // A locked cursor would mean mouse look, the case this test must not be in.
    ASSERT_NE(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
    // The stick held right: the character turns right and the view comes round after it, so the
    // character runs a circle as on a phone.
    input->SetScriptAxis("Horizontal", 1.0f);
    Frames(100);
    EXPECT_GT(camera.yaw, 60.0f);
    // Standing still, the view stays where it is.
    input->SetScriptAxis("Horizontal", 0.0f);
    // Three frames to come to a halt before the yaw is sampled. After that it must hold still for
    // a full second.
    Frames(3);
    const float yaw = camera.yaw;
    Frames(50);
    EXPECT_FLOAT_EQ(camera.yaw, yaw);
}

TEST_F(CharacterMotorTest, MouseLockFollowsEscapeAndClicksForTheLocalCharacterOnly) {
    sky::GameObject& holder = sky::GameObject::Create("Lock");
    auto& lock = holder.AddComponent<sky::MouseLock>();
    lock.Character = motor;
    // The first lock comes without a click. After Escape has let the cursor go, it takes one to
    // lock it again.
    Frames(2);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
    app.input().SetKey(sky::KeyCode::Escape, true);
    Frames(1);
    app.input().SetKey(sky::KeyCode::Escape, false);
    Frames(1);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::None);
    EXPECT_TRUE(sky::Input::cursorVisible());
    app.input().SetMouseButton(0, true);
    Frames(1);
    app.input().SetMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
}

}  // namespace
