#pragma once

#include <optional>
#include <string>

#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/Renderer.h"

namespace sky {

// Draws a mesh with its materials: one of the built-in shapes or a content mesh by name. It holds the
// mesh itself, so an object needs no separate mesh component.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType primitive) : m_primitive(primitive) {}

    const std::optional<PrimitiveType>& primitive() const { return m_primitive; }
    void SetPrimitive(PrimitiveType primitive);
    // A content mesh's name, or the built-in shape's name.
    std::string meshName() const;
    void SetMesh(std::string name);

    std::string TypeName() const override { return "MeshRenderer"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::optional<PrimitiveType> m_primitive;
    std::string m_meshName;
};

}  // namespace sky
