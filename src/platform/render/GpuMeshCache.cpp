/*
 * Keeps GPU copies of meshes and draws them instanced. Get uploads a mesh on first use or after
 * its revision changes, UploadInstances fills one buffer shared by all meshes, and DrawInstances
 * draws a run of that buffer. The cache holds meshes weakly, so Collect has to be called to free
 * the buffers of those that are gone. An OpenGL context must be current from construction to
 * destruction.
 */
#include "platform/render/GpuMeshCache.h"

#include <cstddef>

#include <GL/glew.h>

namespace sky {

namespace {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector4 color;
    Vector2 uv;
};

// Attribute locations, to be matched by the vertex shader: the model matrix takes 4 to 7, one per
// column, and the tint 8.
constexpr GLuint kInstanceModel = 4;
constexpr GLuint kInstanceTint = 8;

}  // namespace

GpuMeshCache::GpuMeshCache() {
    glGenBuffers(1, &m_instanceBuffer);
}

GpuMeshCache::~GpuMeshCache() {
    for (auto& [key, entry] : m_meshes) {
        Free(entry.gpu);
    }
    glDeleteBuffers(1, &m_instanceBuffer);
}

// The mesh must not be null. The reference points into the cache, so it must not be used once
// Collect has dropped the entry.
const GpuMesh& GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    Entry& entry = m_meshes[mesh.get()];
    if (entry.mesh.lock() != mesh) {
        // A new mesh at the address of one that is gone.
        Free(entry.gpu);
        entry.mesh = mesh;
    }
    // A new or just freed entry has vao 0; a changed mesh refills the buffers it already has.
    if (entry.gpu.vao == 0 || entry.gpu.revision != mesh->revision()) {
        Upload(*mesh, entry.gpu);
    }
    return entry.gpu;
}

void GpuMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) const {
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    std::vector<Vertex> vertices;
    vertices.reserve(mesh.vertices().size());
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        const Color c = mesh.ColorAt(i);
        vertices.push_back({mesh.vertices()[i], mesh.NormalAt(i), Vector4{c.r, c.g, c.b, c.a}, mesh.UVAt(i)});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    const auto attribute = [](const GLuint index, const GLint size, const std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 2, offsetof(Vertex, uv));
    // The vertex array records this binding, so it must be bound here; the draw then finds its
    // indices without binding them again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    // The instance stream: every mesh reads the one shared buffer, from the offset a draw gives.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kInstanceModel + column);
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(kInstanceModel + column, 1);
    }
    glEnableVertexAttribArray(kInstanceTint);
    glVertexAttribDivisor(kInstanceTint, 1);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.indices().size());
    gpu.revision = mesh.revision();
}

void GpuMeshCache::UploadInstances(const std::vector<InstanceData>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    // Replaces the whole buffer, so offsets given to later draws count from the start of this
    // upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GpuMeshCache::DrawInstances(const GpuMesh& mesh, const std::size_t first,
                                 const std::size_t count) const {
    if (mesh.indexCount == 0 || count == 0) {
        return;
    }
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    // The instances' attributes point at this draw's run of the shared stream.
    const std::size_t base = first * sizeof(InstanceData);
    // Core 3.3 has no base instance for draws, so the start goes into the pointers: column 2 of
    // instance first lies at base + 32 bytes.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kInstanceModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + column * sizeof(Vector4)));
    }
    glVertexAttribPointer(kInstanceTint, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
}

void GpuMeshCache::Collect() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second.gpu);
            // erase returns the next entry, so only the other branch advances.
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Free(GpuMesh& gpu) {
    if (gpu.vao != 0) {
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
        glDeleteVertexArrays(1, &gpu.vao);
    }
    // Back to vao 0, which makes a second Free harmless and the next Get upload afresh.
    gpu = GpuMesh{};
}

}  // namespace sky
