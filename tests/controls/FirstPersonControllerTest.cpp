/*
 * Drives zk_FirstPersonController with simulated keys, mouse movement and on-screen controls, and
 * checks its movement, states, look angles, footsteps and reaction to the end of a round. Keys,
 * buttons and axes keep their value until a test changes them, so a tap is written as press, one
 * frame, release. Table tests create a new player for each case and destroy it before the next.
 * Timings rest on the fixture's 50 frames a second.
 */
#include <cmath>
#include <memory>

#include "controls/ControlsFixture.h"
#include "controls/zk_SettingsRoomMenu.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/audio/AudioClip.h"

namespace {

using sky::KeyCode;

// Leaves out y, so falling or settling on the floor does not count as travel.
float Horizontal(const sky::Vector3& v) {
    return std::hypot(v.x, v.z);
}

TEST_F(ControlsTest, WalkRunAndCrouchMoveAtTheirSpeeds) {
    struct Case {
        const char* name;
        bool run;
        bool crouch;
        PlayerState state;
        float speed;
    };
    for (const Case c : {Case{"walk", false, false, PlayerState::Walking, 5.0f},
                         Case{"run", true, false, PlayerState::Running, 9.0f},
                         Case{"crouch", false, true, PlayerState::Crouching, 2.5f}}) {
        SCOPED_TRACE(c.name);
        zk_FirstPersonController& player = Player();
        Frames(10);
        if (c.crouch) {
            // Crouching is switched by a tap and stays on after the release, unlike running, which
            // lasts while its key is held.
            input().SetKey(KeyCode::C, true);
            Frames(1);
            input().SetKey(KeyCode::C, false);
        }
        input().SetKey(KeyCode::LeftShift, c.run);
        input().SetKey(KeyCode::W, true);
        // Lets the player get up to speed before the start position is taken.
        Frames(10);
        const sky::Vector3 start = player.transform().position();
        // Fifty frames are one second, so the distance covered equals the speed: 5 m walking, 9
        // running, 2.5 crouching, each within 5 percent.
        Frames(50);
        const sky::Vector3 end = player.transform().position();
        input().SetKey(KeyCode::W, false);
        input().SetKey(KeyCode::LeftShift, false);
        EXPECT_EQ(player.State, c.state);
        EXPECT_NEAR(Horizontal(end - start), c.speed, c.speed * 0.05f);
        EXPECT_GT(end.z, start.z);
        // The next player is created at the same spot and reads the same keys, so this one has to
        // be gone first.
        sky::Object::DestroyImmediate(player.gameObject());
        Frames(1);
    }
}

TEST_F(ControlsTest, AJumpRisesToItsHeightAndLandsIdleWithOneImpact) {
    zk_FirstPersonController& player = Player();
    Frames(20);
    int impacts = 0;
    // Subscribed only after the player has settled, so touching down after creation is not counted
    // as the jump's impact.
    const sky::Subscription counting =
        zk_EventHandler::Instance().OnSmallImpact.Subscribe([&] { ++impacts; });
    const float ground = player.transform().position().y;
    input().SetKey(KeyCode::Space, true);
    Frames(1);
    input().SetKey(KeyCode::Space, false);
    float top = ground;
    bool sawJumping = false;
    // Two seconds is ample: at 7 up and a pull of 19.62 the flight lasts about 2 × 7 / 19.62 =
    // 0.71 s.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        top = std::max(top, player.transform().position().y);
        sawJumping = sawJumping || player.State == PlayerState::Jumping;
    }
    // v^2 / (2 g m): 7^2 / (2 * 9.81 * 2).
    EXPECT_TRUE(sawJumping);
    // The formula gives 49 / 39.24, about 1.25 m. The margin allows for motion in steps of 0.02 s,
    // which does not follow the curve exactly.
    EXPECT_NEAR(top - ground, 49.0f / (2.0f * 9.81f * 2.0f), 0.12f);
    EXPECT_TRUE(player.isGrounded());
    EXPECT_EQ(player.State, PlayerState::Idle);
    EXPECT_EQ(impacts, 1);
    EXPECT_NEAR(player.transform().position().y, ground, 0.02f);
}

