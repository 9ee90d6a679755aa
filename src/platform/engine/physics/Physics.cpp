/*
 * Forwards static calls to the PhysicsWorld service of the current App. Nothing is cached here:
 * World() looks the service up on each call, so settings and queries go to whichever App is
 * current at that moment. Overloads with and without a hit share one world method, which takes the
 * hit as a pointer that may be null.
 */
#include "platform/engine/physics/Physics.h"

#include "platform/engine/App.h"

namespace sky {

PhysicsWorld& Physics::World() {
    return App::Current().Service<PhysicsWorld>();
}

Vector3 Physics::gravity() {
    return World().gravity();
}
void Physics::SetGravity(const Vector3& gravity) {
    World().SetGravity(gravity);
}
bool Physics::queriesHitTriggers() {
    return World().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool hit) {
    World().SetQueriesHitTriggers(hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // The world writes through the pointer only on success, so hit keeps its old contents when
    // this returns false.
    return World().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The difference needs no normalizing because the world's Raycast does that, and its length
    // becomes the range: from (0, 0, 0) to (0, 0, 5) the ray runs 5 units along z. Equal ends give
    // a zero direction, for which the result is false.
    return World().Raycast(start, end - start, nullptr, glm::length(end - start), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    // Measured from start, so hit.distance lies between 0 and the length of the line.
    return World().Raycast(start, end - start, &hit, glm::length(end - start), layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // A radius that is not above zero returns false before anything is cast.
    return World().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // Each collider is listed once, however many contact points it has with the sphere.
    return World().OverlapSphere(center, radius, layerMask, triggers);
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    World().IgnoreCollision(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return World().GetIgnoreCollision(a, b);
}
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return World().GetIgnoreLayerCollision(layerA, layerB);
}
void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace sky
