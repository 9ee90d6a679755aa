/*
 * Stores the swing axis and the angle limits just as given, with no clamping or ordering, and
 * after each edit calls Changed so that a world holding the joint hears of it; saving adds these
 * fields to the base joint's.
 */
#include "platform/engine/physics/CharacterJoint.h"

#include <nlohmann/json.hpp>

namespace sky {

void CharacterJoint::SetSwingAxis(const Vector3& axis) {
    m_swingAxis = axis;
    Changed();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
    m_lowTwist = low;
    m_highTwist = high;
    Changed();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    m_swing1 = swing1;
    m_swing2 = swing2;
    Changed();
}

void CharacterJoint::WriteState(nlohmann::json& out) const {
    Joint::WriteState(out);
    out["swingAxis"] = {m_swingAxis.x, m_swingAxis.y, m_swingAxis.z};
    out["twistLimits"] = {m_lowTwist, m_highTwist};
    out["swingLimits"] = {m_swing1, m_swing2};
}

}  // namespace sky
