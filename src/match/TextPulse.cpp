/*
 * Turns accumulated frame time into a scale that jumps, then decays.
 */
#include "match/TextPulse.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void TextPulse::OnDisable() {
    m_time = 0.0f;
    transform().SetLocalScale(sky::Vector3(1.0f));
}

void TextPulse::Update() {
    m_time += sky::Time::deltaTime();
    // At 2.5 s the beat is 0.5, giving 1 + Amount * e^-3.
    const float beat = m_time - std::floor(m_time);
    transform().SetLocalScale(sky::Vector3(1.0f + Amount * std::exp(-6.0f * beat)));
}
