/*
 * Measures how long bare Bullet and Detour take for the amount of work a recorded match did. The
 * navigation mesh is built once from the trace; then each App's frames are replayed in a world of
 * its own, which gets the characters' positions and the number of queries of each kind for that
 * frame. Frames have to be played in order, because sweeps start at the previous positions and
 * slides at polygons found earlier. Only the replay is timed, not the building of mesh and worlds,
 * and the counts of work done are averaged over all frames at the end.
 */
#include "MatchFloor.h"

#include <chrono>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/Vectors.h"
#include "platform/engine/WorkCounts.h"
#include "platform/engine/navigation/NavMeshBuilder.h"

namespace sky::sim {

namespace {

// Length of a physics step in seconds, 50 to the second.
constexpr float kStep = 0.02f;
// A character's capsule stands this far above its feet.
const Vector3 kCentre{0.0f, 0.9f, 0.0f};

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// A sweep that ignores the capsule it moves.
struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
    NotMe(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The sweep starts where the capsule itself still stands, so without this test it would
        // hit itself at once. The base class still applies the collision filters.
        return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

// One App's world, bare: the map's triangles in Bullet, its mesh in Detour, and a capsule for each
// character the App held, moved where the character went.
class BareWorld {
public:
    // The capsule has radius 0.35 and a cylinder of 1.1, so it is 1.1 + 2 * 0.35 = 1.8 high, and
    // its centre at 0.9 puts its lower end at the feet. The world keeps pointers into the trace,
    // which must outlive it.
    BareWorld(const SimTrace& trace, const DetourMeshPtr& mesh)
        : m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_capsule(0.35f, 1.1f) {
        // By default Bullet recomputes the bounds of every object in each step, the static ground
        // included. Frame updates the bounds of the capsules it moves itself.
        m_world.setForceUpdateAllAabbs(false);
        m_probe.setCollisionShape(&m_probeShape);
        if (!trace.indices.empty()) {
            // Bullet reads the vertices and indices in place, without a copy. The casts are there
            // because its interface takes non-const pointers, and the stride of a whole Vector3
            // leads from one x to the next.
            m_triangles = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(trace.indices.size() / 3), const_cast<int*>(trace.indices.data()),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(trace.vertices.size()),
                const_cast<float*>(&trace.vertices[0].x), static_cast<int>(sizeof(Vector3)));
            m_ground = std::make_unique<btBvhTriangleMeshShape>(m_triangles.get(), true);
            m_groundObject.setCollisionShape(m_ground.get());
            m_groundObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            m_world.addCollisionObject(&m_groundObject, btBroadphaseProxy::StaticFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        m_query.reset(dtAllocNavMeshQuery());
        if (mesh) {
            // The second argument is the number of nodes a path search may use.
            m_query->init(mesh.get(), 2048);
        }
        // Accepts polygons with any flag set and excludes none.
        m_filter.setIncludeFlags(0xffff);
        m_filter.setExcludeFlags(0);
    }

    // The world holds plain pointers to these objects, and they are declared after it, so they are
    // destroyed before it. They have to be taken out here, or the world's own destructor would
    // reach freed objects.
    ~BareWorld() {
        for (auto& object : m_capsules) {
            m_world.removeCollisionObject(object.get());
        }
        if (m_ground) {
            m_world.removeCollisionObject(&m_groundObject);
        }
    }

    // One App-frame: the characters' capsules where they stood, then as many rays, sweeps, overlap
    // tests and navigation queries as the App answered in that frame, spread over the characters,
    // then the physics step.
    void Frame(const Vector3* positions, std::size_t count, float frameSeconds, const WorkCounts& work) {
        // The list only grows: when a later frame has fewer characters, the extra capsules stay
        // where they last stood.
        while (m_capsules.size() < count) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&m_capsule);
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            object->setActivationState(DISABLE_DEACTIVATION);
            object->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), Bt(positions[m_capsules.size()] + kCentre)));
            m_world.addCollisionObject(object.get(), btBroadphaseProxy::KinematicFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            m_capsules.push_back(std::move(object));
            // The first previous position is the current one, so a new character's first sweep is
            // the short probe down and not a long sweep from the origin.
            m_previous.push_back(positions[m_previous.size()]);
            m_polygons.push_back(0);
        }
        // Leaves before the remainders by count below, which would divide by zero.
        if (count == 0) {
            return;
        }
        // The sweeps come before the capsules move, while m_previous still holds the last frame's
        // places; the next loop overwrites them. The queries go round the characters from the
        // cursor: with 4 characters, cursor 6 and 3 sweeps, numbers 2, 3 and 0 are swept.
        for (std::uint64_t i = 0; i < work.sweeps; ++i) {
            Sweep(positions, (m_cursor + i) % count);
        }
        for (std::size_t i = 0; i < count; ++i) {
            btCollisionObject& object = *m_capsules[i];
            object.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(positions[i] + kCentre)));
            // Queries look for objects by their bounds first, so without this they would search
            // for the capsule at its old place.
            m_world.updateSingleAabb(&object);
            m_previous[i] = positions[i];
        }
        for (std::uint64_t i = 0; i < work.rays; ++i) {
            const std::size_t from = (m_cursor + i) % count;
            // Picks another character and changes the pairing after each round. With 4 characters
            // and the cursor at 0, ray 5 starts at 1, and 1 + 1 + 5 / 4 % 3 = 3 is its target. The
            // added part stays below count - 1, so the target is never the start. A lone character
            // looks down at the ground instead.
            const std::size_t to = count > 1 ? (from + 1 + i / count % (count - 1)) % count : from;
            Ray(positions[from] + Vector3(0.0f, 1.6f, 0.0f),
                to != from ? positions[to] + Vector3(0.0f, 1.2f, 0.0f)
                           : positions[from] - Vector3(0.0f, 1.0f, 0.0f));
        }
        for (std::uint64_t i = 0; i < work.overlaps; ++i) {
            Overlap(positions[(m_cursor + i) % count]);
        }
        for (std::uint64_t i = 0; i < work.paths; ++i) {
            const std::size_t from = (m_cursor + i) % count;
            // The goal is the character seven places on, wrapping round: of 10 characters, number
            // 5 heads for number 2.
            Path(positions[from], positions[(from + 7) % count], from);
        }
        // Each path looked up its two ends; the other look-ups stand alone.
        const std::uint64_t points = work.navPoints > 2 * work.paths ? work.navPoints - 2 * work.paths : 0;
        // For example, 10 look-ups with 3 paths leave 4 to do here. The counts are unsigned, hence
        // the comparison before the subtraction.
        for (std::uint64_t i = 0; i < points; ++i) {
            const std::size_t at = (m_cursor + i) % count;
            m_polygons[at] = Nearest(positions[at], nullptr);
        }
        // Comes after the paths and look-ups, which store the polygons that the slides start on.
        for (std::uint64_t i = 0; i < work.navMoves; ++i) {
            Slide(positions[(m_cursor + i) % count], (m_cursor + i) % count);
        }
        // Moves the start on by one each frame, so that small counts of work do not fall on the
        // same characters every time.
        ++m_cursor;
        // The most steps Bullet may take for this frame, rounded and at least one: 0.033 s allows
        // 2 and 0.005 s allows 1. Bullet carries time short of a whole step over to the next call.
        const int steps = std::max(1, static_cast<int>(frameSeconds / kStep + 0.5f));
        m_world.stepSimulation(frameSeconds, steps, kStep);
    }

    // Work really carried out, counted by the helpers below; the averages are made from this and
    // not from the counts asked for.
    WorkCounts done;

