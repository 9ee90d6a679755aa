#pragma once

// Bullet-side state of the physics world, shared by the physics sources only. Public headers never
// include it.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {
class App;
class Collider;
class GameObject;
class Joint;
class Rigidbody;
class Transform;
}  // namespace sky

namespace sky::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// What a btCollisionObject's user index says its user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

// A broadphase group bit (above Bullet's own) on everything that moves as a body or a controller:
// the pair filter turns away pairs without it before looking at their objects. Queries ask for
// every group, so it changes nothing else.
constexpr int kMovesGroup = 1 << 7;

struct BodyNode;

struct ColliderNode {
    Collider* collider = nullptr;
    // The body it belongs to: as a part of the body's shape, or (triggers) as an object riding along.
    BodyNode* body = nullptr;
    int childIndex = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    // Its own object in the world; none for a solid part of a body.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool shapeDirty = true;
    // A static solid collider that was moved from code: kinematic from then on, so it wakes what it meets.
    bool moved = false;
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 lastScale{1.0f};
    int lastLayer = -1;
    // The transform's pose stamp when last followed; 0 until then.
    std::uint64_t lastStamp = 0;
    // Its place in the world's collider list, and whether the next attachment pass looks at it.
    std::size_t listIndex = 0;
    bool attachPending = false;
    // A character controller (fixed by its class).
    bool controller = false;
    // The transform whose followers count this collider (none once it is destroyed).
    Ref<Transform> followed;

    bool isSolidPart() const;
};

struct BodyNode {
    Rigidbody* rigidbody = nullptr;
    int depth = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderNode*> members;
    std::vector<ColliderNode*> parts;
    bool inWorld = false;
    bool dirty = true;
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int lastLayer = -1;
    bool hasTarget = false;
    // Moved to its target this step: the transform follows the body.
    bool followTarget = false;
    btTransform target;
    btVector3 preStepVelocity{0, 0, 0};
};

struct JointNode {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyNode* a = nullptr;
    BodyNode* b = nullptr;
    bool dirty = true;
};

// Decides which object pairs the broadphase keeps: layers, ignored pairs, and the rule that two things
// only meet when at least one of them moves as a body or a controller.
struct PairFilter final : btOverlapFilterCallback {
    PhysicsWorld::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct PairState {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    std::int64_t seen = 0;
    std::int64_t entered = 0;
    std::vector<ContactPoint> contacts;
};

}  // namespace sky::physics_detail

namespace sky {

struct PhysicsWorld::Impl {
    explicit Impl(App& app);
    ~Impl();

    App& app;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::PairFilter filter;

    std::vector<std::unique_ptr<physics_detail::ColliderNode>> colliders;
    // Parents before children, so poses are written down the hierarchy.
    std::vector<std::unique_ptr<physics_detail::BodyNode>> bodies;
    std::vector<std::unique_ptr<physics_detail::JointNode>> joints;
    // Shapes replaced during a flush stay alive until it ends (compounds may still point at them).
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;

    bool structureDirty = false;
    // An attachment pass is due; it looks only at the colliders whose body may have changed: added
    // ones, the members of a removed body, those below an added body or a new parent.
    bool attachDirty = false;
    std::vector<physics_detail::ColliderNode*> attachPending;
    Subscription reparented;
    // Scratch of the pre-step: the transforms that moved and the colliders on and below them.
    std::vector<Transform*> movedTransforms;
    std::vector<physics_detail::ColliderNode*> movedColliders;
    bool queriesHitTriggers = false;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    std::uint32_t layerCollides[32];
    std::set<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs;
    std::unordered_map<std::uint64_t, physics_detail::PairState> pairs;
    std::int64_t stepIndex = 0;
    PhysicsQueryCounts queries;
    float fixedStep = 0.02f;
    std::int64_t syncedFrame = -1;
    std::int64_t syncedStep = -1;

    void Flush();
    void PreStep();
    void SyncForQuery();
    void PostStep();
    void DetectContacts();

    void RebuildCollider(physics_detail::ColliderNode& node);
    void RebuildBody(physics_detail::BodyNode& node);
    void RebuildJoint(physics_detail::JointNode& node);
    void ApplyBodySettings(physics_detail::BodyNode& node);
    void AddObject(physics_detail::ColliderNode& node);
    void RemoveObject(physics_detail::ColliderNode& node);
    void AddBody(physics_detail::BodyNode& node);
    void RemoveBody(physics_detail::BodyNode& node);
    void DropJointsOf(const physics_detail::BodyNode& body);
    void DropPairsOf(const Collider& collider);
    void Refresh(const Collider& collider);
    physics_detail::BodyNode* FindBody(const Collider& collider) const;
    void MarkAttach(physics_detail::ColliderNode& node);
    void MarkAttachBelow(GameObject& object);
    void CollectFollowed(Transform& transform);
    void FollowCollider(physics_detail::ColliderNode& node);
    void Reattach();

    // The collider a contact or query result names: `part` is the compound child index for bodies.
    Collider* Resolve(const btCollisionObject* object, int part) const;
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    bool LayersCollide(int a, int b) const { return (layerCollides[a] >> b & 1u) != 0; }
    bool Ignored(const Collider& a, const Collider& b) const;
    bool Accepts(const Collider& collider, int layerMask, QueryTriggerInteraction triggers) const;
};

}  // namespace sky
