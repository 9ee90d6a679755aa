#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/navigation/NavBuildSettings.h"
#include "platform/engine/navigation/NavMeshBuilder.h"
#include "platform/engine/navigation/NavMeshCache.h"
#include "platform/engine/navigation/NavMeshTypes.h"

class dtNavMeshQuery;

namespace sky {

class App;

struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
};

// A polygon of the current navigation mesh. Zero is none; references die with the mesh they came from.
using NavPolyRef = std::uint32_t;

// The navigation mesh of one App (`app.Service<NavMeshWorld>()`) and the queries on it. The scene's
// code builds it when the scene loads, from the geometry source (the static colliders, once physics
// is wired in) or from triangles it passes in.
class NavMeshWorld {
public:
    using GeometrySource = std::function<void(std::vector<Vector3>& vertices, std::vector<int>& indices)>;

    explicit NavMeshWorld(App& app);
    ~NavMeshWorld();
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    // Builds a tiled mesh from world-space triangles (three indices each, wound as NavMeshBuilder
    // describes). On failure the mesh already in place, if any, stays as it was.
    NavBuildResult Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                         const NavBuildSettings& settings);
    // Where BuildFromScene takes its triangles.
    void SetGeometrySource(GeometrySource source) { m_source = std::move(source); }
    void SetBuildSettings(const NavBuildSettings& settings) { m_buildSettings = settings; }
    const NavBuildSettings& buildSettings() const { return m_buildSettings; }
    // Settings for the build of the scene being built only (a large map wants coarser cells): its
    // builder calls this, and the next scene load goes back to the build settings.
    void SetSceneBuildSettings(const NavBuildSettings& settings) { m_sceneSettings = settings; }
    // Builds from the geometry source with the build settings; a failure is also logged.
    NavBuildResult BuildFromScene();
    // With this on, every scene load rebuilds the mesh from the geometry source once the scene's
    // objects are live; a scene whose source gives no triangles (a menu) has no mesh, and a failed
    // build leaves none rather than the previous scene's.
    void SetBuildOnSceneLoad(bool on);
    bool buildOnSceneLoad() const { return m_sceneLoaded.active(); }
    // Drops the mesh: every query fails and agents leave it.
    void Clear();

    bool isBuilt() const { return m_mesh != nullptr; }
    int tileCount() const { return m_tileCount; }
    int polygonCount() const { return m_polygonCount; }
    // Changes with every new mesh and every clear, so holders of polygon references know to drop them.
    std::uint64_t version() const { return m_version; }
    // Queries answered since the App started, for benchmarks that replay a run's work: paths
    // planned, nearest points looked up (each path looks up two) and slides along the surface.
    std::uint64_t pathQueries() const { return m_pathQueries; }
    std::uint64_t pointQueries() const { return m_pointQueries; }
    std::uint64_t surfaceMoves() const { return m_surfaceMoves; }
    // The agent the current mesh was built for.
    const NavBuildSettings& meshSettings() const { return m_meshSettings; }

    // --- queries; an area mask holds one bit per area (-1: all) ---
    // The nearest point of the mesh within maxDistance of source.
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const;
    // The path from the mesh point nearest `from` to the one nearest `to`; true for a complete or a
    // partial path.
    bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const;
    // Walks the straight line from `from` (snapped to the mesh) towards `to` over the mesh surface; true
    // when an edge of the mesh stops it first, with `hit` at the stop (at `from` itself when it is off
    // the mesh).
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) const;

    // --- polygon-level steps for agents ---
    // The polygon nearest position within the half extents, and the point on it; 0 when none.
    NavPolyRef FindNearest(const Vector3& position, const Vector3& halfExtents, int areaMask,
                           Vector3& nearest) const;
    // Slides from start (on polygon `from`) towards target over the surface, stopped by the mesh's
    // edges. Returns the polygon reached (0 when `from` is stale) and sets `reached`, at mesh height.
    NavPolyRef MoveAlongSurface(NavPolyRef from, const Vector3& start, const Vector3& target, int areaMask,
                                Vector3& reached) const;
    bool IsValid(NavPolyRef ref) const;
    // The half extents within which a point counts as near the mesh: about an agent's size.
    Vector3 NearExtents() const;

private:
    void OnSceneLoaded();

    App& m_app;
    // Shared with every App of the process that built the same map.
    NavMeshCache::SharedMesh m_mesh;
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> m_query;
    GeometrySource m_source;
    NavBuildSettings m_buildSettings;
    NavBuildSettings m_meshSettings;
    std::optional<NavBuildSettings> m_sceneSettings;
    // Scratch space of the path and ray queries, kept between calls (an App runs on one thread).
    mutable std::vector<NavPolyRef> m_polygons;
    mutable std::vector<float> m_corners;
    mutable std::uint64_t m_pathQueries = 0;
    mutable std::uint64_t m_pointQueries = 0;
    mutable std::uint64_t m_surfaceMoves = 0;
    int m_tileCount = 0;
    int m_polygonCount = 0;
    std::uint64_t m_version = 0;
    Subscription m_sceneLoaded;
};

}  // namespace sky
