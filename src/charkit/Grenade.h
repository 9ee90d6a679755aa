#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

// A thrown grenade: a small ball that bounces about until its fuse runs out, then deals its damage to
// every character within the blast radius that it can see, less with distance.
class Grenade : public Behaviour {
public:
    std::string TypeName() const override { return "Grenade"; }

    float Fuse = 2.2f;
    float Radius = 5.0f;
    float Damage = 90.0f;
    Ref<GameObject> Thrower;
    // Only the thrower's client deals damage; a copy shows the throw.
    bool DealsDamage = true;

    // Builds a grenade object at `position` flying at `velocity`.
    static Grenade& Create(const Vector3& position, const Vector3& velocity);

    void Explode();
    bool exploded() const { return m_exploded; }

    Event<const Vector3&> Exploded;

    void Update() override;

private:
    float m_age = 0.0f;
    bool m_exploded = false;
};

}  // namespace sky
