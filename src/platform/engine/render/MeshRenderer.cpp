/*
 * Chooses what a renderer draws and measures it. The source is either a built-in shape or a
 * library mesh name, and each setter clears the other so the two never compete. Meshes are looked
 * up by name on each call rather than kept, so one registered later under that name is picked up.
 * The bounds follow the main shape, not the level of detail.
 */
#include "platform/engine/render/MeshRenderer.h"

#include <array>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/MeshLibrary.h"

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

std::shared_ptr<Mesh> MeshRenderer::sharedMesh() const {
    if (m_primitive || m_meshName.empty()) {
        return nullptr;
    }
    return app().Service<MeshLibrary>().Find(m_meshName);
}

void MeshRenderer::SetLod(std::string meshName, const float distance) {
    m_lodMeshName = std::move(meshName);
    m_lodDistance = distance < 0.0f ? 0.0f : distance;
}

std::shared_ptr<Mesh> MeshRenderer::MeshAt(const float distance) const {
    // The comparison is strict: with a level of detail at 20, a distance of 20 still gives
    // sharedMesh() and 20.5 gives the simpler mesh.
    if (!m_lodMeshName.empty() && m_lodDistance > 0.0f && distance > m_lodDistance) {
        if (std::shared_ptr<Mesh> lod = app().Service<MeshLibrary>().Find(m_lodMeshName)) {
            return lod;
        }
    }
    return sharedMesh();
}

Bounds MeshRenderer::localBounds() const {
    if (m_primitive) {
        // Extents are half sizes: a capsule of 1 x 2 x 1 gets 0.5, 1 and 0.5.
        return Bounds{Vector3{0.0f}, PrimitiveSize(*m_primitive) * 0.5f};
    }
    if (const std::shared_ptr<Mesh> mesh = sharedMesh()) {
        return mesh->bounds();
    }
    // A name without a mesh draws as the unit cube, as the built-in shape stands in for it.
    return Bounds{Vector3{0.0f}, Vector3{0.5f}};
}

Bounds MeshRenderer::bounds() const {
    const Bounds local = localBounds();
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    Vector3 lo{0.0f};
    Vector3 hi{0.0f};
    // The bits of i pick the signs of a corner: 5 is binary 101, so +x, -y, +z. All eight are
    // transformed because a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner = local.center + Vector3{(i & 1) != 0 ? local.extents.x : -local.extents.x,
                                                      (i & 2) != 0 ? local.extents.y : -local.extents.y,
                                                      (i & 4) != 0 ? local.extents.z : -local.extents.z};
        const Vector3 world = Vector3(toWorld * Vector4(corner, 1.0f));
        // The first corner seeds both limits; the zeros above would otherwise stretch the box to
        // the world origin.
        lo = i == 0 ? world : glm::min(lo, world);
        hi = i == 0 ? world : glm::max(hi, world);
    }
    return Bounds::FromMinMax(lo, hi);
}

void MeshRenderer::WriteState(nlohmann::json& out) const {
    Renderer::WriteState(out);
    out["mesh"] = meshName();
}

}  // namespace sky
