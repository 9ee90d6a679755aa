#pragma once

#include "platform/engine/physics/Joint.h"

namespace sky {

// Angle limits in degrees about the hinge axis.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

// One degree of freedom: rotation about `axis` through `anchor` (elbows, knees).
class HingeJoint final : public Joint {
public:
    HingeJoint() = default;
    HingeJoint(const HingeJoint&) = default;

    bool useLimits() const { return m_useLimits; }
    void SetUseLimits(bool use);
    const JointLimits& limits() const { return m_limits; }
    void SetLimits(const JointLimits& limits);

    std::string TypeName() const override { return "HingeJoint"; }
    void WriteState(nlohmann::json& out) const override;

private:
    bool m_useLimits = false;
    JointLimits m_limits;
};

}  // namespace sky
