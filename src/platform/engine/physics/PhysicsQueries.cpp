// Ray casts, sphere casts, overlaps and the character controller's capsule sweeps.

#include <algorithm>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsInternal.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace sky {

using namespace physics_detail;

namespace {

// Rays and sweeps without an end are cut here (Bullet loses precision on longer rays).
constexpr float kMaxQueryDistance = 100000.0f;

// What a character capsule passes through: triggers, itself, what hangs below it, and colliders its
// layer or an ignored pair keeps it from.
bool ControllerIgnores(const PhysicsWorld::Impl& impl, const CharacterController& controller,
                       const Collider& collider) {
    if (collider.isTrigger() || &collider == &controller) {
        return true;
    }
    if (collider.gameObject().IsDescendantOf(controller.gameObject())) {
        return true;
    }
    // Layers index a table of 32 rows with 32 bits each, so both must lie in 0 to 31.
    return !impl.LayersCollide(collider.gameObject().layer(), controller.gameObject().layer()) ||
           impl.Ignored(collider, controller);
}

}  // namespace

namespace {

// Gathers the hits of one ray. Bullet asks needsCollision about an object first and then calls
// addSingleResult for hits on its shape. Without all, hits holds at most the nearest hit; with
// all, it holds the accepted ones in the order Bullet reports them, which need not be by distance.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& impl;
    int layerMask;
    QueryTriggerInteraction triggers;
    bool all;
    btVector3 from;
    btVector3 to;
    std::vector<RaycastHit> hits;
    // A character controller probing the ground: it sees what its sweeps see.
    const CharacterController* controller = nullptr;

    // With a controller set, layerMask and triggers play no part.
    bool Skip(const Collider& collider) const {
        return controller != nullptr ? ControllerIgnores(impl, *controller, collider)
                                     : !impl.Accepts(collider, layerMask, triggers);
    }

    RayCallback(const PhysicsWorld::Impl& i, int mask, QueryTriggerInteraction t, bool everyHit,
                const btVector3& a, const btVector3& b)
        : impl(i), layerMask(mask), triggers(t), all(everyHit), from(a), to(b) {
        // Triangle meshes are hit from the front only.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    // Replaces Bullet's own group and mask test. An object that stands for one collider can be
    // judged here, but a body may hold parts of several colliders, so it is let through and the
    // part that was hit is judged in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kColliderObject) {
            return !Skip(*static_cast<const ColliderNode*>(object->getUserPointer())->collider);
        }
        return object->getUserIndex() == kBodyObject;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const bool isBody = result.m_collisionObject->getUserIndex() == kBodyObject;
        // The index is a compound child only for a body. On a mesh it is a triangle number, so -1
        // is passed instead.
        Collider* collider = impl.Resolve(result.m_collisionObject, isBody ? part : -1);
        if (collider == nullptr || Skip(*collider)) {
            // Returning the unchanged fraction leaves the ray at its current length, so a skipped
            // collider does not hide what lies behind it.
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        normal.safeNormalize();
        if (normal.dot(to - from) > 0.0f) {
            // Leaving a shape the ray started inside: that shape is not hit.
            return m_closestHitFraction;
        }
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, result.m_hitFraction));
        hit.normal = FromBt(normal);
        // The fraction is a share of the whole ray: 0.25 on a 10 unit ray is a distance of 2.5.
        hit.distance = (to - from).length() * result.m_hitFraction;
        hit.collider = collider;
        hit.rigidbody = collider->attachedRigidbody();
        hit.transform = &collider->transform();
        m_collisionObject = result.m_collisionObject;
        if (all) {
            hits.push_back(hit);
            // The closest fraction stays at its starting value of 1, so Bullet keeps testing the
            // full ray and farther hits still arrive.
            return m_closestHitFraction;
        }
        // Lowering the fraction lets Bullet drop farther candidates. On a tie the later hit
        // replaces the earlier one.
        if (result.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            hits.assign(1, hit);
        }
        return m_closestHitFraction;
    }
};

