/*
 * Holds an App's current navigation mesh and answers nearest-point, path, ray and surface-move
 * queries on it. Build takes a mesh from the process-wide cache, sets up a query object of its own
 * and swaps both in together; a scene load can trigger the same route through the geometry source.
 * Path and ray queries first snap their start to a polygon with FindNearest and then pass that
 * reference to Detour. The const queries share the scratch buffers m_polygons and m_corners as
 * well as Detour's search state, so one instance must not be queried from two threads at once.
 */
#include "platform/engine/navigation/NavMeshWorld.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "platform/engine/App.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Vectors.h"

namespace sky {

// References pass between the two types by plain assignment and by pointer; a 64-bit Detour build
// would cut them short.
static_assert(std::is_same_v<dtPolyRef, NavPolyRef>, "Detour's polygon references are 32-bit in this build");

void DetourQueryDeleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

namespace {

// Search nodes of one path query: enough for a path across a large map of 16 m tiles.
constexpr int kMaxSearchNodes = 4096;
// Limits both the polygons and the corners of a path. A longer corridor is cut off here, so its
// last polygon is not the goal and CalculatePath reports it as partial.
constexpr int kMaxPathPolygons = 1024;
constexpr int kMaxSurfaceSteps = 16;

// Detour lets a polygon pass when its flags share a bit with the include mask. The builder gives
// walkable polygons flag 1, so masks 1 and -1 (cut to 0xffff) accept them, while 2 or 0 match
// none.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    return filter;
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 ToVector(const float* p) {
    return Vector3(p[0], p[1], p[2]);
}

}  // namespace

// The loop starts at the second corner, so a path with no corners or just one has length 0.
// Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
float NavMeshPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += Vec3::Distance(corners[i - 1], corners[i]);
    }
    return length;
}

// The scratch buffers get their full size once, with three floats per corner, so queries need not
// resize them.
NavMeshWorld::NavMeshWorld(App& app)
    : m_app(app), m_polygons(kMaxPathPolygons), m_corners(static_cast<size_t>(kMaxPathPolygons) * 3) {}

// The scene-load handler captures `this`, so the subscription must end before the object does.
NavMeshWorld::~NavMeshWorld() {
    SetBuildOnSceneLoad(false);
}

// The members change only after the mesh and its query both exist. A failed build therefore leaves
// the previous mesh in use, and the caller decides whether to clear it.
NavBuildResult NavMeshWorld::Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                   const NavBuildSettings& settings) {
    NavBuildResult result;
    NavMeshCache::SharedMesh mesh = NavMeshCache::Process().Build(vertices, indices, settings, result);
    if (!mesh) {
        return result;
    }
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) {
        // The cache has already marked the result as successful, so that has to be taken back
        // here.
        result.ok = false;
        result.error = "navigation build: the query for the new mesh could not be set up";
        return result;
    }
    // The old query points into the old mesh: replace it first.
    m_query = std::move(query);
    m_mesh = std::move(mesh);
    // NearExtents sizes its search from the settings this mesh was built with, which may differ
    // from m_buildSettings.
    m_meshSettings = settings;
    m_tileCount = result.tileCount;
    m_polygonCount = result.polygonCount;
    ++m_version;
    m_app.log().Write(LogLevel::Message, fmt::format("Navigation mesh built: {} tiles, {} polygons",
                                                     result.tileCount, result.polygonCount));
    return result;
}

// Logs the failure itself because Build only logs success. Unlike a scene load, a failure here
// keeps the mesh that was there before.
NavBuildResult NavMeshWorld::BuildFromScene() {
    NavBuildResult result;
    if (!m_source) {
        result.error = "navigation build: no geometry source is set";
    } else {
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        m_source(vertices, indices);
        result = Build(vertices, indices, m_buildSettings);
    }
    if (!result) {
        m_app.log().Write(LogLevel::Error, result.error);
    }
    return result;
}

void NavMeshWorld::SetBuildOnSceneLoad(bool on) {
    // Without this check, switching on twice would subscribe a second time.
    if (on == buildOnSceneLoad()) {
        return;
    }
    if (on) {
        m_sceneLoaded = m_app.scenes().sceneLoaded.Subscribe([this](const std::string&) { OnSceneLoaded(); });
    } else {
        m_sceneLoaded.Unsubscribe();
    }
}

