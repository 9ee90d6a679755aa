#include "MatchFloor.h"

#include <chrono>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/Vectors.h"
#include "platform/engine/navigation/NavMeshBuilder.h"

namespace sky::sim {

namespace {

constexpr float kSightRange = 45.0f;
constexpr float kFieldOfView = 70.0f;
constexpr float kRepathSeconds = 0.5f;
constexpr float kStep = 0.02f;

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// A sweep that ignores the capsule it moves.
struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
    NotMe(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

// One App's world, bare: the map's triangles in Bullet, its mesh in Detour, and a capsule for each
// character the App held, moved where the character went.
class BareWorld {
public:
    BareWorld(const SimTrace& trace, const DetourMeshPtr& mesh)
        : m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_capsule(0.35f, 1.1f) {
        m_world.setForceUpdateAllAabbs(false);
        if (!trace.indices.empty()) {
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
            m_query->init(mesh.get(), 2048);
        }
        m_filter.setIncludeFlags(0xffff);
        m_filter.setExcludeFlags(0);
    }

    ~BareWorld() {
        for (auto& object : m_capsules) {
            m_world.removeCollisionObject(object.get());
        }
        if (m_ground) {
            m_world.removeCollisionObject(&m_groundObject);
        }
    }

    void Frame(const Vector3* positions, std::size_t count, float frameSeconds, int frame) {
        while (m_capsules.size() < count) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&m_capsule);
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            object->setActivationState(DISABLE_DEACTIVATION);
            object->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), Bt(positions[m_capsules.size()])));
            m_world.addCollisionObject(object.get(), btBroadphaseProxy::KinematicFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            m_capsules.push_back(std::move(object));
            m_previous.push_back(positions[m_previous.size()]);
            m_forward.emplace_back(0.0f, 0.0f, 1.0f);
        }
        const Vector3 centre{0.0f, 0.9f, 0.0f};
        // Each capsule sweeps from where its character stood, along the ground then up or down.
        for (std::size_t i = 0; i < count; ++i) {
            const Vector3 move = positions[i] - m_previous[i];
            if (Vec3::SqrMagnitude(Vector3(move.x, 0.0f, move.z)) > 1e-6f) {
                m_forward[i] = Vec3::Normalized(Vector3(move.x, 0.0f, move.z));
            }
            btCollisionObject& object = *m_capsules[i];
            btTransform at(btQuaternion::getIdentity(), Bt(m_previous[i] + centre));
            for (const Vector3& part : {Vector3(move.x, 0.0f, move.z), Vector3(0.0f, move.y, 0.0f)}) {
                if (Vec3::SqrMagnitude(part) < 1e-12f) {
                    continue;
                }
                btTransform to = at;
                to.setOrigin(at.getOrigin() + Bt(part));
                NotMe callback(&object, at.getOrigin(), to.getOrigin());
                m_world.convexSweepTest(&m_capsule, at, to, callback);
                at = to;
            }
            object.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(positions[i] + centre)));
            m_world.updateSingleAabb(&object);
            m_previous[i] = positions[i];
        }
        // Sight: a ray to each character in range and in front.
        for (std::size_t b = 0; b < count; ++b) {
            const Vector3 eyes = positions[b] + Vector3(0.0f, 1.6f, 0.0f);
            for (std::size_t o = 0; o < count; ++o) {
                const Vector3 chest = positions[o] + Vector3(0.0f, 1.2f, 0.0f);
                const Vector3 to = chest - eyes;
                const float distance = Vec3::Magnitude(to);
                if (o == b || distance > kSightRange ||
                    (distance > 3.0f &&
                     Vec3::Angle(m_forward[b], Vector3(to.x, 0.0f, to.z)) > kFieldOfView)) {
                    continue;
                }
                btCollisionWorld::ClosestRayResultCallback callback(Bt(eyes), Bt(chest));
                m_world.rayTest(Bt(eyes), Bt(chest), callback);
                ++casts;
            }
        }
        // Each character replans every half second, spread over the frames.
        const int repath = std::max(1, static_cast<int>(kRepathSeconds / frameSeconds + 0.5f));
        for (std::size_t b = 0; b < count; ++b) {
            if ((static_cast<int>(b) + frame) % repath == 0) {
                Path(positions[b], positions[(b + 7) % count]);
            }
        }
        const int steps = std::max(1, static_cast<int>(frameSeconds / kStep + 0.5f));
        m_world.stepSimulation(frameSeconds, steps, kStep);
    }

    std::uint64_t casts = 0;
    std::uint64_t paths = 0;

private:
    void Path(const Vector3& from, const Vector3& to) {
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef start = 0;
        dtPolyRef end = 0;
        float startPoint[3];
        float endPoint[3];
        m_query->findNearestPoly(&from.x, extents, &m_filter, &start, startPoint);
        m_query->findNearestPoly(&to.x, extents, &m_filter, &end, endPoint);
        ++paths;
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
    std::vector<Vector3> m_forward;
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
    std::uint64_t casts = 0;
    std::uint64_t paths = 0;
    double seconds = 0.0;
    for (const SimAppTrace& app : trace.apps) {
        BareWorld world(trace, mesh);
        std::size_t offset = 0;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t frame = 0; frame < app.counts.size(); ++frame) {
            const std::size_t count = app.counts[frame];
            if (count > 0) {
                world.Frame(&app.positions[offset], count, static_cast<float>(trace.frameSeconds),
                            static_cast<int>(frame));
            }
            offset += count;
            characterFrames += count;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += app.counts.size();
        casts += world.casts;
        paths += world.paths;
    }
    for (const SimAppTrace& app : trace.apps) {
        for (const std::uint16_t count : app.counts) {
            result.capsules = std::max(result.capsules, static_cast<int>(count));
        }
    }
    result.microsPerCharacterFrame =
        characterFrames > 0 ? seconds * 1e6 / static_cast<double>(characterFrames) : 0.0;
    result.castsPerFrame = frames > 0 ? static_cast<double>(casts) / static_cast<double>(frames) : 0.0;
    result.pathsPerFrame = frames > 0 ? static_cast<double>(paths) / static_cast<double>(frames) : 0.0;
    result.seconds = seconds;
    return result;
}

}  // namespace sky::sim
