#pragma once

#include "platform/engine/physics/Collider.h"

namespace sky {

// An upright capsule moved by Move(): it slides along what it meets, climbs steps up to stepOffset and
// slopes up to slopeLimit, keeps skinWidth away from surfaces, and reports where it touched. Bodies
// block it and are not pushed by its moves (handlers push them from OnControllerColliderHit, which goes
// to its object's behaviours once for each collider touched during a move); a body moving into it
// bounces off. Colliders on the controller's own object and below it are not obstacles.
class CharacterController final : public Collider {
public:
    CharacterController() = default;
    CharacterController(const CharacterController& other);

    float height() const { return m_height; }
    void SetHeight(float height);
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& center);
    float slopeLimit() const { return m_slopeLimit; }
    void SetSlopeLimit(float degrees) { m_slopeLimit = degrees; }
    float stepOffset() const { return m_stepOffset; }
    void SetStepOffset(float offset) { m_stepOffset = offset; }
    // The gap the capsule keeps from what it stands on or leans against (so it hovers that far above
    // the ground, as the engine the game was designed for does).
    float skinWidth() const { return m_skinWidth; }
    void SetSkinWidth(float width) { m_skinWidth = width; }

    // Moves by `motion` (world units, not scaled by time). A disabled controller does not move.
    CollisionFlags Move(const Vector3& motion);
    // Moves horizontally at `speed` per second for this frame, falling under gravity. Returns isGrounded.
    bool SimpleMove(const Vector3& speed);

    bool isGrounded() const { return HasFlag(m_flags, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return m_flags; }
    // Distance actually moved by the last Move, per second of that frame.
    const Vector3& velocity() const { return m_velocity; }

    ColliderShape shape() const override;
    bool isController() const override { return true; }
    std::string TypeName() const override { return "CharacterController"; }
    void WriteState(nlohmann::json& out) const override;

private:
    struct Hit;
    float contactOffset() const;
    bool IsWalkable(const RaycastHit& hit, float minWalkable, float edgeLimit) const;
    Vector3 SlidePass(Vector3 position, Vector3 motion, int pass, float edgeLimit, CollisionFlags& flags,
                      std::vector<Hit>& hits) const;

    float m_height = 2.0f;
    float m_radius = 0.5f;
    Vector3 m_center{0.0f};
    float m_slopeLimit = 45.0f;
    float m_stepOffset = 0.3f;
    float m_skinWidth = 0.08f;
    CollisionFlags m_flags = CollisionFlags::None;
    Vector3 m_velocity{0.0f};
    float m_fallSpeed = 0.0f;
};

}  // namespace sky
