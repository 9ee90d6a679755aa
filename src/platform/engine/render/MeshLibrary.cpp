/*
 * Maps names to shared meshes, so that renderers can refer to a mesh by name. Removing or
 * replacing an entry releases only the library's reference; other holders keep their mesh alive.
 */
#include "platform/engine/render/MeshLibrary.h"

#include "platform/engine/App.h"

namespace sky {

MeshLibrary::MeshLibrary(App& app) {
    (void)app;
}

MeshLibrary& MeshLibrary::Current() {
    return App::Current().Service<MeshLibrary>();
}

void MeshLibrary::Register(std::shared_ptr<Mesh> mesh) {
    if (mesh == nullptr) {
        return;
    }
    // A copy, since name() returns a reference into the mesh.
    std::string name = mesh->name();
    m_meshes[std::move(name)] = std::move(mesh);
}

std::shared_ptr<Mesh> MeshLibrary::Find(const std::string_view name) const {
    const auto it = m_meshes.find(name);
    return it == m_meshes.end() ? nullptr : it->second;
}

bool MeshLibrary::Remove(const std::string_view name) {
    const auto it = m_meshes.find(name);
    if (it == m_meshes.end()) {
        return false;
    }
    m_meshes.erase(it);
    return true;
}

std::vector<std::string> MeshLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(m_meshes.size());
    // The ordered map yields the names sorted.
    for (const auto& [name, mesh] : m_meshes) {
        out.push_back(name);
    }
    return out;
}

}  // namespace sky
