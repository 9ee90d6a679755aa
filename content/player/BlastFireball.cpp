/*
 * Drives an object's uniform scale from its age, in a linear rise and fall, and then deactivates
 * the object.
 */
#include "content/player/BlastFireball.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace content {

void BlastFireball::Update() {
    m_age += sky::Time::deltaTime();
    float scale = 0.0f;
    if (m_age < GrowSeconds) {
        // The 5% floor keeps the ball visible from its first frame: with Size 6 it starts no
        // smaller than 0.3.
        scale = Size * std::max(m_age / GrowSeconds, 0.05f);
    } else {
        // With the defaults, an age of 0.55 gives 6 * (1 - 0.3 / 0.6) = 3.
        scale = Size * std::max(1.0f - (m_age - GrowSeconds) / FadeSeconds, 0.0f);
    }
    transform().SetLocalScale(sky::Vector3(scale));
    if (m_age > GrowSeconds + FadeSeconds) {
        gameObject().SetActive(false);
    }
}

}  // namespace content
