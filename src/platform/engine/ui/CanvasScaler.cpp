#include "platform/engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace sky {

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_match = std::clamp(match, 0.0f, 1.0f);
}

// A factor of zero or less would make every rectangle infinite; the smallest sensible factor stands in.
void CanvasScaler::SetScaleFactor(float factor) {
    m_scaleFactor = std::max(factor, 0.01f);
}

float CanvasScaler::ScaleFor(const Vector2& screenSize) const {
    if (m_scaleMode == ScaleMode::ConstantPixelSize) {
        return m_scaleFactor;
    }
    if (m_referenceResolution.x <= 0.0f || m_referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f) {
        return 1.0f;
    }
    const float widthRatio = screenSize.x / m_referenceResolution.x;
    const float heightRatio = screenSize.y / m_referenceResolution.y;
    switch (m_matchMode) {
        case ScreenMatchMode::Expand:
            return std::min(widthRatio, heightRatio);
        case ScreenMatchMode::Shrink:
            return std::max(widthRatio, heightRatio);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps a 2x wider and 2x taller screen symmetric around the reference.
    const float logWidth = std::log2(widthRatio);
    const float logHeight = std::log2(heightRatio);
    return std::exp2(logWidth + (logHeight - logWidth) * m_match);
}

void CanvasScaler::WriteState(nlohmann::json& out) const {
    out["referenceResolution"] = {m_referenceResolution.x, m_referenceResolution.y};
    out["matchWidthOrHeight"] = m_match;
}

}  // namespace sky
