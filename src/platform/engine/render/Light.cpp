#include "platform/engine/render/Light.h"

#include <nlohmann/json.hpp>

namespace sky {

void Light::WriteState(nlohmann::json& out) const {
    out["enabled"] = enabled();
    // "type" names the component in state dumps.
    out["lightType"] = static_cast<int>(m_type);
    out["color"] = m_color.ToHexRGBA();
    out["intensity"] = m_intensity;
}

}  // namespace sky
