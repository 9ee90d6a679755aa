#pragma once

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"

// Bobs the weapon in a figure-eight around its rest position while the player walks or runs, and
// lets it glide towards the local origin in the air. The gun sets its amount while aiming.
class zk_GunBob final : public zk_PulseBehaviour {
public:
    float walkBobbingSpeed = 0.21f;
    float runBobbingSpeed = 0.35f;
    float idleBobbingSpeed = 0.1f;
    float bobbingAmount = 0.1f;
    float RunbobbingAmount = 0.1f;
    float smooth = 1.0f;
    float RunSmooth = 5.0f;

    sky::Vector3 midpoint{0.0f};
    float timer = 0.0f;
    float bobbingSpeed = 0.0f;
    float BobbingAmount = 0.0f;
    float Dsmooth = 1.0f;
    float Smoothing = 1.0f;
    float tempWalkSpeed = 0.0f;
    float tempRunSpeed = 0.0f;
    float tempIdleSpeed = 0.0f;

    void Awake() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

    std::string TypeName() const override { return "zk_GunBob"; }
};
