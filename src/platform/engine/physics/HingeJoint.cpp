/*
 * Keeps the limits and their switch apart, so limits set while the switch is off are still stored,
 * reported and saved.
 */
#include "platform/engine/physics/HingeJoint.h"

#include <nlohmann/json.hpp>

namespace sky {

void HingeJoint::SetUseLimits(bool use) {
    m_useLimits = use;
    Changed();
}

void HingeJoint::SetLimits(const JointLimits& limits) {
    m_limits = limits;
    Changed();
}

void HingeJoint::WriteState(nlohmann::json& out) const {
    Joint::WriteState(out);
    out["useLimits"] = m_useLimits;
    out["limits"] = {m_limits.min, m_limits.max};
}

}  // namespace sky
