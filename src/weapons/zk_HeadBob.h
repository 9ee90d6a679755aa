#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

// Bobs and sways the head with the player's stride and springs it down and back on landing, from the
// body's measured velocity; plays the jump and land sounds as the body leaves and meets the ground.
class zk_HeadBob final : public sky::Behaviour {
public:
    sky::Ref<sky::Transform> head;
    float headBobFrequency = 1.5f;
    float headBobFrequencyRunning = 1.5f;
    float headBobHeight = 0.3f;
    float headBobSwayAngle = 0.5f;
    float headBobSideMovement = 0.05f;
    float bobHeightSpeedMultiplier = 0.3f;
    float bobStrideSpeedLengthen = 0.3f;
    float jumpLandMove = 3.0f;
    float jumpLandTilt = 60.0f;
    float springElastic = 1.1f;
    float springDampen = 0.8f;
    float springVelocityThreshold = 0.05f;
    float springPositionThreshold = 0.05f;
    std::shared_ptr<const sky::AudioClip> jumpSound;
    std::shared_ptr<const sky::AudioClip> landSound;

    sky::Vector3 originalLocalPos{0.0f};
    float headBobCycle = 0.0f;
    float headBobFade = 0.0f;
    float springPos = 0.0f;
    float springVelocity = 0.0f;
    sky::Vector3 prevPosition{0.0f};
    sky::Vector3 prevVelocity{0.0f};
    bool prevGrounded = true;
    float DefaultFrequemcy = 1.5f;

    void Start() override;
    void FixedUpdate() override;

    std::string TypeName() const override { return "zk_HeadBob"; }

private:
    sky::Ref<sky::AudioSource> m_source;
};
