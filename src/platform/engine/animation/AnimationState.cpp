/*
 * Keeps the playhead, weight and enabled flag of one clip; m_time runs on unwrapped, and
 * sampledTime folds it into the clip when a pose position is wanted.
 */
#include "platform/engine/animation/AnimationState.h"

#include <algorithm>
#include <utility>

namespace sky {

AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip, WrapMode wrapMode)
    : m_name(std::move(name)), m_clip(std::move(clip)), m_wrapMode(wrapMode) {}

void AnimationState::SetTime(float seconds) {
    m_time = seconds;
    m_fresh = true;
}

float AnimationState::normalizedTime() const {
    const double length = m_clip->length();
    return length > 0.0 ? static_cast<float>(m_time / length) : 0.0f;
}

void AnimationState::SetNormalizedTime(float normalized) {
    SetTime(normalized * m_clip->length());
}

void AnimationState::SetWeight(float weight) {
    m_weight = std::max(0.0f, weight);
    // Zeroing the rate stops a fade in progress from moving the weight just set.
    m_fadeRate = 0.0f;
}

void AnimationState::SetEnabled(bool enabled) {
    // Enabling a state that already plays must not fire its start events again.
    if (enabled && !m_enabled) {
        m_fresh = true;
    }
    m_enabled = enabled;
}

float AnimationState::sampledTime() const {
    return static_cast<float>(Playhead::Sample(m_clip->length(), m_wrapMode, m_time));
}

}  // namespace sky
