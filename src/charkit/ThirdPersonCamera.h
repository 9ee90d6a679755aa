#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class CharacterMotor;

// A third-person camera over a character's shoulder. The mouse (while the cursor is locked) or the
// look axes turn it; zoom and scope bring it closer with a narrower view. When a wall stands between
// the character and where the camera wants to be, the camera is pulled in front of it. The aim point
// is where the ray from the screen's centre first hits, past the character.
class ThirdPersonCamera : public Behaviour {
public:
    std::string TypeName() const override { return "ThirdPersonCamera"; }

    Ref<CharacterMotor> Target;
    // Right, up and back from the character's feet.
    Vector3 ShoulderOffset{0.6f, 1.65f, 0.0f};
    float Distance = 4.2f;
    float ZoomDistance = 1.8f;
    float ScopeDistance = 0.6f;
    float FieldOfView = 60.0f;
    float ZoomFieldOfView = 42.0f;
    float ScopeFieldOfView = 20.0f;
    // Degrees per unit of the "Mouse X" and "Mouse Y" axes.
    float Sensitivity = 3.0f;
    float MinPitch = -55.0f;
    float MaxPitch = 70.0f;
    float CollisionRadius = 0.2f;
    float AimRange = 200.0f;
    // Without a locked cursor the mouse does not turn the camera.
    bool NeedsLockedCursor = true;
    // Degrees per second the camera swings round behind a moving character while nothing turns it
    // (touch play, where the stick steers and the view follows).
    float FollowSpeed = 90.0f;

    float yaw = 0.0f;
    float pitch = 10.0f;

    void SetZoom(bool zoom) { m_zoom = zoom; }
    void SetScope(bool scope) { m_scope = scope; }
    bool zoomed() const { return m_zoom; }
    bool scoped() const { return m_scope; }
    // The flat direction the camera looks along.
    Vector3 heading() const;
    Vector3 AimPoint() const;
    // How far the camera stands from its pivot this frame (less when a wall is behind).
    float currentDistance() const { return m_pulled; }

    // Places the camera for the current angles at once.
    void Snap();

    void LateUpdate() override;

private:
    Vector3 Pivot() const;
    void Place(float dt);

    bool m_zoom = false;
    bool m_scope = false;
    float m_distance = 4.2f;
    float m_pulled = 4.2f;
};

}  // namespace sky
