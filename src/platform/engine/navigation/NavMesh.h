#pragma once

#include "platform/engine/MathTypes.h"
#include "platform/engine/navigation/NavMeshTypes.h"

namespace sky {

// The game's queries on the current App's navigation mesh (NavMeshWorld).
class NavMesh {
public:
    // Every area.
    static constexpr int AllAreas = -1;

    // The nearest point of the mesh within maxDistance of sourcePosition; false when there is none.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask);
    // A path over the mesh; true when it is complete or partial (see path.status).
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition,
                              NavMeshPath& path);
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);
    // True when the mesh's edge stops the straight walk from source to target; hit is where it stopped.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                        int areaMask);
};

}  // namespace sky
