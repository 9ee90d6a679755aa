#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/navigation/NavBuildSettings.h"
#include "platform/engine/navigation/NavMeshBuilder.h"

class dtNavMesh;

namespace sky {

// Navigation meshes already built in this process, keyed by everything a build reads: the triangles
// and the settings. A mesh is a pure function of that input and is never changed once built, so
// every App that loads the same map shares one mesh (each keeps its own queries on it) instead of
// cutting its own. A mesh lives as long as some App holds it; failed builds are not kept.
class NavMeshCache {
public:
    using SharedMesh = std::shared_ptr<const dtNavMesh>;

    // The one cache of the process; safe to use from Apps on several threads.
    static NavMeshCache& Process();

    // The mesh of this input, built now or found from an earlier identical build; `result` is what
    // the build reported (null mesh: why it failed).
    SharedMesh Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                     const NavBuildSettings& settings, NavBuildResult& result);

    // Meshes still held by someone.
    int liveCount();

private:
    struct Entry {
        std::size_t hash = 0;
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        NavBuildSettings settings;
        NavBuildResult result;
        std::weak_ptr<const dtNavMesh> mesh;
    };

    SharedMesh Find(std::size_t hash, const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                    const NavBuildSettings& settings, NavBuildResult& result);

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace sky