// Keeps the nearest hit of one moving convex shape. The fields of hit mean something only once
// found is true.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl& impl;
    int layerMask;
    QueryTriggerInteraction triggers;
    btVector3 from;
    btVector3 to;
    // A character controller sweeping: it skips itself, what hangs below it and what it may not touch.
    const CharacterController* controller = nullptr;
    RaycastHit hit;
    bool found = false;

    SweepCallback(const PhysicsWorld::Impl& i, int mask, QueryTriggerInteraction t, const btVector3& a,
                  const btVector3& b)
        : impl(i), layerMask(mask), triggers(t), from(a), to(b) {}

    bool Skip(const Collider& collider) const {
        if (controller == nullptr) {
            return !impl.Accepts(collider, layerMask, triggers);
        }
        return ControllerIgnores(impl, *controller, collider);
    }

    // Works in two stages like the ray: single colliders are judged here, the parts of a body in
    // addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kColliderObject) {
            return !Skip(*static_cast<const ColliderNode*>(object->getUserPointer())->collider);
        }
        return object->getUserIndex() == kBodyObject;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const int part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const bool isBody = result.m_hitCollisionObject->getUserIndex() == kBodyObject;
        Collider* collider = impl.Resolve(result.m_hitCollisionObject, isBody ? part : -1);
        if (collider == nullptr || Skip(*collider)) {
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        normal.safeNormalize();
        const btVector3 motion = to - from;
        // Surfaces the shape moves away from, and shapes it starts inside, do not stop it.
        if (normal.dot(motion) >= 0.0f || (controller == nullptr && result.m_hitFraction <= 0.0f)) {
            return m_closestHitFraction;
        }
        if (result.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        found = true;
        // Bullet gives this point in world space despite its name, so unlike the normal it needs
        // no conversion.
        hit.point = FromBt(result.m_hitPointLocal);
        hit.normal = FromBt(normal);
        // This is how far the shape's origin travels before contact, not how far away the contact
        // point is.
        hit.distance = motion.length() * result.m_hitFraction;
        hit.collider = collider;
        hit.rigidbody = collider->attachedRigidbody();
        hit.transform = &collider->transform();
        return m_closestHitFraction;
    }
};

// Gives a zero vector for lengths up to 1e-12, and for NaN, instead of dividing by them. The
// queries test for that zero and return no hit.
Vector3 Direction(const Vector3& v) {
    const float length = glm::length(v);
    return length > 1e-12f ? v / length : Vector3(0.0f);
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 dir = Direction(direction);
    // Written as a negated comparison so that a NaN distance is rejected too; maxDistance <= 0
    // would let it through.
    if (dir == Vector3(0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    // Comes after the argument checks, so a rejected call neither syncs nor counts as a ray.
    m_impl->SyncForQuery();
    ++m_impl->queries.rays;
    const btVector3 from = ToBt(origin);
    // A maxDistance of 1e30 becomes 100000 here. The callback gets these same end points, because
    // hit fractions refer to the shortened ray.
    const btVector3 to = ToBt(origin + dir * std::min(maxDistance, kMaxQueryDistance));
    RayCallback callback(*m_impl, layerMask, triggers, false, from, to);
    m_impl->world.rayTest(from, to, callback);
    if (callback.hits.empty()) {
        return false;
    }
    if (hit != nullptr) {
        *hit = callback.hits.front();
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    const Vector3 dir = Direction(direction);
    if (dir == Vector3(0.0f) || !(maxDistance > 0.0f)) {
        return {};
    }
    m_impl->SyncForQuery();
    ++m_impl->queries.rays;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * std::min(maxDistance, kMaxQueryDistance));
    RayCallback callback(*m_impl, layerMask, triggers, true, from, to);
    m_impl->world.rayTest(from, to, callback);
    // Bullet reports hits in no order of distance. The stable sort keeps hits at equal distances
    // in the order they were reported.
    std::stable_sort(callback.hits.begin(), callback.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // The move is needed because hits is a member of a local object, which a return would
    // otherwise copy.
    return std::move(callback.hits);
}

// The reported distance is the travel of the sphere's centre: with radius 0.5 and a wall 10 units
// ahead, it is 9.5.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 dir = Direction(direction);
    if (dir == Vector3(0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) {
        return false;
    }
    m_impl->SyncForQuery();
    ++m_impl->queries.sweeps;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * std::min(maxDistance, kMaxQueryDistance));
    const btSphereShape sphere(radius);
    SweepCallback callback(*m_impl, layerMask, triggers, from, to);
    // Both poses have the identity rotation, so the sphere only translates.
    m_impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), callback);
    if (!callback.found) {
        return false;
    }
    if (hit != nullptr) {
        *hit = callback.hit;
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius > 0.0f)) {
        return out;
    }
    m_impl->SyncForQuery();
    ++m_impl->queries.overlaps;
    btSphereShape sphere(radius);
    // The probe lives on the stack and is never added to the world; contactTest needs just its
    // shape and pose.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    // A local struct cannot capture the method's variables, so it gets them as members below. The
    // pointers stay valid because contactTest finishes before this method returns.
    struct Callback final : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld::Impl* impl = nullptr;
        const btCollisionObject* probe = nullptr;
        int mask = 0;
        QueryTriggerInteraction triggers{};
        std::vector<Collider*>* out = nullptr;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override {
            // A positive distance is a gap between the shapes; exactly touching, at 0, counts as
            // overlap.
            if (point.getDistance() > 0.0f) {
                return 0;
            }
            // Bullet may pass the probe on either side, so the other object and its child index
            // must be taken from the same, opposite side.
            const bool probeIsA = a->getCollisionObject() == probe;
            const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
            Collider* collider = impl->Resolve(other, probeIsA ? indexB : indexA);
            // A collider can yield several contact points, so the list is searched before adding.
            if (collider != nullptr && impl->Accepts(*collider, mask, triggers) &&
                std::find(out->begin(), out->end(), collider) == out->end()) {
                out->push_back(collider);
            }
            return 0;
        }
    } callback;
    callback.impl = m_impl.get();
    callback.probe = &probe;
    callback.mask = layerMask;
    callback.triggers = triggers;
    callback.out = &out;
    m_impl->world.contactTest(&probe, callback);
    return out;
}

