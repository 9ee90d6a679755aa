/*
 * Tracks, slot by slot, whether a renderer holds a shared material or its own copy. Setters store
 * the pointer and clear the slot's mark, and the getters copy a material only where the mark is
 * still clear, so m_owned must match m_materials in length.
 */
#include "platform/engine/render/Renderer.h"

#include <nlohmann/json.hpp>

namespace sky {

// The copy marks nothing as owned, so its first material() call makes a fresh instance even where
// the original already had one.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other), m_materials(other.m_materials), m_owned(other.m_materials.size(), false) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        m_owned.push_back(false);
        return;
    }
    m_materials.front() = std::move(material);
    m_owned.front() = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_owned.assign(m_materials.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
    if (m_materials.empty() || m_materials.front() == nullptr) {
        return nullptr;
    }
    if (!m_owned.front()) {
        m_materials.front() = m_materials.front()->Instantiate();
        m_owned.front() = true;
    }
    return m_materials.front();
}

// Null entries stay null, so the indices still match the shared list.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < m_materials.size(); ++i) {
        if (m_materials[i] != nullptr && !m_owned[i]) {
            m_materials[i] = m_materials[i]->Instantiate();
            m_owned[i] = true;
        }
    }
    return m_materials;
}

void Renderer::WriteState(nlohmann::json& out) const {
    out["enabled"] = enabled();
    if (const auto first = sharedMaterial()) {
        out["material"] = first->name();
        out["color"] = first->color().ToHexRGBA();
    }
}

}  // namespace sky
