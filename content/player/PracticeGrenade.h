#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"

namespace sky {
class GameObject;
}

namespace content {

// The practice launcher's grenade: it bounces about and bursts after its fuse, knocking over the
// targets and pushing the bodies within its radius and shaking the player's view.
class PracticeGrenade final : public sky::Behaviour {
public:
    float Fuse = 2.5f;
    float Radius = 6.0f;
    float Damage = 100.0f;
    float Force = 12.0f;

    void Start() override;

    std::string TypeName() const override { return "PracticeGrenade"; }

private:
    sky::Routine Burn();
    void Burst();
};

// An olive ball with a body and a collider; the blast grows out of it.
void BuildPracticeGrenade(sky::GameObject& root);

}  // namespace content
