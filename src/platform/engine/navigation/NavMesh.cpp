/*
 * Passes the game's static navigation queries on to the NavMeshWorld service of the current App.
 * Nothing is kept here, so the answers depend on which App is current at the time of the call.
 */
#include "platform/engine/navigation/NavMesh.h"

#include "platform/engine/App.h"
#include "platform/engine/navigation/NavMeshWorld.h"

namespace sky {

namespace {

// Looked up for each query, so no reference to one App's service is held on to.
NavMeshWorld& CurrentNavigation() {
    return App::Current().Service<NavMeshWorld>();
}

}  // namespace

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    return CurrentNavigation().SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshPath& path) {
    // AllAreas is -1, which has every bit set, so the mask excludes no area.
    return CalculatePath(sourcePosition, targetPosition, AllAreas, path);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path) {
    return CurrentNavigation().CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                      int areaMask) {
    return CurrentNavigation().Raycast(sourcePosition, targetPosition, hit, areaMask);
}

}  // namespace sky
