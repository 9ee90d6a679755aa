#pragma once

#include <string>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"

// The local player's hit indicator: an arrow on the HUD that turns towards where the last hit came
// from and fades in FadeTime seconds. Image and pivot come from the HUD's player links unless set.
class zk_DamageIndicator final : public zk_PulseBehaviour {
public:
    float FadeTime = 3.0f;
    sky::Ref<sky::Transform> target;
    sky::Ref<sky::Image> image;
    sky::Ref<sky::Transform> pivot;

    float alpha = 0.0f;
    float rotationOffset = 0.0f;

    void AttackFrom(const sky::Vector3& direction);
    // (1 − f·d) × 90, positive when the hit came from the right of the view, negative from its left
    // (and from straight behind); f the view's forward, d the flat direction to the attacker.
    static float OffsetFor(const sky::Vector3& forward, const sky::Vector3& flatDirection);

    void Awake() override;
    void OnDisable() override;
    void OnUpdate() override;

    std::string TypeName() const override { return "zk_DamageIndicator"; }

private:
    sky::Vector3 m_attackDirection{0.0f};
};
