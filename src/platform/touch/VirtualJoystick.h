#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

namespace sky {

class InputState;

// An on-screen stick: a pointer pressed inside its base and dragged away from the centre sets two
// named axes, x to the right and y upwards, each within [-1, 1] and together within the unit circle.
// Positions are window pixels with y counted from the top, as pointers report them.
//
// The axes are written once a frame by Apply(). A drag that starts and ends between two frames still
// shows its furthest point for one frame, so a quick flick is never lost.
class VirtualJoystick {
public:
    VirtualJoystick(std::string horizontalAxis, std::string verticalAxis);

    const std::string& horizontalAxis() const { return m_horizontalAxis; }
    const std::string& verticalAxis() const { return m_verticalAxis; }

    // Where the stick sits and how far the knob travels.
    void SetPlacement(const Vector2& center, float radius);
    const Vector2& center() const { return m_center; }
    float radius() const { return m_radius; }
    // Displacements shorter than this fraction of the radius read as 0.
    void SetDeadZone(float fraction) { m_deadZone = fraction; }
    // What a full deflection writes to the axes (1 unless set): a look stick turns at a rate the
    // game's look sensitivities expect.
    void SetScale(float scale) { m_scale = scale; }
    float scale() const { return m_scale; }

    // A press starts a drag when it lands within the base (a little beyond the radius, for thumbs).
    bool Contains(const Vector2& point) const;
    // Returns whether the stick took the pointer.
    bool Press(int pointerId, const Vector2& point);
    // Ignored unless `pointerId` is the pointer that holds the stick.
    bool Move(int pointerId, const Vector2& point);
    bool Release(int pointerId);
    // Lets go of whatever pointer holds the stick.
    void Cancel();
    bool held() const { return m_pointerId >= 0; }

    // The stick's value now: x right, y up.
    const Vector2& value() const { return m_value; }
    // The knob's position for drawing.
    Vector2 knobPosition() const;

    // Writes this frame's value to the axes and starts the next frame.
    void Apply(InputState& input);

private:
    Vector2 ValueAt(const Vector2& point) const;
    void SetValue(const Vector2& value);

    std::string m_horizontalAxis;
    std::string m_verticalAxis;
    Vector2 m_center{0.0f};
    float m_radius = 80.0f;
    float m_deadZone = 0.05f;
    float m_scale = 1.0f;
    int m_pointerId = -1;
    Vector2 m_value{0.0f};
    // The furthest value reached since the last Apply.
    Vector2 m_peak{0.0f};
};

}  // namespace sky
