/*
 * Computes time-driven view offsets from the caller's dt and leaves applying them to the caller.
 * Durations and the interval have a small floor, so a setting of zero cannot divide by zero.
 */
#include "controls/ViewBobs.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
}

void zk_FOVKick::Step(const float dt) {
    if (m_rising) {
        // With the defaults, 0.06 s adds 0.4 degrees. Reversing midway continues from the present
        // offset, without a jump.
        m_offset = std::min(FOVIncrease, m_offset + FOVIncrease * dt / std::max(TimeToIncrease, 0.001f));
    } else {
        m_offset = std::max(0.0f, m_offset - FOVIncrease * dt / std::max(TimeToDecrease, 0.001f));
    }
}

void zk_CurveControlledBob::Setup(const sky::Vector3& restPosition, const float interval) {
    m_rest = restPosition;
    m_interval = std::max(interval, 0.01f);
    m_cycle = 0.0f;
}

sky::Vector3 zk_CurveControlledBob::DoHeadBob(const float speed, const float dt) {
    m_cycle += speed * dt / m_interval;
    m_cycle = std::fmod(m_cycle, 2.0f);
    const float phase = m_cycle * kPi;
    const float x = std::sin(phase) * HorizontalBobRange;
    const float y = std::sin(phase * VerticaltoHorizontalRatio) * VerticalBobRange;
    return {m_rest.x + x, m_rest.y + y, m_rest.z};
}

void zk_LerpControlledBob::Step(const float dt) {
    m_elapsed += dt;
    const float duration = std::max(BobDuration, 0.001f);
    // With the defaults the dip is 0.05 at 0.075 s, 0.1 at 0.15 s, 0.05 again at 0.225 s and 0
    // from 0.3 s on.
    if (m_elapsed < duration) {
        m_offset = BobAmount * m_elapsed / duration;
    } else if (m_elapsed < 2.0f * duration) {
        m_offset = BobAmount * (2.0f - m_elapsed / duration);
    } else {
        m_offset = 0.0f;
    }
}
