#pragma once

#include <string>

#include "core/GameEnums.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace sky {
class Animator;
}

// The third-person animation of a remote player: the player sync hands it the streamed movement
// state, ground contact, velocity and upper-body state, and it drives the model's animator with the
// local forward and sideways speeds, the speed, the turn rate and the upper-body state. It writes the
// parameters the model's controller has (the character kit's locomotion and upper-body ones, and the
// shooter core's "Vertical", "Horizontal", "Turn", "isGround", "UpperState" and "GunType" when a
// controller declares them).
class zk_PlayerAnimations final : public sky::Behaviour {
public:
    // Walking speed of the first-person player: one "walk unit" of the kit's locomotion blend.
    static constexpr float kWalkSpeed = 5.0f;

    bool m_Update = true;
    sky::Ref<sky::Animator> m_animator;
    bool grounded = true;
    int state = 0;
    sky::Vector3 velocity{0.0f};
    sky::Vector3 localVelocity{0.0f};
    float movementSpeed = 0.0f;
    float lastYRotation = 0.0f;
    std::string UpperState = "Idle";
    int UpperStateID = 0;
    GunType cacheWeaponType = GunType::Machinegun;
    float vertical = 0.0f;
    float horizontal = 0.0f;
    float turnSpeed = 0.0f;
    float TurnLerp = 0.0f;
    bool parent = false;
    // Pitch of the remote player's view, up positive (degrees): the upper body aims with it.
    float aimPitch = 0.0f;
    sky::Ref<sky::Transform> PlayerRoot;

    // "Firing" 1, "Reloading" 2, "Aimed" 3, "Running" 4, anything else 0.
    static int UpperStateToID(const std::string& upper);

    void SetWeaponType(GunType type);
    // A replayed shot: the upper body's fire move.
    void Fire();

    // Poses the model for the movement set in the fields, at once: `seconds` of animation played
    // in short steps, as a body that has been moving so for that long. For a model whose own frames
    // do not run (the local player's, hidden to its owner).
    void Settle(float seconds);

    void Awake() override;
    void Update() override;

    std::string TypeName() const override { return "zk_PlayerAnimations"; }

private:
    // One frame's parameters from the fields.
    void Drive(float dt);
    void SetFloat(std::string_view name, float value) const;
    void SetBool(std::string_view name, bool value) const;
    void SetInteger(std::string_view name, int value) const;
    void SetTrigger(std::string_view name) const;

    int m_lastUpperID = 0;
};
