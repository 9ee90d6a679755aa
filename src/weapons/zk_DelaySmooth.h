#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscription.h"

// Lets the weapon lag behind the look input and dips it on a landing or a small impact.
class zk_DelaySmooth final : public sky::Behaviour {
public:
    float maxAmount = 0.05f;
    float amount = 0.02f;
    float smooth = 3.0f;
    float m_time = 0.2f;
    float m_ReturnSpeed = 5.0f;
    float SliderAmount = 12.0f;
    float DownAmount = 13.0f;

    sky::Vector3 def{0.0f};
    sky::Quaternion DefaultRot{1.0f, 0.0f, 0.0f, 0.0f};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Dip();

    std::string TypeName() const override { return "zk_DelaySmooth"; }

private:
    sky::Routine DipRoutine(sky::Quaternion to);

    sky::Subscription m_impact;
};
