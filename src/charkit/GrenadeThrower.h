#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class GameObject;
class LineRenderer;

// A character's grenades: taking one out starts the aim, during which the throw's arc is drawn from
// the hand to where it lands; throwing lets it fly along that arc; cancelling puts it back.
class GrenadeThrower : public Behaviour {
public:
    std::string TypeName() const override { return "GrenadeThrower"; }

    int Count = 3;
    float ThrowSpeed = 13.0f;
    float Fuse = 2.2f;
    float BlastRadius = 5.0f;
    float Damage = 90.0f;
    // Where the grenade leaves the hand, above the character's feet.
    Vector3 HandOffset{0.3f, 1.6f, 0.2f};
    int ArcPoints = 24;
    // The object the arc is drawn on while aiming (a line renderer); optional.
    Ref<LineRenderer> ArcLine;

    bool isAiming() const { return m_aiming; }
    bool BeginAim();
    void Cancel();
    // Throws towards the target set while aiming; true when a grenade left the hand.
    bool Throw();
    void SetTarget(const Vector3& target) { m_target = target; }
    // The arc the grenade would fly now, from the hand, ending where it first meets something.
    std::vector<Vector3> Arc() const;
    Vector3 ThrowVelocity() const;
    Vector3 HandPosition() const;

    Event<GameObject&> Thrown;

    void Update() override;

private:
    bool m_aiming = false;
    Vector3 m_target{0.0f};
};

}  // namespace sky
