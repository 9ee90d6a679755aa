#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscription.h"

// Tilts the head into the turn of the look input (half as much while aiming) and nods it down on a
// small impact.
class zk_TilHead final : public sky::Behaviour {
public:
    float smooth = 4.0f;
    float tiltAngle = 6.0f;
    float m_time = 0.2f;
    float DownAmount = 8.0f;

    // The roll the current look input asks for, in degrees.
    float TargetTilt() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Dip();

    std::string TypeName() const override { return "zk_TilHead"; }

private:
    sky::Routine DipRoutine();
    sky::Subscription m_impact;
};
