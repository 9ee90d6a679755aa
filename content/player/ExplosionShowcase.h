#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

namespace content {

// Shows the networked player's projectiles in a loop: a grenade lobbed every Period seconds, which
// bounces and goes off, and a tracer bullet into the wall between.
class ExplosionShowcase final : public sky::Behaviour {
public:
    float Period = 4.0f;

    void Update() override;

    std::string TypeName() const override { return "ExplosionShowcase"; }

private:
    float m_time = -0.5f;
    int m_launched = 0;
};

}  // namespace content
