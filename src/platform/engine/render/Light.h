#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace sky {

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

// A light the front end shades with: directional lights shine along the object's forward; point and
// spot lights reach `range` units, spots within `spotAngle` degrees.
class Light final : public Behaviour {
public:
    LightType type() const { return m_type; }
    void SetType(LightType type) { m_type = type; }
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    float intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity < 0.0f ? 0.0f : intensity; }
    float range() const { return m_range; }
    void SetRange(float range) { m_range = range; }
    float spotAngle() const { return m_spotAngle; }
    void SetSpotAngle(float degrees) { m_spotAngle = degrees; }
    LightShadows shadows() const { return m_shadows; }
    void SetShadows(LightShadows shadows) { m_shadows = shadows; }

    std::string TypeName() const override { return "Light"; }
    void WriteState(nlohmann::json& out) const override;

private:
    LightType m_type = LightType::Point;
    Color m_color = Color::White();
    float m_intensity = 1.0f;
    float m_range = 10.0f;
    float m_spotAngle = 30.0f;
    LightShadows m_shadows = LightShadows::None;
};

}  // namespace sky
