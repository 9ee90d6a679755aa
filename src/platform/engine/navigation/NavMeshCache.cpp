#include "platform/engine/navigation/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace sky {

namespace {

template <typename T>
std::string_view Bytes(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

std::size_t HashOf(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    const std::hash<std::string_view> hash;
    return hash(Bytes(vertices)) * 31u + hash(Bytes(indices));
}

}  // namespace

NavMeshCache& NavMeshCache::Process() {
    static NavMeshCache cache;
    return cache;
}

NavMeshCache::SharedMesh NavMeshCache::Find(const std::size_t hash, const std::vector<Vector3>& vertices,
                                            const std::vector<int>& indices, const NavBuildSettings& settings,
                                            NavBuildResult& result) {
    // Meshes nobody holds any more go first, so the list stays as short as the maps in use.
    std::erase_if(m_entries, [](const Entry& e) { return e.mesh.expired(); });
    for (const Entry& entry : m_entries) {
        // The bytes, not the values: a build must see exactly the input it was made from.
        if (entry.hash != hash || !(entry.settings == settings) || Bytes(entry.vertices) != Bytes(vertices) ||
            Bytes(entry.indices) != Bytes(indices)) {
            continue;
        }
        if (SharedMesh mesh = entry.mesh.lock()) {
            result = entry.result;
            return mesh;
        }
    }
    return nullptr;
}

NavMeshCache::SharedMesh NavMeshCache::Build(const std::vector<Vector3>& vertices,
                                             const std::vector<int>& indices,
                                             const NavBuildSettings& settings, NavBuildResult& result) {
    const std::size_t hash = HashOf(vertices, indices);
    {
        const std::lock_guard lock(m_mutex);
        if (SharedMesh mesh = Find(hash, vertices, indices, settings, result)) {
            return mesh;
        }
    }
    // Built outside the lock: two Apps racing on one map both build, and the meshes are alike.
    DetourMeshPtr built = NavMeshBuilder(settings).Build(vertices, indices, result);
    if (!built) {
        return nullptr;
    }
    SharedMesh mesh(built.release(),
                    [](const dtNavMesh* m) { DetourMeshDeleter{}(const_cast<dtNavMesh*>(m)); });
    const std::lock_guard lock(m_mutex);
    m_entries.push_back(Entry{hash, vertices, indices, settings, result, mesh});
    return mesh;
}

int NavMeshCache::liveCount() {
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.mesh.expired(); }));
}

}  // namespace sky