void NavMeshWorld::OnSceneLoaded() {
    const NavBuildSettings settings = m_sceneSettings.value_or(m_buildSettings);
    // The scene settings serve one load only: they are copied and dropped before any early return,
    // so the next load falls back to m_buildSettings unless they are set again.
    m_sceneSettings.reset();
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    if (m_source) {
        m_source(vertices, indices);
    }
    // A scene without geometry is not an error. The old mesh is simply dropped, since it describes
    // the previous scene.
    if (indices.empty()) {
        Clear();
        return;
    }
    const NavBuildResult result = Build(vertices, indices, settings);
    if (!result) {
        Clear();
        m_app.log().Write(LogLevel::Error, result.error);
    }
}

void NavMeshWorld::Clear() {
    if (!m_mesh) {
        return;
    }
    // The query keeps a raw pointer to the mesh, so it goes first. Releasing the mesh gives up
    // this holder's share only; another App may still be using it.
    m_query.reset();
    m_mesh.reset();
    m_tileCount = 0;
    m_polygonCount = 0;
    ++m_version;
}

// Half-sizes of the box in which path and ray points may snap to the mesh, never below 1. A radius
// of 0.3 and a height of 1.8 give (1, 1.8, 1), while a radius of 0.75 widens the horizontal
// half-size to 1.5.
Vector3 NavMeshWorld::NearExtents() const {
    const float horizontal = std::max(2.0f * m_meshSettings.agentRadius, 1.0f);
    return Vector3(horizontal, std::max(m_meshSettings.agentHeight, 1.0f), horizontal);
}

NavPolyRef NavMeshWorld::FindNearest(const Vector3& position, const Vector3& halfExtents, int areaMask,
                                     Vector3& nearest) const {
    if (!m_query || !IsFinite(position) || !IsFinite(halfExtents)) {
        return 0;
    }
    ++m_pointQueries;
    const dtQueryFilter filter = MakeFilter(areaMask);
    dtPolyRef ref = 0;
    float point[3];
    // Detour reports success with a reference of 0 when the box holds no matching polygon, so both
    // have to be tested. `nearest` is written only when a polygon was found.
    if (dtStatusFailed(m_query->findNearestPoly(&position.x, &halfExtents.x, &filter, &ref, point)) ||
        ref == 0) {
        return 0;
    }
    nearest = ToVector(point);
    return ref;
}

bool NavMeshWorld::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                                  int areaMask) const {
    hit = NavMeshHit{};
    // The negated comparison also catches NaN.
    if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) {
        return false;
    }
    Vector3 nearest;
    const NavPolyRef ref = FindNearest(source, Vector3(maxDistance), areaMask, nearest);
    if (ref == 0) {
        return false;
    }
    // The search is a box; the answer must lie within the sphere.
    const float distance = Vec3::Distance(source, nearest);
    // With a limit of 2, a point 1.5 away on both x and z is inside the box, but its distance of
    // about 2.12 is too far.
    if (distance > maxDistance) {
        return false;
    }
    unsigned char area = 0;
    m_mesh->getPolyArea(ref, &area);
    hit.position = nearest;
    hit.normal = Vec3::up;
    hit.distance = distance;
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

