#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"

// Turns the player's third-person body to look where the first-person view looks: on each animator
// IK pass it smooths a look point towards the target and keeps the spine's lean.
class zk_HeatLookMecanim final : public sky::Behaviour {
public:
    sky::Ref<sky::Transform> Target;
    float Weight = 1.0f;
    float Body = 0.3f;
    float Head = 1.0f;
    float Eyes = 0.0f;
    float Clamp = 0.5f;

    sky::Vector3 target{0.0f};
    sky::Vector3 StartSpine{0.0f};

    void Start() override;
    void OnAnimatorIK(int layer) override;

    std::string TypeName() const override { return "zk_HeatLookMecanim"; }

private:
    sky::Ref<sky::Animator> m_animator;
};