private:
    // A capsule from where its character stood to where it stands (a short probe down when it stayed).
    void Sweep(const Vector3* positions, const std::size_t i) {
        const btCollisionObject& object = *m_capsules[i];
        Vector3 to = positions[i];
        // Below a distance of 0.0001 the character counts as standing still; the probe down keeps
        // the sweep from having no length.
        if (Vec3::SqrMagnitude(to - m_previous[i]) < 1e-8f) {
            to.y -= 0.1f;
        }
        const btTransform start(btQuaternion::getIdentity(), Bt(m_previous[i] + kCentre));
        const btTransform end(btQuaternion::getIdentity(), Bt(to + kCentre));
        NotMe callback(&object, start.getOrigin(), end.getOrigin());
        m_world.convexSweepTest(&m_capsule, start, end, callback);
        ++done.sweeps;
    }

    void Ray(const Vector3& from, const Vector3& to) {
        btCollisionWorld::ClosestRayResultCallback callback(Bt(from), Bt(to));
        m_world.rayTest(Bt(from), Bt(to), callback);
        ++done.rays;
    }

    void Overlap(const Vector3& at) {
        struct Count : btCollisionWorld::ContactResultCallback {
            btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                ++contacts;
                return 0;
            }
            int contacts = 0;
        } callback;
        // The probe is never added to the world, so the other queries do not meet it; contactTest
        // takes it as an argument.
        m_probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at + kCentre)));
        m_world.contactTest(&m_probe, callback);
        ++done.overlaps;
    }

    // Searches a box that reaches 2 units to each side and 4 up and down, and returns 0 when it
    // holds no polygon. A caller that wants only the polygon passes null for the point. Detour
    // reads the position as three floats from x on, so Vector3 must keep x, y and z side by side.
    dtPolyRef Nearest(const Vector3& at, float* point) {
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef ref = 0;
        float nearest[3];
        m_query->findNearestPoly(&at.x, extents, &m_filter, &ref, point != nullptr ? point : nearest);
        ++done.navPoints;
        return ref;
    }

    void Slide(const Vector3& at, const std::size_t i) {
        ++done.navMoves;
        // No polygon was found for this character, so there is nowhere to start; the move has been
        // counted all the same.
        if (m_polygons[i] == 0) {
            return;
        }
        const Vector3 target = at + Vector3(0.5f, 0.0f, 0.5f);
        float result[3];
        dtPolyRef visited[16];
        int visitedCount = 0;
        m_query->moveAlongSurface(m_polygons[i], &at.x, &target.x, &m_filter, result, visited, &visitedCount,
                                  16);
    }

    // Its two look-ups go through Nearest and are counted there, which is why Frame subtracts two
    // for each path. The start polygon is kept for the character's slides, even when it is 0.
    void Path(const Vector3& from, const Vector3& to, const std::size_t i) {
        float startPoint[3];
        float endPoint[3];
        const dtPolyRef start = Nearest(from, startPoint);
        const dtPolyRef end = Nearest(to, endPoint);
        m_polygons[i] = start;
        ++done.paths;
        // Without a polygon at both ends the points may be unset, so the search is left out,
        // though the path is counted.
        if (start == 0 || end == 0) {
            return;
        }
        dtPolyRef polygons[256];
        int count = 0;
        m_query->findPath(start, end, startPoint, endPoint, &m_filter, polygons, &count, 256);
        float corners[256 * 3];
        int cornerCount = 0;
        m_query->findStraightPath(startPoint, endPoint, polygons, count, corners, nullptr, nullptr,
                                  &cornerCount, 256);
    }

    // The order of these members matters: the world is built from pointers to the four above it,
    // so they must be constructed before it and destroyed after it. In the same way the ground
    // shape refers to the triangles declared before it.
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btCapsuleShape m_capsule;
    std::unique_ptr<btTriangleIndexVertexArray> m_triangles;
    std::unique_ptr<btBvhTriangleMeshShape> m_ground;
    btCollisionObject m_groundObject;
    std::vector<std::unique_ptr<btCollisionObject>> m_capsules;
    std::vector<Vector3> m_previous;
    // The polygon each character was last found on, where its slides start.
    std::vector<dtPolyRef> m_polygons;
    btSphereShape m_probeShape{0.5f};
    btCollisionObject m_probe;
    std::size_t m_cursor = 0;
    // Detour allocates the query through its own allocator, so it must be freed by the matching
    // function and not by delete.
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
    };
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> m_query;
    dtQueryFilter m_filter;
};

}  // namespace

