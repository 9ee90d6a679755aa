#include "platform/engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace sky {

void MeshRenderer::SetPrimitive(PrimitiveType primitive) {
    m_primitive = primitive;
    m_meshName.clear();
}

std::string MeshRenderer::meshName() const {
    if (m_primitive) {
        return std::string(PrimitiveName(*m_primitive));
    }
    return m_meshName;
}

void MeshRenderer::SetMesh(std::string name) {
    m_primitive.reset();
    m_meshName = std::move(name);
}

void MeshRenderer::WriteState(nlohmann::json& out) const {
    Renderer::WriteState(out);
    out["mesh"] = meshName();
}

}  // namespace sky
