#pragma once

#include <memory>
#include <vector>

#include "controls/MouseLook.h"
#include "controls/ViewBobs.h"
#include "core/GameEnums.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsTypes.h"

class zk_Ladder;

// Moves the first-person player on its capsule: walking, running, crouching, jumping, falling and
// ladder climbing, with the mouse look, footsteps by surface, the head bob, the landing dip and the
// field-of-view kick of a sprint. Its frame and physics-step work come from the update dispatcher;
// it registers once and stays registered while disabled.
class zk_FirstPersonController final : public zk_PulseBehaviour {
public:
    using ClipSet = std::vector<std::shared_ptr<const sky::AudioClip>>;

    // --- settings ---
    float m_WalkSpeed = 5.0f;
    float m_RunSpeed = 9.0f;
    float m_CrouchSpeed = 2.5f;
    float m_ClimbSpeed = 1.0f;
    float m_RunstepLenghten = 0.7f;
    float m_JumpSpeed = 7.0f;
    float m_StickToGroundForce = 10.0f;
    float m_GravityMultiplier = 2.0f;
    MouseLook m_MouseLook;
    bool m_UseFovKick = true;
    zk_FOVKick m_FovKick;
    bool m_UseHeadBob = true;
    zk_CurveControlledBob m_HeadBob;
    zk_LerpControlledBob m_JumpBob;
    float HeadBobLerp = 7.0f;
    sky::Ref<sky::Transform> HeatRoot;
    sky::Ref<sky::Transform> CameraRoot;
    float m_StepInterval = 4.0f;
    ClipSet m_FootstepSounds;
    ClipSet WatertepSounds;
    ClipSet MetalStepSounds;
    std::shared_ptr<const sky::AudioClip> m_JumpSound;
    std::shared_ptr<const sky::AudioClip> m_LandSound;

    // --- state ---
    PlayerState State = PlayerState::Idle;
    bool Crounching = false;
    bool m_Jump = false;
    bool m_Jumping = false;
    bool m_PreviouslyGrounded = true;
    sky::Vector2 m_Input{0.0f};
    sky::Vector3 m_MoveDir{0.0f};
    sky::CollisionFlags m_CollisionFlags = sky::CollisionFlags::None;
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    sky::Vector3 Velocity{0.0f};
    float VelocityMagnitude = 0.0f;
    sky::Vector3 m_OriginalCameraPosition{0.0f};
    sky::Vector3 defaultCameraRPosition{0.0f};
    bool Finish = false;
    bool isClimbing = false;
    sky::Ref<zk_Ladder> m_Ladder;
    bool MoveToStarted = false;

    bool isGrounded() const;
    void OnRoundEnd() { Finish = true; }
    void ToggleClimbing();
    // The field-of-view kick's current widening, for whoever owns the camera's field of view.
    float FovKickOffset() const { return m_FovKick.offset(); }
    // How many footsteps have played: a readout for tests and the state dump.
    int footstepsPlayed() const { return m_footsteps; }
    // The clip set the last footstep chose from.
    const ClipSet* lastFootstepSet() const { return m_lastStepSet; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnControllerColliderHit(const sky::ControllerColliderHit& hit) override;

    std::string TypeName() const override { return "zk_FirstPersonController"; }
    void WriteState(nlohmann::json& out) const override;

private:
    float GetInput();
    void CrouchStep();
    void ClimbStep();
    void ProgressStepCycle(float speed);
    void PlayFootStepAudio();
    void PlayLandingSound();
    void PlayJumpSound();
    void UpdateCameraPosition(float speed);
    void StartCarry(bool landing);
    sky::Routine MoveTo(bool landing);
    void PlayOnce(const std::shared_ptr<const sky::AudioClip>& clip);
    sky::Transform* Head() const { return HeatRoot.get(); }

    sky::Ref<sky::CharacterController> m_CharacterController;
    sky::Ref<sky::AudioSource> m_AudioSource;
    sky::Subscription m_roundEnd;
    int m_footsteps = 0;
    const ClipSet* m_lastStepSet = nullptr;
    bool m_ownsCameraFov = true;
};
