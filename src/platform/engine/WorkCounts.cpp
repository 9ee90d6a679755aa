/*
 * Copies the running totals of the physics and navigation worlds into one plain value, so that two
 * readings can be subtracted.
 */
#include "platform/engine/WorkCounts.h"

#include "platform/engine/App.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

WorkCounts WorkCounts::Of(App& app) {
    const PhysicsQueryCounts& physics = app.Service<PhysicsWorld>().queryCounts();
    const NavMeshWorld& navigation = app.Service<NavMeshWorld>();
    WorkCounts counts;
    counts.rays = physics.rays;
    counts.sweeps = physics.sweeps;
    counts.overlaps = physics.overlaps;
    counts.paths = navigation.pathQueries();
    counts.navPoints = navigation.pointQueries();
    counts.navMoves = navigation.surfaceMoves();
    return counts;
}

// The later reading goes on the left: the counts are unsigned, so the reverse order wraps around
// to huge numbers. A new counter needs a line here and in Of.
WorkCounts WorkCounts::operator-(const WorkCounts& earlier) const {
    WorkCounts d;
    d.rays = rays - earlier.rays;
    d.sweeps = sweeps - earlier.sweeps;
    d.overlaps = overlaps - earlier.overlaps;
    d.paths = paths - earlier.paths;
    d.navPoints = navPoints - earlier.navPoints;
    d.navMoves = navMoves - earlier.navMoves;
    return d;
}

}  // namespace sky
