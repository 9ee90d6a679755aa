#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscriptions.h"
#include "platform/engine/render/PostProcessVolume.h"

// Shakes the player's camera for the shots, hits and blasts the event hub reports, and switches the
// camera's screen effects when the settings change them.
class zk_CameraShaker final : public sky::Behaviour {
public:
    sky::Vector3 OrigiPosition{0.0f};
    sky::Quaternion DefaultCamRot{1.0f, 0.0f, 0.0f, 0.0f};
    sky::Ref<sky::PostProcessVolume> PostEffect;

    void OnShake(float amount, float duration, float intense, bool aim);
    void OnPostEffect(bool chrab, bool anti, bool bloom, bool ssao);
    bool shaking() const { return static_cast<bool>(m_shake); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "zk_CameraShaker"; }

private:
    sky::Routine Shake(float duration, float intense, bool aim);

    sky::RoutineHandle m_shake;
    sky::Subscriptions m_events;
};
