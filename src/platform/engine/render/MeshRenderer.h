#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/Renderer.h"

namespace sky {

// Draws a mesh with its materials: one of the built-in shapes or a mesh of the App's MeshLibrary by
// name. It holds the mesh itself, so an object needs no separate mesh component. Renderers that share
// a mesh and a material are drawn together in one instanced call.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType primitive) : m_primitive(primitive) {}

    const std::optional<PrimitiveType>& primitive() const { return m_primitive; }
    void SetPrimitive(PrimitiveType primitive);
    // A content mesh's name, or the built-in shape's name.
    std::string meshName() const;
    void SetMesh(std::string name);
    // The library's mesh of that name; null for a built-in shape or a name the library lacks.
    std::shared_ptr<Mesh> sharedMesh() const;

    // Beyond this distance from the camera the renderer is not drawn (small objects: grass, rocks,
    // crates); 0 draws it at any distance.
    float cullDistance() const { return m_cullDistance; }
    void SetCullDistance(float distance) { m_cullDistance = distance < 0.0f ? 0.0f : distance; }
    // A simpler mesh of the library drawn instead beyond `distance` from the camera (0: none).
    void SetLod(std::string meshName, float distance);
    const std::string& lodMeshName() const { return m_lodMeshName; }
    float lodDistance() const { return m_lodDistance; }
    // The library's mesh drawn at `distance` from the camera: the level of detail's past its
    // distance (when the library has it), else sharedMesh().
    std::shared_ptr<Mesh> MeshAt(float distance) const;

    // Opaque renderers draw in increasing queue, nearest first within one: a large surface that most
    // things stand in front of (the sea) draws after them, so the depth test spares its hidden pixels.
    static constexpr int kGeometryQueue = 2000;
    int renderQueue() const { return m_renderQueue; }
    void SetRenderQueue(int queue) { m_renderQueue = queue; }

    bool castShadows() const { return m_castShadows; }
    void SetCastShadows(bool cast) { m_castShadows = cast; }

    // The drawn shape's box in the object's own space, and around it in the world.
    Bounds localBounds() const;
    Bounds bounds() const;

    std::string TypeName() const override { return "MeshRenderer"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::optional<PrimitiveType> m_primitive;
    std::string m_meshName;
    float m_cullDistance = 0.0f;
    std::string m_lodMeshName;
    float m_lodDistance = 0.0f;
    bool m_castShadows = true;
    int m_renderQueue = kGeometryQueue;
};

}  // namespace sky