TEST_F(ControlsTest, NoJumpWhileCrouchingAndCrouchKeepsItsStateWhileMoving) {
    zk_FirstPersonController& player = Player();
    Frames(10);
    input().SetKey(KeyCode::C, true);
    Frames(1);
    input().SetKey(KeyCode::C, false);
    const float ground = player.transform().position().y;
    input().SetKey(KeyCode::Space, true);
    Frames(1);
    input().SetKey(KeyCode::Space, false);
    Frames(30);
    EXPECT_EQ(player.State, PlayerState::Crouching);
    // The refused press must not stay pending in m_Jump either.
    EXPECT_FALSE(player.m_Jump);
    EXPECT_NEAR(player.transform().position().y, ground, 0.05f);
    // The crouched capsule and the lowered view.
    EXPECT_FLOAT_EQ(player.gameObject().GetComponent<sky::CharacterController>()->height(), 1.4f);
    // The fixture places the camera root at 0.8, so crouching lowers the view by 0.6.
    EXPECT_NEAR(player.CameraRoot->localPosition().y, 0.2f, 0.02f);
}

TEST_F(ControlsTest, WithTheCursorFreeThePlayerNeitherTurnsNorMovesButStillFalls) {
    zk_FirstPersonController& player = Player({0.0f, 5.0f, 0.0f});
    sky::Input::SetCursorLockState(sky::CursorLockMode::None);
    input().SetKey(KeyCode::W, true);
    // With the cursor locked this would turn the player: 200 pixels read as Mouse X 20. The yaw
    // check therefore fails if look input gets through.
    input().AddMouseDelta({200.0f, 0.0f});
    Frames(60);
    input().SetKey(KeyCode::W, false);
    EXPECT_LT(player.transform().position().y, 2.0f);
    EXPECT_NEAR(Horizontal(player.transform().position()), 0.0f, 0.01f);
    EXPECT_NEAR(sky::Quat::EulerAngles(player.transform().rotation()).y, 0.0f, 0.01f);
}

TEST_F(ControlsTest, LookSensitivityAndInvertedAxesShapeTheLook) {
    // Yaw is Mouse X times sensitivity, 5 × 4 = 20. Pitch is the negative of Mouse Y times
    // sensitivity, -(2 × 4) = -8, because looking up is a negative turn about x. Each invert flag
    // flips the sign of its own axis only.
    struct Case {
        const char* name;
        float sensitivity;
        bool invertHorizontal;
        bool invertVertical;
        float yaw;
        float pitch;
    };
    // 50 pixels right and 20 up read as Mouse X 5 and Mouse Y 2.
    for (const Case c :
         {Case{"default", 4.0f, false, false, 20.0f, -8.0f}, Case{"slower", 1.0f, false, false, 5.0f, -2.0f},
          Case{"inverted horizontal", 4.0f, true, false, -20.0f, -8.0f},
          Case{"inverted vertical", 4.0f, false, true, 20.0f, 8.0f}}) {
        SCOPED_TRACE(c.name);
        sky::GameObject& menuObject = sky::GameObject::Create("RoomMenu");
        // Created and filled in before the player, so the settings exist by the time the
        // controller wakes.
        zk_SettingsRoomMenu& menu = menuObject.AddComponent<zk_SettingsRoomMenu>();
        menu.m_sensitive = c.sensitivity;
        menu.imh = c.invertHorizontal;
        menu.imv = c.invertVertical;
        zk_FirstPersonController& player = Player();
        Frames(2);
        input().AddMouseDelta({50.0f, 20.0f});
        Frames(1);
        const sky::Vector3 body = sky::Quat::EulerAngles(player.transform().localRotation());
        const sky::Vector3 head = sky::Quat::EulerAngles(player.HeatRoot->localRotation());
        // Euler angles come back between 0 and 360, so a pitch of -8 reads as 352 and is mapped
        // back before comparing.
        const auto signedAngle = [](const float degrees) {
            return degrees > 180.0f ? degrees - 360.0f : degrees;
        };
        EXPECT_NEAR(signedAngle(body.y), c.yaw, 0.01f);
        EXPECT_NEAR(signedAngle(head.x), c.pitch, 0.01f);
        sky::Object::DestroyImmediate(player.gameObject());
        // The menu goes as well, so the next case cannot pick up this one's settings.
        sky::Object::DestroyImmediate(menuObject);
        Frames(1);
    }
}

