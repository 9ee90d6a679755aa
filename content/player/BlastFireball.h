#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

namespace content {

// The fireball of an explosion: it swells to Size in GrowSeconds, then shrinks away in FadeSeconds.
class BlastFireball final : public sky::Behaviour {
public:
    float Size = 6.0f;
    float GrowSeconds = 0.25f;
    float FadeSeconds = 0.6f;

    void Update() override;

    std::string TypeName() const override { return "BlastFireball"; }

private:
    float m_age = 0.0f;
};

}  // namespace content