bool NavMeshWorld::CalculatePath(const Vector3& from, const Vector3& to, int areaMask,
                                 NavMeshPath& path) const {
    // Clearing first sets the status to PathInvalid, which is what each early return below leaves
    // behind.
    path.ClearCorners();
    Vector3 start;
    Vector3 end;
    const NavPolyRef startRef = FindNearest(from, NearExtents(), areaMask, start);
    const NavPolyRef endRef = FindNearest(to, NearExtents(), areaMask, end);
    if (startRef == 0 || endRef == 0) {
        return false;
    }
    ++m_pathQueries;
    const dtQueryFilter filter = MakeFilter(areaMask);
    std::vector<dtPolyRef>& polygons = m_polygons;
    int count = 0;
    const dtStatus status = m_query->findPath(startRef, endRef, &start.x, &end.x, &filter, polygons.data(),
                                              &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) {
        return false;
    }
    // A path that stops short ends at the point of its last polygon nearest the goal.
    const bool partial = polygons[static_cast<size_t>(count - 1)] != endRef;
    if (partial) {
        m_query->closestPointOnPoly(polygons[static_cast<size_t>(count - 1)], &to.x, &end.x, nullptr);
    }
    const std::vector<float>& corners = m_corners;
    int cornerCount = 0;
    // Pulls the corridor of polygons tight into corners. `end` must lie on the last polygon, which
    // is why a partial path moved it above.
    if (dtStatusFailed(m_query->findStraightPath(&start.x, &end.x, polygons.data(), count, m_corners.data(),
                                                 nullptr, nullptr, &cornerCount, kMaxPathPolygons)) ||
        cornerCount == 0) {
        return false;
    }
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        path.corners.push_back(ToVector(&corners[static_cast<size_t>(i) * 3]));
    }
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// Returns true when the way is blocked, and that includes a start off the mesh or a failed query.
// In those cases the normal and distance stay zero.
bool NavMeshWorld::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) const {
    hit = NavMeshHit{};
    Vector3 start;
    const NavPolyRef startRef = FindNearest(from, NearExtents(), areaMask, start);
    if (startRef == 0 || !IsFinite(to)) {
        // Off the mesh the walk is blocked where it begins.
        hit.position = from;
        hit.hit = true;
        return true;
    }
    const dtQueryFilter filter = MakeFilter(areaMask);
    std::vector<dtPolyRef>& polygons = m_polygons;
    int count = 0;
    float t = 0.0f;
    Vector3 normal(0.0f);
    if (dtStatusFailed(m_query->raycast(startRef, &start.x, &to.x, &filter, &t, &normal.x, polygons.data(),
                                        &count, kMaxPathPolygons)) ||
        count == 0) {
        hit.position = start;
        hit.hit = true;
        return true;
    }
    // Detour sets t to the largest float when the ray reaches its target, and otherwise to the
    // fraction at which it met an edge. Going from x = 0 to x = 10 with t = 0.4 stops at x = 4.
    const bool blocked = t <= 1.0f;
    Vector3 end = blocked ? start + (to - start) * t : to;
    float height = 0.0f;
    // The ray walks the mesh in the xz plane, so the interpolated y can be off the surface. The
    // height comes from the last polygon crossed.
    if (dtStatusSucceed(m_query->getPolyHeight(polygons[static_cast<size_t>(count - 1)], &end.x, &height))) {
        end.y = height;
    }
    unsigned char area = 0;
    m_mesh->getPolyArea(polygons[static_cast<size_t>(count - 1)], &area);
    hit.position = end;
    hit.normal = blocked ? normal : Vector3(0.0f);
    hit.distance = Vec3::Distance(start, end);
    hit.mask = 1 << area;
    hit.hit = blocked;
    return blocked;
}

// Slides from `start`, which should lie on polygon `from`, towards `target`, stopping at the
// mesh's edges. It returns the polygon reached, for use as `from` in the next move, or 0 with
// `reached` left untouched.
NavPolyRef NavMeshWorld::MoveAlongSurface(NavPolyRef from, const Vector3& start, const Vector3& target,
                                          int areaMask, Vector3& reached) const {
    if (!IsValid(from) || !IsFinite(start) || !IsFinite(target)) {
        return 0;
    }
    ++m_surfaceMoves;
    const dtQueryFilter filter = MakeFilter(areaMask);
    dtPolyRef visited[kMaxSurfaceSteps];
    int visitedCount = 0;
    float result[3];
    if (dtStatusFailed(m_query->moveAlongSurface(from, &start.x, &target.x, &filter, result, visited,
                                                 &visitedCount, kMaxSurfaceSteps)) ||
        visitedCount == 0) {
        return 0;
    }
    const dtPolyRef ref = visited[visitedCount - 1];
    float height = 0.0f;
    // moveAlongSurface does not fit y to the surface, so the height is looked up on the final
    // polygon.
    if (dtStatusSucceed(m_query->getPolyHeight(ref, result, &height))) {
        result[1] = height;
    }
    reached = ToVector(result);
    return ref;
}

bool NavMeshWorld::IsValid(NavPolyRef ref) const {
    // The mesh test comes first, so without a mesh any reference counts as invalid.
    return m_mesh && ref != 0 && m_mesh->isValidPolyRef(ref);
}

}  // namespace sky
