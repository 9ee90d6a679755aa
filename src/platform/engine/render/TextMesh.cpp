/*
 * Writes a scene text's enabled flag, string and hex colour to JSON.
 */
#include "platform/engine/render/TextMesh.h"

#include <nlohmann/json.hpp>

namespace sky {

void TextMesh::WriteState(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["text"] = m_text;
    out["color"] = m_color.ToHexRGBA();
}

}  // namespace sky