TEST_F(ControlsTest, ThePitchStopsAtItsLimits) {
    zk_FirstPersonController& player = Player();
    Frames(2);
    for (int i = 0; i < 10; ++i) {
        input().AddMouseDelta({0.0f, 300.0f});
        Frames(1);
    }
    const sky::Vector3 head = sky::Quat::EulerAngles(player.HeatRoot->localRotation());
    // 270 is -90 degrees in the 0 to 360 range: straight up, however far the mouse is pushed.
    EXPECT_NEAR(head.x, 270.0f, 0.05f);
}

TEST_F(ControlsTest, FootstepsAlternateTwoClipsAndASingleClipSetIsGuarded) {
    zk_FirstPersonController& player = Player();
    const auto a = sky::AudioClip::Tone("StepA", 0.05f, 300.0f);
    const auto b = sky::AudioClip::Tone("StepB", 0.05f, 400.0f);
    player.m_FootstepSounds = {a, b};
    player.m_StepInterval = 1.0f;
    Frames(5);
    input().SetKey(KeyCode::W, true);
    std::vector<const sky::AudioClip*> played;
    // A step is noticed by this counter changing between frames, so the loop records a clip once
    // per step.
    int seen = player.footstepsPlayed();
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        if (player.footstepsPlayed() != seen) {
            seen = player.footstepsPlayed();
            // After a step the clip just played sits first.
            played.push_back(player.m_FootstepSounds.front().get());
        }
    }
    // Without enough steps the comparison below would have little or nothing to check.
    ASSERT_GE(played.size(), 4u);
    for (size_t i = 1; i < played.size(); ++i) {
        // With two clips, differing from the one before means they strictly alternate.
        EXPECT_NE(played[i], played[i - 1]);
    }
    // W is still held, so steps go on with no other clip to switch to. The counter has to keep
    // rising past the value seen in the loop.
    player.m_FootstepSounds = {a};
    Frames(60);
    EXPECT_GT(player.footstepsPlayed(), seen);
    input().SetKey(KeyCode::W, false);
}

TEST_F(ControlsTest, AfterTheRoundEndsThePlayerStopsReadingInput) {
    zk_FirstPersonController& player = Player();
    Frames(5);
    zk_EventHandler::OnRoundEndEvent();
    // Pressed only after the round has ended. The player started at x = z = 0, so any movement
    // shows as a horizontal distance.
    input().SetKey(KeyCode::W, true);
    Frames(30);
    input().SetKey(KeyCode::W, false);
    EXPECT_TRUE(player.Finish);
    EXPECT_NEAR(Horizontal(player.transform().position()), 0.0f, 0.01f);
}

}  // namespace

namespace {

TEST_F(ControlsTest, TheOnScreenControlsDriveThePlayerLikeKeysAndMouse) {
    zk_FirstPersonController& player = Player();
    Frames(5);
    // A look stick writes "Mouse X" directly: a deflection of 0.5 turns 0.5 x sensitivity a frame.
    input().SetAxis("Mouse X", 0.5f);
    Frames(10);
    input().SetAxis("Mouse X", 0.0f);
    // Ten frames at 0.5 give 10 degrees, so the sensitivity is 2 here, where no settings menu has
    // been created.
    EXPECT_NEAR(sky::Quat::EulerAngles(player.transform().rotation()).y, 10.0f, 0.01f);
    // The move stick and the run button.
    input().SetAxis("Vertical", 1.0f);
    input().SetButton("Run", true);
    Frames(5);
    EXPECT_EQ(player.State, PlayerState::Running);
    input().SetButton("Run", false);
    input().SetAxis("Vertical", 0.0f);
    Frames(5);
    input().SetButton("Crouch", true);
    Frames(1);
    input().SetButton("Crouch", false);
    EXPECT_EQ(player.State, PlayerState::Crouching);
    // The second tap stands the player up again; a jump is refused while crouching.
    input().SetButton("Crouch", true);
    Frames(1);
    input().SetButton("Crouch", false);
    input().SetButton("Jump", true);
    Frames(1);
    input().SetButton("Jump", false);
    // Long enough for the jump to begin and far short of its landing, about 35 frames after
    // take-off.
    Frames(3);
    EXPECT_EQ(player.State, PlayerState::Jumping);
}

}  // namespace