MatchFloorResult MeasureMatchFloor(const SimMatchResult& match, const SimMatchOptions& /*options*/) {
    MatchFloorResult result;
    const SimTrace& trace = match.trace;
    NavBuildResult built;
    const DetourMeshPtr mesh = NavMeshBuilder(trace.navigation).Build(trace.vertices, trace.indices, built);
    std::uint64_t characterFrames = 0;
    std::uint64_t frames = 0;
    WorkCounts done;
    double seconds = 0.0;
    for (const SimAppTrace& app : trace.apps) {
        // Built before the clock starts and destroyed after it is read, so neither is part of the
        // measured time.
        BareWorld world(trace, mesh);
        std::size_t offset = 0;
        WorkCounts before;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t frame = 0; frame < app.counts.size(); ++frame) {
            const std::size_t count = app.counts[frame];
            // The recorded counts run on from frame to frame, so a frame's work is the difference
            // from the one before: 100 rays and then 130 mean 30 in the second frame. The first
            // frame is measured from zero, and a frame without recorded work gets a difference of
            // zero.
            const WorkCounts now = frame < app.work.size() ? app.work[frame] : before;
            world.Frame(&app.positions[offset], count, static_cast<float>(trace.frameSeconds), now - before);
            before = now;
            // The positions of all frames lie one after another in a single list; the offset is
            // where the next frame's characters begin.
            offset += count;
            characterFrames += count;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += app.counts.size();
        done.rays += world.done.rays;
        done.sweeps += world.done.sweeps;
        done.overlaps += world.done.overlaps;
        done.paths += world.done.paths;
        done.navPoints += world.done.navPoints;
        done.navMoves += world.done.navMoves;
    }
    // The largest number of characters in one frame is also the number of capsules that App's
    // world grew to.
    for (const SimAppTrace& app : trace.apps) {
        for (const std::uint16_t count : app.counts) {
            result.capsules = std::max(result.capsules, static_cast<int>(count));
        }
    }
    const auto perFrame = [frames](std::uint64_t n) {
        return frames > 0 ? static_cast<double>(n) / static_cast<double>(frames) : 0.0;
    };
    result.microsPerCharacterFrame =
        characterFrames > 0 ? seconds * 1e6 / static_cast<double>(characterFrames) : 0.0;
    result.raysPerFrame = perFrame(done.rays);
    result.sweepsPerFrame = perFrame(done.sweeps);
    result.overlapsPerFrame = perFrame(done.overlaps);
    result.pathsPerFrame = perFrame(done.paths);
    result.navPerFrame = perFrame(done.navPoints + done.navMoves);
    result.seconds = seconds;
    return result;
}

}  // namespace sky::sim
