#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace sky {

// Something the interface draws in its RectTransform: a colour, whether it catches the pointer, and
// the fade that widgets apply to their parts (a toggle's check mark) on top of the colour's alpha.
class Graphic : public Behaviour {
public:
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    // The colour's alpha, kept apart from its channels.
    void SetAlpha(float alpha) { m_color.a = alpha; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }
    float fadeAlpha() const { return m_fadeAlpha; }
    void SetFadeAlpha(float alpha);

    // The alpha the front end draws with: colour, fade and the canvas groups above.
    float drawnAlpha() const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    void WriteColor(nlohmann::json& out) const;

private:
    Color m_color = Color::White();
    bool m_raycastTarget = true;
    float m_fadeAlpha = 1.0f;
};

}  // namespace sky
