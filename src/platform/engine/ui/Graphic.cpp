/*
 * Computes the alpha a graphic is drawn with and writes its colour for state dumps.
 */
#include "platform/engine/ui/Graphic.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace sky {

void Graphic::SetFadeAlpha(float alpha) {
    m_fadeAlpha = std::clamp(alpha, 0.0f, 1.0f);
}

// The colour's alpha is clamped here because its setters store it unchecked.
float Graphic::drawnAlpha() const {
    return std::clamp(m_color.a, 0.0f, 1.0f) * m_fadeAlpha * CanvasGroup::AlphaAt(gameObject());
}

void Graphic::WriteColor(nlohmann::json& out) const {
    out["color"] = "#" + m_color.ToHexRGBA();
}

}  // namespace sky
