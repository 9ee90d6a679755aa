#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"

namespace sky {

class App;
class CharacterController;
class Collider;
class Joint;
class Rigidbody;

// The physics world of one App (app.Service<PhysicsWorld>()), on Bullet. It steps once per fixed step,
// after the behaviours' FixedUpdate, then writes body poses to transforms and delivers trigger and
// collision callbacks. Components register themselves while they are active and enabled, so the world
// empties with the scene. Changes to colliders and bodies are applied lazily before the next step or
// query; transforms moved from code are picked up the same way.
//
// Contacts are tracked per pair of colliders and derived from contact points at distance <= 0 from
// step to step: each pair gets one enter when it starts touching and one exit when it stops. A collider
// that is disabled, deactivated or destroyed while touching sends no exit (as the engine the game was
// designed for does); its pairs are forgotten, and it gets a fresh enter if it comes back inside.
class PhysicsWorld {
public:
    // Every layer but "Ignore Raycast" (2).
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;

    explicit PhysicsWorld(App& app);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    // Layer collision matrix: ignored layer pairs neither collide nor touch as triggers.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Ignores contacts between two colliders. For a body made of several colliders the body's contacts
    // with the other collider are dropped once every one of its solid colliders ignores it.
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // One step of `seconds`; the fixed-step hook calls it.
    void Simulate(float seconds);
    // Applies pending changes and transforms moved from code now (queries do this themselves).
    void SyncTransforms();
    std::int64_t stepCount() const;
    const PhysicsQueryCounts& queryCounts() const;
    // What is registered now (active and enabled components).
    size_t colliderCount() const;
    size_t bodyCount() const;
    size_t jointCount() const;

    // --- queries; direction need not be normalised. They see colliders added, removed or changed at
    // once, and transforms moved from code as they stood at the frame's first query (SyncTransforms
    // looks again). ---
    // Rays do not hit colliders they start inside, nor the back of mesh triangles.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                 int layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere; colliders it overlaps at the start are not reported. distance is the travel of
    // the sphere's centre.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                    float maxDistance, int layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere.
    std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // World-space triangles of every enabled, solid collider that is not part of a moving body (boxes
    // as 12 triangles, meshes as they are, spheres and capsules as their boxes), for navigation.
    void CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

    // --- used by the components ---
    void Add(Collider& collider);
    void Remove(Collider& collider);
    // `roleChanged`: the trigger flag changed (the collider may leave or join its body's shape).
    void Changed(Collider& collider, bool roleChanged);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Changed(Rigidbody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    void Changed(Joint& joint);

    // Closest obstacle for a character capsule moving its centre from `from` to `to`; the distance is
    // along the move.
    bool SweepController(const CharacterController& controller, const Vector3& from, const Vector3& to,
                         RaycastHit& hit);
    // How far to move a character capsule centred at `center` out of the deepest solid it overlaps
    // (zero when it overlaps none).
    Vector3 ControllerPenetration(const CharacterController& controller, const Vector3& center);
    // The surface under a ray from `from` to `to` as a character controller's own probes see it.
    bool ControllerGround(const CharacterController& controller, const Vector3& from, const Vector3& to,
                          Vector3& normal);
    // The controller's capsule follows its transform now.
    void ControllerMoved(CharacterController& controller);

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace sky
