#pragma once

#include <string>

#include "platform/engine/ui/Graphic.h"

namespace sky {

// A sprite drawn in the rectangle, tinted by the colour. A filled image shows the part of the sprite
// that its fill amount says (a health bar, a cooldown), from its fill origin.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Image() = default;
    explicit Image(std::string sprite) : m_sprite(std::move(sprite)) {}

    // The sprite's resource name; empty draws a plain rectangle of the colour.
    const std::string& sprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
    Type type() const { return m_type; }
    void SetType(Type type) { m_type = type; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    // 0 to 1; values outside are clamped.
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }

    std::string TypeName() const override { return "Image"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::string m_sprite;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.0f;
    bool m_preserveAspect = false;
};

}  // namespace sky