// Sweeps the controller's own shape between two centre positions and reports the nearest thing
// that blocks it. On false, hit is left as it was.
bool PhysicsWorld::SweepController(const CharacterController& controller, const Vector3& from,
                                   const Vector3& to, RaycastHit& hit) {
    // Must precede the reads of m_node and its shape below, since a flush can replace shapes.
    m_impl->Flush();
    ++m_impl->queries.sweeps;
    const ColliderNode* node = controller.m_node;
    // There is nothing to sweep before the node has a shape, and equal ends give no motion to
    // compare normals with.
    if (node == nullptr || !node->shape || from == to) {
        return false;
    }
    // The cast is unchecked, so a controller's node must hold a convex shape.
    const auto* capsule = static_cast<const btConvexShape*>(node->shape.get());
    // The mask and trigger arguments only fill the constructor; once controller is set, Skip does
    // not read them.
    SweepCallback callback(*m_impl, kAllLayers, QueryTriggerInteraction::Ignore, ToBt(from), ToBt(to));
    callback.controller = &controller;
    // The identity rotation keeps the capsule from turning with its object.
    m_impl->world.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                                  btTransform(btQuaternion::getIdentity(), ToBt(to)), callback);
    if (!callback.found) {
        return false;
    }
    hit = callback.hit;
    return true;
}

// Returns the move that ends the single deepest overlap at the given centre, or zero when there is
// none. Overlaps are not summed, so others may remain after the move and a caller has to ask again
// to find them.
Vector3 PhysicsWorld::ControllerPenetration(const CharacterController& controller, const Vector3& center) {
    m_impl->Flush();
    ++m_impl->queries.overlaps;
    const ColliderNode* node = controller.m_node;
    if (node == nullptr || !node->shape) {
        return Vector3(0.0f);
    }
    btCollisionObject probe;
    // The shape is borrowed; the node goes on owning it.
    probe.setCollisionShape(node->shape.get());
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    // The deepest overlap, as the move that ends it.
    struct Deepest final : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld::Impl* impl = nullptr;
        const CharacterController* controller = nullptr;
        const btCollisionObject* probe = nullptr;
        btScalar depth = 0;
        btVector3 push{0, 0, 0};
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override {
            // Depth starts at 0, so touching does not count, and later points must be deeper than
            // the best so far: at depth 0.1, a distance of -0.05 is dropped and -0.3 goes on.
            if (point.getDistance() >= -depth) {
                return 0;
            }
            const bool probeIsA = a->getCollisionObject() == probe;
            const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
            const bool isBody = other->getUserIndex() == kBodyObject;
            Collider* collider = impl->Resolve(other, isBody ? (probeIsA ? indexB : indexA) : -1);
            if (collider == nullptr || ControllerIgnores(*impl, *controller, *collider)) {
                return 0;
            }
            // Set only after the ignore check, so a deep overlap with an ignored collider cannot
            // hide a shallower one that counts.
            depth = -point.getDistance();
            // Bullet's normal points from B towards A.
            push = (probeIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB) * depth;
            return 0;
        }
    } callback;
    callback.impl = m_impl.get();
    callback.controller = &controller;
    callback.probe = &probe;
    m_impl->world.contactTest(&probe, callback);
    return FromBt(callback.push);
}

// Casts a thin ray, not the capsule, and returns the surface normal of the nearest hit. It filters
// with the same rule as the sweeps, so ground the controller passes through is not reported. On
// false, normal is unchanged.
bool PhysicsWorld::ControllerGround(const CharacterController& controller, const Vector3& from,
                                    const Vector3& to, Vector3& normal) {
    m_impl->Flush();
    ++m_impl->queries.rays;
    const btVector3 a = ToBt(from);
    const btVector3 b = ToBt(to);
    RayCallback callback(*m_impl, kAllLayers, QueryTriggerInteraction::Ignore, false, a, b);
    callback.controller = &controller;
    m_impl->world.rayTest(a, b, callback);
    if (callback.hits.empty()) {
        return false;
    }
    // With all passed as false, the list holds just the nearest hit.
    normal = callback.hits.front().normal;
    return true;
}

}  // namespace sky
