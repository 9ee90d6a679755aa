#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/render/Material.h"

namespace sky {

// Base of everything the front end draws from an object: the enabled flag (a disabled renderer is not
// drawn) and the materials.
//
// Materials follow the engine's sharing rules: `sharedMaterial()` is the asset itself, which other
// renderers may hold too; the first call to `material()` replaces it with this renderer's own copy,
// so a change through `material()` tints this object only. A copied object shares its original's
// materials until it asks for its own.
class Renderer : public Behaviour {
public:
    std::shared_ptr<Material> sharedMaterial() const {
        return m_materials.empty() ? nullptr : m_materials.front();
    }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of its first material, made on first use; null when it has none.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    // Own copies of every material.
    std::vector<std::shared_ptr<Material>> materials();

    void WriteState(nlohmann::json& out) const override;

protected:
    Renderer() = default;
    Renderer(const Renderer& other);

private:
    std::vector<std::shared_ptr<Material>> m_materials;
    // Which entries of m_materials are this renderer's own copies.
    std::vector<bool> m_owned;
};

}  // namespace sky
