#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/render/Mesh.h"

namespace sky {

class App;

// The meshes of one App by name (`app.Service<MeshLibrary>()`): what content builds in code or loads
// from model files, and what MeshRenderer::SetMesh names. Registering a name again replaces its mesh.
class MeshLibrary {
public:
    explicit MeshLibrary(App& app);

    // The current App's library.
    static MeshLibrary& Current();

    void Register(std::shared_ptr<Mesh> mesh);
    // Null when no mesh has that name.
    std::shared_ptr<Mesh> Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    bool Remove(std::string_view name);
    std::vector<std::string> names() const;
    std::size_t size() const { return m_meshes.size(); }

private:
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> m_meshes;
};

}  // namespace sky
