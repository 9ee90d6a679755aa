/*
 * Writes a raw image's state, with the UV rectangle as x, y, width, height.
 */
#include "platform/engine/ui/RawImage.h"

#include <nlohmann/json.hpp>

namespace sky {

void RawImage::WriteState(nlohmann::json& out) const {
    out["texture"] = m_texture;
    out["uvRect"] = {m_uvRect.x, m_uvRect.y, m_uvRect.width, m_uvRect.height};
    WriteColor(out);
}

}  // namespace sky
