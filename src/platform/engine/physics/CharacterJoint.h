#pragma once

#include "platform/engine/physics/Joint.h"

namespace sky {

// A ball joint with a cone (shoulders, hips, neck): twist about `axis` within [lowTwistLimit,
// highTwistLimit], swing about `swingAxis` up to swing1Limit and about the third axis up to
// swing2Limit. Angles in degrees.
class CharacterJoint final : public Joint {
public:
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint&) = default;

    const Vector3& swingAxis() const { return m_swingAxis; }
    void SetSwingAxis(const Vector3& axis);
    float lowTwistLimit() const { return m_lowTwist; }
    float highTwistLimit() const { return m_highTwist; }
    void SetTwistLimits(float low, float high);
    float swing1Limit() const { return m_swing1; }
    float swing2Limit() const { return m_swing2; }
    void SetSwingLimits(float swing1, float swing2);

    std::string TypeName() const override { return "CharacterJoint"; }
    void WriteState(nlohmann::json& out) const override;

private:
    Vector3 m_swingAxis{0.0f, 1.0f, 0.0f};
    float m_lowTwist = -20.0f;
    float m_highTwist = 70.0f;
    float m_swing1 = 40.0f;
    float m_swing2 = 40.0f;
};

}  // namespace sky
