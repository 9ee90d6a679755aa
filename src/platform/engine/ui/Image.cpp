#include "platform/engine/ui/Image.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Mathf.h"

namespace sky {

// A ratio computed from an empty capacity can be NaN; it shows as empty rather than poisoning the draw.
void Image::SetFillAmount(float amount) {
    m_fillAmount = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

void Image::WriteState(nlohmann::json& out) const {
    out["sprite"] = m_sprite;
    out["fillAmount"] = m_fillAmount;
    WriteColor(out);
}

}  // namespace sky
