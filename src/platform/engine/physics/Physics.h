/*
 * Declares a static front for the physics world, so game code can query and configure it without
 * holding a reference. The masks come from PhysicsWorld, so both classes agree on their defaults,
 * and the private World() is the single way to the instance.
 */
#pragma once

#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

// The game's physics statics, on the current App's world.
class Physics {
public:
    // A mask with the value 4, not the number 2, so it combines with other masks by bit
    // operations.
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;
    static constexpr int AllLayers = PhysicsWorld::kAllLayers;
    // Finite, so arithmetic on it stays finite. The world shortens longer casts to 100000 units.
    static constexpr float kInfinity = 1e30f;

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // The direction may have any length but zero, and maxDistance is in world units: direction (0,
    // 0, 2) with maxDistance 5 reaches 5 units, not 10.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sorted nearest first, and empty when nothing is hit. Duplicates are not merged, so a mesh
    // crossed at several triangles can appear more than once.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A contact at the very start of the cast is not reported; OverlapSphere finds what the sphere
    // already touches.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The default mask here is AllLayers, while the casts above default to DefaultRaycastLayers.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Two arguments turn ignoring on; pass false to turn it off again.
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void SyncTransforms();

private:
    static PhysicsWorld& World();
};

}  // namespace sky
