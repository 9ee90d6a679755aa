#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Mesh.h"

namespace sky {

// What one drawn copy of a mesh adds: its model matrix and its material's tint.
struct InstanceData {
    glm::mat4 model{1.0f};
    Vector4 tint{1.0f};
};

// A mesh on the graphics card: one vertex array with the mesh's vertices and triangles and the
// shared per-instance stream, so any number of copies draw in one call.
struct GpuMesh {
    unsigned int vao = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int indexCount = 0;
    std::uint64_t revision = 0;
};

// The engine's meshes as the graphics card holds them, uploaded on first use and again when a mesh's
// revision changes; a mesh no one holds any more is freed at the next Collect. Needs the window's
// context current while it lives. The layout: position 0, normal 1, colour 2, coordinates 3, the
// instance's model matrix 4 to 7 and its tint 8.
class GpuMeshCache {
public:
    GpuMeshCache();
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    const GpuMesh& Get(const std::shared_ptr<Mesh>& mesh);
    // Draws `count` instances starting at `first` of the instances uploaded last.
    void DrawInstances(const GpuMesh& mesh, std::size_t first, std::size_t count) const;
    // Puts the frame's instances on the card; later draws index into them.
    void UploadInstances(const std::vector<InstanceData>& instances);
    // Frees the copies of meshes that are gone.
    void Collect();

    // Meshes held on the card.
    std::size_t size() const { return m_meshes.size(); }

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        GpuMesh gpu;
    };

    void Upload(const Mesh& mesh, GpuMesh& gpu) const;
    static void Free(GpuMesh& gpu);

    std::map<const Mesh*, Entry> m_meshes;
    unsigned int m_instanceBuffer = 0;
};

}  // namespace sky
