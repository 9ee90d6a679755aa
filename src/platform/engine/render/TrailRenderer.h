#pragma once

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Renderer.h"

namespace sky {

// A ribbon behind a moving object: each frame, while emitting, the object's position joins the trail
// once it has moved `minVertexDistance`, and points older than `time` seconds of game time fall off.
class TrailRenderer final : public Renderer {
public:
    struct Point {
        Vector3 position;
        double time;
    };

    // Seconds a point stays on the trail.
    float time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds; }
    bool emitting() const { return m_emitting; }
    void SetEmitting(bool emitting) { m_emitting = emitting; }
    float minVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float distance) { m_minVertexDistance = distance; }
    float startWidth() const { return m_startWidth; }
    void SetStartWidth(float width) { m_startWidth = width; }
    float endWidth() const { return m_endWidth; }
    void SetEndWidth(float width) { m_endWidth = width; }
    const Color& startColor() const { return m_startColor; }
    void SetStartColor(const Color& color) { m_startColor = color; }
    const Color& endColor() const { return m_endColor; }
    void SetEndColor(const Color& color) { m_endColor = color; }

    // Removes every point (a teleported object leaves no streak).
    void Clear() { m_points.clear(); }
    const std::vector<Point>& points() const { return m_points; }
    int positionCount() const { return static_cast<int>(m_points.size()); }

    void LateUpdate() override;

    std::string TypeName() const override { return "TrailRenderer"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::vector<Point> m_points;
    float m_time = 5.0f;
    bool m_emitting = true;
    float m_minVertexDistance = 0.1f;
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
};

}  // namespace sky
