#pragma once

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Renderer.h"

namespace sky {

// A strip through a list of points, in world space or in the object's own space, with widths and
// colours blended from start to end; `loop` joins the last point to the first.
class LineRenderer final : public Renderer {
public:
    int positionCount() const { return static_cast<int>(m_positions.size()); }
    // Growing keeps the points there are and adds points at the origin.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (reads give the origin).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }
    const std::vector<Vector3>& positions() const { return m_positions; }
    // The points in world space, for drawing.
    std::vector<Vector3> WorldPositions() const;

    bool useWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool world) { m_useWorldSpace = world; }
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float startWidth() const { return m_startWidth; }
    void SetStartWidth(float width) { m_startWidth = width; }
    float endWidth() const { return m_endWidth; }
    void SetEndWidth(float width) { m_endWidth = width; }
    float widthMultiplier() const { return m_widthMultiplier; }
    void SetWidthMultiplier(float multiplier) { m_widthMultiplier = multiplier; }
    void SetWidth(float start, float end) {
        m_startWidth = start;
        m_endWidth = end;
    }
    const Color& startColor() const { return m_startColor; }
    void SetStartColor(const Color& color) { m_startColor = color; }
    const Color& endColor() const { return m_endColor; }
    void SetEndColor(const Color& color) { m_endColor = color; }
    void SetColors(const Color& start, const Color& end) {
        m_startColor = start;
        m_endColor = end;
    }

    std::string TypeName() const override { return "LineRenderer"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::vector<Vector3> m_positions;
    bool m_useWorldSpace = true;
    bool m_loop = false;
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    float m_widthMultiplier = 1.0f;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
};

}  // namespace sky
