#pragma once

#include <string>

#include "charkit/HitInfo.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class Rigidbody;

// A shot in flight: a rigid body moving along its direction. Before every physics step it casts the
// segment the step will carry it along, so at any speed it hits the first thing in its way rather
// than passing through a thin wall between two steps. On a hit it sends the hit record to the health
// it struck (only on the client that fired it: a copy on another client is for the eye) and goes.
class Projectile : public Behaviour {
public:
    std::string TypeName() const override { return "Projectile"; }

    Ref<GameObject> Shooter;
    float Damage = 10.0f;
    int Type = 0;
    float ReactionDelay = 0.3f;
    float Force = 10.0f;
    float MaxDistance = 200.0f;
    // The speed a copy flies at (the owner's shot sets its own).
    float Speed = 160.0f;
    // Seconds before it goes anyway.
    float LifeTime = 4.0f;
    // What the gun's aim ray predicted: the distance to its hit and the object hit.
    float distance = 0.0f;
    Ref<GameObject> target;

    // Sets it flying from `from` along `direction` at `speed`, with a fresh trail.
    void Launch(const Vector3& from, const Vector3& direction, float speed);
    float travelled() const { return m_travelled; }
    bool hasHit() const { return m_hit; }
    const Vector3& velocity() const { return m_velocity; }
    // Where it flies.
    Vector3 direction() const;

    Event<const HitInfo&> Impact;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    bool DealsDamage() const;
    void Finish();

    Rigidbody* m_body = nullptr;
    Vector3 m_velocity{0.0f};
    float m_travelled = 0.0f;
    float m_age = 0.0f;
    bool m_hit = false;
    bool m_launched = false;
};

}  // namespace sky
