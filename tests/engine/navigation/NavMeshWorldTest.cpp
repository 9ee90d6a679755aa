/*
 * Checks the navigation mesh from end to end: building it from raw triangles, querying it,
 * replacing it and sharing it between Apps. Tests fill a NavGeometry, pass its vertices and
 * indices to Build on the current App's NavMeshWorld, then ask through the static NavMesh
 * functions. Those functions take no world argument and answer for whichever App is current, so
 * tests with two Apps switch with App::Scope. Expected positions follow from the geometry and the
 * agent's radius, with tolerances of about a grid cell.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/navigation/NavGeometry.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshCache.h"
#include "platform/engine/navigation/NavMeshWorld.h"

using namespace sky;

namespace {

class NavMeshWorldTest : public EngineTest {
protected:
    // The world belongs to the fixture's own App, which is the one the static NavMesh calls reach
    // unless a Scope makes another App current.
    NavMeshWorld& nav = app.Service<NavMeshWorld>();
};

// A 20 x 20 floor at height 0.5 split by a 12 m wall across its middle (x in [-6, 6], z in [-0.25, 0.25]).
NavGeometry FloorWithWall() {
    NavGeometry g;
    g.AddFloor(-10, 10, -10, 10, 0.5f);
    // Centre 1.5 and height 2 put the wall from y = 0.5 to y = 2.5, so it stands exactly on the
    // floor.
    g.AddBox(Vector3(0, 1.5f, 0), Vector3(12, 2, 0.5f));
    return g;
}

TEST_F(NavMeshWorldTest, BadInputFailsClearlyAndKeepsTheMeshInPlace) {
    const NavGeometry floor = FloorWithWall();
    // A good mesh has to exist first, otherwise the checks after the loop would have nothing to
    // find preserved.
    ASSERT_TRUE(nav.Build(floor.vertices, floor.indices, NavBuildSettings{}));
    const auto version = nav.version();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With legs of 1 m the largest circle that fits inside has a radius of about 0.29 m, less than
    // the agent's 0.5 m, so even the valid triangle leaves nothing to stand on.
    const std::vector<Vector3> triangle{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    NavGeometry wallOnly;
    // The top of this box does face up, but it is only 0.1 m wide, too narrow for the agent.
    wallOnly.AddBox(Vector3(0, 5, 0), Vector3(0.1f, 10, 10));
    NavGeometry upsideDown;
    upsideDown.AddQuad(Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(5, 0, 0));
    NavBuildSettings zeroCell;
    zeroCell.cellSize = 0.0f;
    NavBuildSettings fineGrid;
    fineGrid.cellSize = 0.1f;
    // Tiles of 8 cells at 0.1 m are 0.8 m wide, so the 100 km floor below would need 125,000 per
    // side, about 15.6 billion in all. That count does not fit in 32 bits.
    fineGrid.tileSize = 8;
    NavGeometry huge;
    huge.AddFloor(-50000, 50000, -50000, 50000, 0);

    NavGeometry deepStray = floor;
    // One small patch 5000 m down stretches the height range of an otherwise ordinary map.
    deepStray.AddFloor(0, 1, 0, 1, -5000);

    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        NavBuildSettings settings;
        // Part of the expected error text; the rest of the message may change without breaking the
        // test.
        const char* fragment;
    };
    const std::vector<Case> cases{
        {"empty", {}, {}, {}, "no triangles"},
        {"vertices without triangles", triangle, {}, {}, "no triangles"},
        {"partial triangle", triangle, {0, 1, 2, 0}, {}, "whole triangles"},
        {"index past the end", triangle, {0, 1, 3}, {}, "outside the 3 vertices"},
        {"negative index", triangle, {0, -1, 2}, {}, "outside"},
        {"NaN vertex", {{0, 0, 0}, {0, nan, 1}, {1, 0, 0}}, {0, 1, 2}, {}, "not a finite point"},
        {"collinear triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}, {}, "no walkable surface"},
        {"walls only", wallOnly.vertices, wallOnly.indices, {}, "no walkable surface"},
        {"floor facing down", upsideDown.vertices, upsideDown.indices, {}, "no walkable surface"},
        {"floor smaller than the agent", triangle, {0, 1, 2}, {}, "no walkable surface"},
        {"zero cell size", floor.vertices, floor.indices, zeroCell, "cell size"},
        {"too many tiles", huge.vertices, huge.indices, fineGrid, "tiles"},
        {"too tall for the cell height", deepStray.vertices, deepStray.indices, {}, "in height"},
    };
    // Every case goes to the same world, so a failed build that damaged the mesh or raised the
    // version would show after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavBuildResult result = nav.Build(c.vertices, c.indices, c.settings);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
    }
    EXPECT_TRUE(nav.isBuilt());
    EXPECT_EQ(nav.version(), version);
    NavMeshHit hit;
    // The version alone does not prove the old mesh still answers, so a point half a metre above
    // the floor is looked up too.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 1, -5), hit, 1.0f, NavMesh::AllAreas));
}

TEST_F(NavMeshWorldTest, SamplePositionFindsTheNearestPointWithinTheRadius) {
    const NavGeometry floor = FloorWithWall();
    ASSERT_TRUE(nav.Build(floor.vertices, floor.indices, NavBuildSettings{}));

    // When found is false, expected is left at its default and not compared.
    struct Case {
        const char* name;
        Vector3 source;
        float radius;
        int mask;
        bool found;
        Vector3 expected;
    };
    // The mesh stays the agent's radius (0.5) away from the floor's edges and from the wall.
    const std::vector<Case> cases{
        {"above the floor", {3, 2.5f, -4}, 2.5f, NavMesh::AllAreas, true, {3, 0.5f, -4}},
        {"above the floor, radius too short", {3, 2.5f, -4}, 1.5f, NavMesh::AllAreas, false, {}},
        {"beside the floor's edge", {12, 0.5f, 2}, 3.0f, NavMesh::AllAreas, true, {9.5f, 0.5f, 2}},
        {"beside the edge, corner of the search box only",
         {11, 0.5f, 11},
         1.9f,
         NavMesh::AllAreas,
         false,
         {}},
        {"inside the wall, by its north face",
         {2, 0.5f, 0.24f},
         1.0f,
         NavMesh::AllAreas,
         true,
         {2, 0.5f, 0.75f}},
        {"far away", {40, 0.5f, 0}, 5.0f, NavMesh::AllAreas, false, {}},
        {"walkable area excluded", {3, 0.6f, -4}, 1.0f, 0, false, {}},
        {"walkable area only", {3, 0.6f, -4}, 1.0f, 1, true, {3, 0.5f, -4}},
    };
    // The radius is a true distance, not a box. From (11, 11) the mesh corner at (9.5, 9.5) is 1.5
    // m off on each axis but 2.12 m away, so a radius of 1.9 misses it. Height counts as well:
    // from y = 2.5 the floor is 2 m down, found with 2.5 and missed with 1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        const bool found = NavMesh::SamplePosition(c.source, hit, c.radius, c.mask);
        ASSERT_EQ(found, c.found);
        // The flag in the result has to agree with the return value on a miss too, since hit is
        // filled in either way.
        EXPECT_EQ(hit.hit, c.found);
        if (!found) {
            continue;
        }
        // Within a cell or so of the exact answer.
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.3f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f);
        // The distance is measured to the point actually returned, so it is held to a much tighter
        // tolerance than the position.
        EXPECT_NEAR(hit.distance, Vec3::Distance(c.source, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.radius);
        // The result carries the area bit of the surface found, 1 for walkable, and not the mask
        // that was asked for.
        EXPECT_EQ(hit.mask, 1);
    }
}

TEST_F(NavMeshWorldTest, QueriesFailWithoutAMesh) {
    NavMeshHit hit;
    // The large radius rules out distance as the reason for the miss.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0), hit, 100.0f, NavMesh::AllAreas));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(0), Vector3(1, 0, 1), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);

    const NavGeometry floor = FloorWithWall();
    ASSERT_TRUE(nav.Build(floor.vertices, floor.indices, NavBuildSettings{}));
    // The same query succeeds here and fails after Clear, so the second result can only come from
    // the mesh being gone.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 0.5f, -5), hit, 1.0f, NavMesh::AllAreas));
    nav.Clear();
    EXPECT_FALSE(nav.isBuilt());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0.5f, -5), hit, 1.0f, NavMesh::AllAreas));
}

TEST_F(NavMeshWorldTest, PathGoesAroundTheWall) {
    const NavGeometry floor = FloorWithWall();
    ASSERT_TRUE(nav.Build(floor.vertices, floor.indices, NavBuildSettings{}));

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(0, 0.5f, -5), Vector3(0, 0.5f, 5), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, at least one turn and the end; two corners would mean a straight line through the
    // wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5.0f, 0.1f);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.1f);
    // Around one end of the wall: two legs of about sqrt(6.5^2 + 5^2) each.
    EXPECT_GT(path.Length(), 15.0f);
    EXPECT_LT(path.Length(), 18.0f);
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3& a = path.corners[i - 1];
        const Vector3& b = path.corners[i];
        // Only legs whose ends lie on different sides of z = 0 are checked. Different signs also
        // mean b.z - a.z is not zero, so the division below is defined.
        if ((a.z < 0) != (b.z < 0)) {
            // Interpolates x where the leg meets z = 0. From (6.5, -0.75) to (6.5, 0.75) the
            // factor is 0.75 / 1.5 = 0.5 and x is 6.5. The wall ends at 6 and the agent's radius
            // adds 0.5, so 6.2 leaves 0.3 m of slack.
            const float x = a.x + (b.x - a.x) * (-a.z / (b.z - a.z));
            EXPECT_GT(std::abs(x), 6.2f) << "a leg crosses the wall at x = " << x;
        }
    }
}

TEST_F(NavMeshWorldTest, PathsAndLookUpsAreCounted) {
    const NavGeometry floor = FloorWithWall();
    ASSERT_TRUE(nav.Build(floor.vertices, floor.indices, NavBuildSettings{}));
    // The checks compare differences from these readings, so look-ups made earlier do not matter.
    const std::uint64_t paths = nav.pathQueries();
    const std::uint64_t points = nav.pointQueries();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(0, 0.5f, -5), Vector3(0, 0.5f, 5), path));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 0.5f, -5), hit, 1.0f, NavMesh::AllAreas));
    EXPECT_EQ(nav.pathQueries() - paths, 1u);
    // One look-up is the direct SamplePosition; the other two come from CalculatePath, which has
    // two ends to place on the mesh.
    EXPECT_EQ(nav.pointQueries() - points, 3u);
}

TEST_F(NavMeshWorldTest, UnreachableGoalGivesAPartialPathToTheNearestPoint) {
    NavGeometry g;
    g.AddFloor(-5, 5, -5, 5, 0);
    g.AddFloor(10, 20, -5, 5, 0);  // an island across a 5 m gap
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));

    NavMeshPath path;
    // A partial path still returns true, so callers must read the status to learn whether the goal
    // was reached.
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(0, 0, 0), Vector3(15, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // The first floor ends at x = 5 and the mesh half a metre before it, which is the closest the
    // path can get to the island.
    EXPECT_NEAR(path.corners.back().x, 4.5f, 0.3f);
}

TEST_F(NavMeshWorldTest, RaycastStopsAtTheWallAndPassesBesideIt) {
    const NavGeometry floor = FloorWithWall();
    ASSERT_TRUE(nav.Build(floor.vertices, floor.indices, NavBuildSettings{}));

    NavMeshHit hit;
    // Raycast returns true when something blocks the line. The wall's face at z = -0.25 less the
    // 0.5 m radius stops it at -0.75, 4.25 m from the start, with the normal pointing back towards
    // the start.
    EXPECT_TRUE(NavMesh::Raycast(Vector3(0, 0.5f, -5), Vector3(0, 0.5f, 5), hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.z, -0.75f, 0.3f);
    EXPECT_NEAR(hit.distance, 4.25f, 0.3f);
    EXPECT_LT(hit.normal.z, -0.9f);

    // At x = -8 the line passes clear of the wall, which ends at -6. An unblocked ray returns
    // false and reports its own end point as the position.
    EXPECT_FALSE(NavMesh::Raycast(Vector3(-8, 0.5f, -5), Vector3(-8, 0.5f, 5), hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.z, 5.0f, 1e-3f);
}

TEST_F(NavMeshWorldTest, FloorLargerThanATileIsTiledAndPathsCrossTiles) {
    NavGeometry g;
    g.AddFloor(-30, 30, -30, 30, 0);
    // A long wall that leaves a gap only at its east end: the path runs through many tiles round it.
    g.AddBox(Vector3(-3, 1, 0), Vector3(54, 2, 0.5f));
    NavBuildSettings settings;
    settings.cellSize = 0.3f;
    // 60 m / 9.6 m is 6.25, rounded up to 7 tiles per side.
    settings.tileSize = 32;  // 9.6 m tiles: 7 x 7 over the floor
    const NavBuildResult result = nav.Build(g.vertices, g.indices, settings);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.tileCount, 49);
    EXPECT_EQ(nav.tileCount(), 49);
    EXPECT_GT(result.polygonCount, 49);

    NavMeshPath path;
    // Start and goal are only 40 m apart in a straight line, so a length above 100 m shows the
    // path really went round the far end.
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-25, 0, -20), Vector3(-25, 0, 20), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.corners.back().x, -25.0f, 0.1f);
    EXPECT_NEAR(path.corners.back().z, 20.0f, 0.1f);
    // Round the wall's end at x = 24: two legs of about sqrt(49.5^2 + 20^2).
    EXPECT_GT(path.Length(), 100.0f);

    // Straight across the open half, over tile seams, the path is the straight line.
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-28, 0, -28), Vector3(28, 0, -2), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A path that bent at each tile seam would be longer than the straight 61.7 m.
    EXPECT_NEAR(path.Length(), Vec3::Distance(Vector3(-28, 0, -28), Vector3(28, 0, -2)), 0.5f);
}

TEST_F(NavMeshWorldTest, ThreadCountDoesNotChangeTheMesh) {
    NavGeometry g;
    g.AddFloor(-30, 30, -30, 30, 0);
    for (int i = -2; i <= 2; ++i) {
        g.AddBox(Vector3(static_cast<float>(i) * 11.0f, 1, static_cast<float>(i) * 7.0f), Vector3(4, 2, 9));
    }
    NavBuildSettings settings;
    settings.tileSize = 32;
    // Rebuilds with the given thread count and returns a fingerprint of the mesh: the tile and
    // polygon counts packed into the first vector, then the corners of five paths with different
    // ends.
    const auto corners = [&](int threads) {
        settings.buildThreads = threads;
        const NavBuildResult result = nav.Build(g.vertices, g.indices, settings);
        EXPECT_TRUE(result) << result.error;
        std::vector<Vector3> all{
            Vector3(static_cast<float>(result.tileCount), static_cast<float>(result.polygonCount), 0)};
        NavMeshPath path;
        for (int k = 0; k < 5; ++k) {
            const float f = static_cast<float>(k);
            EXPECT_TRUE(NavMesh::CalculatePath(Vector3(-28 + f, 0, -27), Vector3(28, 0, 26 - 3 * f), path));
            all.insert(all.end(), path.corners.begin(), path.corners.end());
        }
        return all;
    };
    const std::vector<Vector3> single = corners(1);
    // Five straight paths would give 1 + 5 * 2 = 11 entries, so more than 15 shows that the boxes
    // do bend some of them and the comparison has something to compare.
    EXPECT_GT(single.size(), 15u);
    EXPECT_EQ(corners(4), single);
    // A thread count of 0 is accepted as well and must give the same mesh.
    EXPECT_EQ(corners(0), single);
}

TEST_F(NavMeshWorldTest, EachAppHasItsOwnMesh) {
    NavGeometry near;
    near.AddFloor(-5, 5, -5, 5, 0);
    ASSERT_TRUE(nav.Build(near.vertices, near.indices, NavBuildSettings{}));

    sky::App other(MakeOptions());
    {
        // Until this block ends, the static NavMesh calls answer for the other App, whose floor
        // lies around x = 100.
        sky::App::Scope otherScope(other);
        NavGeometry far;
        far.AddFloor(95, 105, -5, 5, 0);
        ASSERT_TRUE(other.Service<NavMeshWorld>().Build(far.vertices, far.indices, NavBuildSettings{}));
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 2.0f, NavMesh::AllAreas));
        EXPECT_TRUE(NavMesh::SamplePosition(Vector3(100, 0, 0), hit, 2.0f, NavMesh::AllAreas));
    }
    // The first App is current again, and its answers are the reverse of those above.
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 2.0f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(100, 0, 0), hit, 2.0f, NavMesh::AllAreas));
}

TEST_F(NavMeshWorldTest, AppsBuildingTheSameMapShareOneMeshForAsLongAsOneHoldsIt) {
    NavMeshCache& cache = NavMeshCache::Process();
    // The cache is shared by the whole process, so counts are compared with this starting value
    // instead of with zero.
    const int before = cache.liveCount();
    const NavGeometry floor = FloorWithWall();
    const NavBuildResult first = nav.Build(floor.vertices, floor.indices, NavBuildSettings{});
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.liveCount(), before + 1);

    sky::App other(MakeOptions());
    // Switches to the other App only for the one query, so it can be called between steps that use
    // the first App.
    const auto pathOnOther = [&] {
        const sky::App::Scope otherScope(other);
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(Vector3(0, 0.5f, -5), Vector3(0, 0.5f, 5), path));
        return path.corners;
    };
    NavBuildResult second;
    {
        const sky::App::Scope otherScope(other);
        second = other.Service<NavMeshWorld>().Build(floor.vertices, floor.indices, NavBuildSettings{});
    }
    ASSERT_TRUE(second);
    // The second build adds no mesh because both Apps now hold the same one.
    EXPECT_EQ(cache.liveCount(), before + 1);
    EXPECT_EQ(second.tileCount, first.tileCount);
    EXPECT_EQ(second.polygonCount, first.polygonCount);
    NavMeshPath here;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(0, 0.5f, -5), Vector3(0, 0.5f, 5), here));
    EXPECT_EQ(pathOnOther(), here.corners);

    // Other settings or one vertex moved make another mesh.
    NavBuildSettings wide;
    wide.agentRadius = 1.0f;
    NavGeometry moved = floor;
    moved.vertices.back().x += 0.5f;
    {
        const sky::App::Scope otherScope(other);
        ASSERT_TRUE(other.Service<NavMeshWorld>().Build(floor.vertices, floor.indices, wide));
        // The first App still holds the shared mesh, so the wide one comes on top of it.
        EXPECT_EQ(cache.liveCount(), before + 2);
        ASSERT_TRUE(other.Service<NavMeshWorld>().Build(moved.vertices, moved.indices, NavBuildSettings{}));
        // Still two: the moved mesh replaces the wide one, which nobody holds any more.
        EXPECT_EQ(cache.liveCount(), before + 2);
        ASSERT_TRUE(other.Service<NavMeshWorld>().Build(floor.vertices, floor.indices, NavBuildSettings{}));
        // Back to the original input, the other App rejoins the mesh the first App kept alive.
        EXPECT_EQ(cache.liveCount(), before + 1);
    }
    // The first App dropping its mesh leaves the other's working; the last holder frees it.
    nav.Clear();
    EXPECT_EQ(pathOnOther(), here.corners);
    EXPECT_EQ(cache.liveCount(), before + 1);
    {
        const sky::App::Scope otherScope(other);
        other.Service<NavMeshWorld>().Clear();
    }
    EXPECT_EQ(cache.liveCount(), before);
}

TEST_F(NavMeshWorldTest, BuildFromSceneUsesTheGeometrySource) {
    // Emptied so that the message found below must come from this call.
    app.log().ClearRecord();
    EXPECT_FALSE(nav.BuildFromScene());
    EXPECT_TRUE(app.log().Contains("no geometry source"));

    int calls = 0;
    // The source fills both vectors on request. It holds calls by reference, so it must not run
    // after this test's locals are gone.
    nav.SetGeometrySource([&calls](std::vector<Vector3>& vertices, std::vector<int>& indices) {
        ++calls;
        NavGeometry g = FloorWithWall();
        vertices = std::move(g.vertices);
        indices = std::move(g.indices);
    });
    NavBuildSettings settings;
    settings.agentRadius = 1.0f;
    // BuildFromScene takes no arguments, so its settings have to be stored beforehand.
    nav.SetBuildSettings(settings);
    const NavBuildResult result = nav.BuildFromScene();
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(nav.meshSettings().agentRadius, 1.0f);
    // The wider agent keeps a metre from the floor's edge.
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(12, 0.5f, 2), hit, 4.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 9.0f, 0.3f);

    // A source that delivers nothing makes the build fail, and the mesh from the earlier build
    // stays in place.
    nav.SetGeometrySource([](std::vector<Vector3>&, std::vector<int>&) {});
    app.log().ClearRecord();
    EXPECT_FALSE(nav.BuildFromScene());
    EXPECT_TRUE(app.log().Contains("no triangles"));
    EXPECT_TRUE(nav.isBuilt());
}

}  // namespace
