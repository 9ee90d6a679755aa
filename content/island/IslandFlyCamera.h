#pragma once

#include "platform/engine/Behaviour.h"

namespace content {

// A free camera for looking round a scene that nothing else drives: W A S D (or the arrows) fly
// along the view, E and Q rise and sink, Shift goes fast, and the mouse turns the view while a button
// is held (or all the time while the cursor is locked). Its object's camera is switched on only while
// no other screen camera is, so it never draws under the scene's own.
class IslandFlyCamera final : public sky::Behaviour {
public:
    std::string TypeName() const override { return "IslandFlyCamera"; }

    float speed = 30.0f;
    float fastSpeed = 150.0f;
    // Degrees per pixel of mouse movement.
    float turnRate = 0.2f;

    void Start() override;
    void Update() override;

private:
    // Steps aside for the scene's own cameras; true while this one is the view.
    bool TakeTurn();

    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
};

}  // namespace content
