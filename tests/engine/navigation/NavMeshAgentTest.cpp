/*
 * Walks agents over meshes built from small triangle soups and checks path, speed and arrival from
 * their positions frame by frame. The usual order is to build the mesh in the app's navigation
 * service, make an agent on it, set a destination and step frames until hasPath turns false, which
 * is the sign of arrival. Loops carry a frame budget, so an agent that gets stuck fails a check
 * instead of hanging the test. Other tests change this order to see how agents cope with a
 * missing, replaced or distant mesh.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/navigation/NavGeometry.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/navigation/NavMeshWorld.h"

using namespace sky;

namespace {

class NavMeshAgentTest : public EngineTest {
protected:
    NavMeshAgent& MakeAgent(const Vector3& position) {
        GameObject& object = GameObject::Create("Walker");
        // Placed before the component is added, so the agent already finds its object at the
        // starting point.
        object.transform().SetPosition(position);
        return object.AddComponent<NavMeshAgent>();
    }

    // Steps frames until the agent has no path (or the frame budget runs out), noting where it was.
    std::vector<Vector3> WalkUntilArrived(NavMeshAgent& agent, int maxFrames) {
        std::vector<Vector3> trail{agent.transform().position()};
        // The loop also ends when the budget runs out, so a caller that needs an arrival must
        // check hasPath afterwards.
        for (int i = 0; i < maxFrames && agent.hasPath(); ++i) {
            Frames(1);
            trail.push_back(agent.transform().position());
        }
        return trail;
    }

    NavMeshWorld& nav = app.Service<NavMeshWorld>();
};

// A 20 x 20 floor at height 0.5 with a 12 m wall (x in [-6, 6], z in [-0.25, 0.25]) across its middle.
NavGeometry FloorWithWall() {
    NavGeometry g;
    g.AddFloor(-10, 10, -10, 10, 0.5f);
    // Centred at 1.5 and 2 high, the wall stands on the floor and reaches from 0.5 to 2.5.
    g.AddBox(Vector3(0, 1.5f, 0), Vector3(12, 2, 0.5f));
    return g;
}

// Horizontal distance from p to the wall's footprint; the agent keeps about its radius (0.5) from it.
float WallClearance(const Vector3& p) {
    // Each term is the distance outside the wall along one axis, zero within its span. At x = 7, z
    // = 1.25 both are 1, giving about 1.41 from the corner; over the footprint the result is 0.
    return std::hypot(std::max(std::abs(p.x) - 6.0f, 0.0f), std::max(std::abs(p.z) - 0.25f, 0.0f));
}

// Adds the straight steps between recorded points, so a trail of one point has length 0.
float TrailLength(const std::vector<Vector3>& trail) {
    float length = 0.0f;
    for (size_t i = 1; i < trail.size(); ++i) {
        length += Vec3::Distance(trail[i - 1], trail[i]);
    }
    return length;
}

TEST_F(NavMeshAgentTest, ReachesAGoalBehindAWallByWalkingRoundIt) {
    const NavGeometry g = FloorWithWall();
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    // Starts above the floor: the agent stands on the mesh.
    NavMeshAgent& agent = MakeAgent(Vector3(0, 1.5f, -5));
    const Vector3 start(0, 0.5f, -5);
    const Vector3 goal(0, 0.5f, 5);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    const float planned = agent.remainingDistance();
    // The straight line is 10 long and runs through the wall. Round the wall's end it is at least
    // 2 * hypot(6, 4.75) + 0.5, about 15.8, so a plan above 14 must be a detour.
    EXPECT_GT(planned, Vec3::Distance(start, goal) + 4.0f);
    // No frame has run yet, so the agent was already brought down from 1.5 to the mesh.
    EXPECT_NEAR(agent.transform().position().y, 0.5f, 0.25f);

    std::vector<Vector3> trail{agent.transform().position()};
    float lastRemaining = planned;
    bool facedItsWay = false;
    for (int frame = 0; frame < 500 && agent.hasPath(); ++frame) {
        Frames(1);
        trail.push_back(agent.transform().position());
        // Progress along the path must not run backwards; the small allowance is for rounding.
        EXPECT_LE(agent.remainingDistance(), lastRemaining + 1e-4f);
        lastRemaining = agent.remainingDistance();
        const Vector3 flat(agent.velocity().x, 0, agent.velocity().z);
        // The first frames are left out to give the agent time to turn, and slow ones because a
        // tiny velocity has no clear direction. A dot product above 0.95 means facing within about
        // 18 degrees of the movement.
        if (frame > 50 && Vec3::Magnitude(flat) > 1.0f &&
            Vec3::Dot(agent.transform().forward(), Vec3::Normalized(flat)) > 0.95f) {
            facedItsWay = true;
        }
    }
    ASSERT_FALSE(agent.hasPath()) << "did not arrive";
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_LT(Vec3::Distance(agent.transform().position(), goal), 0.3f);
    EXPECT_TRUE(facedItsWay);

    // It walked the path, longer than the straight line, and never went through the wall's cells.
    EXPECT_GT(TrailLength(trail), Vec3::Distance(start, goal) + 4.0f);
    // The walked length has to match the plan made at the start, so the agent neither cuts through
    // nor wanders.
    EXPECT_NEAR(TrailLength(trail), planned, 0.5f);
    for (size_t i = 0; i < trail.size(); ++i) {
        const Vector3& p = trail[i];
        EXPECT_NEAR(p.y, 0.5f, 0.25f) << "frame " << i;
        EXPECT_GT(WallClearance(p), 0.2f) << "at (" << p.x << ", " << p.z << ") on frame " << i;
        // A change of sign in z means the agent passed the wall's middle line in this step. That
        // is allowed only beyond the wall's ends, and it would also catch a leap across the wall
        // between two frames.
        if (i > 0 && (trail[i - 1].z < 0) != (p.z < 0)) {
            EXPECT_GT(std::abs(p.x), 6.0f) << "crossed the wall line at frame " << i;
        }
    }

    Frames(1);
    EXPECT_EQ(agent.velocity(), Vec3::zero);
}

TEST_F(NavMeshAgentTest, FollowsTheGroundUpARamp) {
    NavGeometry g;
    g.AddFloor(-10, 10, -10, 10, 0);
    g.AddBox(Vector3(7, 1, 0), Vector3(6, 2, 6));  // a platform 2 m high over x in [4, 10]
    // Rising from x = -2 to x = 4 onto it, about 18 degrees.
    g.AddQuad(Vector3(1, 1, 0), Vector3(3, 1, 0), Vector3(0, 0, 2.5f));
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(-6, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vector3(8, 2, 0)));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);

    const std::vector<Vector3> trail = WalkUntilArrived(agent, 600);
    ASSERT_FALSE(agent.hasPath());
    EXPECT_NEAR(agent.transform().position().y, 2.0f, 0.25f);
    int onRamp = 0;
    for (const Vector3& p : trail) {
        // Leaves out a metre at either end, where the ramp meets the floor and the platform.
        if (p.x > -1.0f && p.x < 3.0f) {
            ++onRamp;
            // The ramp climbs 2 over a run of 6 that starts at x = -2, so at x = 1 the height
            // should be 1.
            EXPECT_NEAR(p.y, (p.x + 2.0f) / 3.0f, 0.3f) << "at x = " << p.x;
        }
    }
    // Proves that the height check above really ran, and that the agent came up by the ramp.
    EXPECT_GT(onRamp, 10);
}

TEST_F(NavMeshAgentTest, WalksAcrossManyTiles) {
    NavGeometry g;
    g.AddFloor(-30, 30, -30, 30, 0);
    NavBuildSettings settings;
    settings.cellSize = 0.3f;
    settings.tileSize = 32;
    // A tile is 32 cells of 0.3, or 9.6 wide. 60 / 9.6 = 6.25 needs 7 tiles a side, hence 49.
    ASSERT_EQ(nav.Build(g.vertices, g.indices, settings).tileCount, 49);
    NavMeshAgent& agent = MakeAgent(Vector3(-27, 0, -27));
    // The diagonal is about 76 long and 400 frames last 8 seconds, so the agent needs a higher
    // speed to arrive in time.
    agent.SetSpeed(20.0f);
    agent.SetAcceleration(40.0f);
    ASSERT_TRUE(agent.SetDestination(Vector3(27, 0, 27)));
    const std::vector<Vector3> trail = WalkUntilArrived(agent, 400);
    ASSERT_FALSE(agent.hasPath());
    const Vector3 end = agent.transform().position();
    EXPECT_NEAR(end.x, 27.0f, 0.05f);
    EXPECT_NEAR(end.z, 27.0f, 0.05f);
    EXPECT_NEAR(end.y, 0.0f, 0.25f);
    // Straight over the tile seams, with no detour at any of them.
    EXPECT_NEAR(TrailLength(trail), Vec3::Distance(Vector3(-27, 0, -27), Vector3(27, 0, 27)), 0.2f);
}

TEST_F(NavMeshAgentTest, SpeedAccelerationAndStoppingDistance) {
    NavGeometry g;
    g.AddFloor(-20, 20, -5, 5, 0);
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(-15, 0, 0));
    agent.SetSpeed(5.0f);
    agent.SetAcceleration(10.0f);
    agent.SetStoppingDistance(2.0f);
    ASSERT_TRUE(agent.SetDestination(Vector3(15, 0, 0)));

    Frames(1);
    // One frame of acceleration from rest.
    EXPECT_NEAR(Vec3::Magnitude(agent.velocity()), 10.0f * 0.02f, 1e-3f);
    // Top speed takes 0.5 s, or 25 frames. After 101 frames the agent has gone about 9 of its 28
    // metres, so it is cruising and not yet braking.
    Frames(100);
    EXPECT_NEAR(Vec3::Magnitude(agent.velocity()), 5.0f, 1e-3f);
    EXPECT_GT(agent.velocity().x, 0.0f);

    WalkUntilArrived(agent, 500);
    EXPECT_FALSE(agent.hasPath());
    // Stops the stopping distance short of the goal: 15 - 2 = 13.
    EXPECT_NEAR(agent.transform().position().x, 13.0f, 0.05f);
}

TEST_F(NavMeshAgentTest, ChasesATargetThatMoves) {
    const NavGeometry g = FloorWithWall();
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(0, 0.5f, -8));
    agent.SetStoppingDistance(1.0f);
    // The target walks along the far side of the wall; the agent is given its position every frame.
    Vector3 target(-8, 0.5f, 4);
    // Starts far above the agent's speed so that the first sample replaces it.
    float slowest = 100.0f;
    for (int frame = 0; frame < 400; ++frame) {
        // 0.02 a frame is 1 m/s, which brings the target from x = -8 to about 0 over the 400
        // frames.
        target.x = std::min(target.x + 0.02f, 8.0f);
        ASSERT_TRUE(agent.SetDestination(target));
        Frames(1);
        // Samples neither the start, when the agent is still speeding up, nor the last 3 metres,
        // where it may rightly slow down.
        if (frame > 30 && Vec3::Distance(agent.transform().position(), target) > 3.0f) {
            slowest = std::min(slowest, Vec3::Magnitude(agent.velocity()));
        }
        EXPECT_GT(WallClearance(agent.transform().position()), 0.2f) << "frame " << frame;
    }
    // Re-planning every frame does not stall it: it kept its speed while far and caught up.
    EXPECT_GT(slowest, 3.0f);
    // The stopping distance of 1 plus a margin, as the target keeps moving while the agent
    // follows.
    EXPECT_LT(Vec3::Distance(agent.transform().position(), target), 1.3f);
}

TEST_F(NavMeshAgentTest, StoppedAgentKeepsItsPathAndResumes) {
    NavGeometry g;
    g.AddFloor(-10, 10, -10, 10, 0);
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(-5, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vector3(5, 0, 0)));
    // Gets the agent moving first, so that the stop is made from speed.
    Frames(10);
    agent.SetIsStopped(true);
    // Read before another frame runs, so the exact comparison below also rules out any coasting to
    // a halt.
    const Vector3 held = agent.transform().position();
    Frames(20);
    EXPECT_EQ(agent.transform().position(), held);
    EXPECT_EQ(agent.velocity(), Vec3::zero);
    EXPECT_TRUE(agent.hasPath());

    agent.SetIsStopped(false);
    // No new destination is given: the agent carries on with the path it kept.
    WalkUntilArrived(agent, 500);
    EXPECT_NEAR(agent.transform().position().x, 5.0f, 0.05f);

    ASSERT_TRUE(agent.SetDestination(Vector3(-5, 0, 0)));
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    // The path was dropped before a frame could start the new walk, so the agent must not move
    // from here at all.
    const Vector3 stays = agent.transform().position();
    Frames(10);
    EXPECT_EQ(agent.transform().position(), stays);
}

TEST_F(NavMeshAgentTest, OffTheMeshItDoesNothingUntilAMeshIsBuilt) {
    NavMeshAgent& agent = MakeAgent(Vector3(2, 3, 2));
    EXPECT_FALSE(agent.isOnNavMesh());
    // With no mesh the request is refused, and the object stays where it is, even in mid-air.
    EXPECT_FALSE(agent.SetDestination(Vector3(5, 0, 5)));
    EXPECT_FALSE(agent.hasPath());
    Frames(5);
    EXPECT_EQ(agent.transform().position(), Vector3(2, 3, 2));

    NavGeometry g;
    // The floor lies one metre below the agent, near enough for it to find the mesh by itself on
    // the next frame.
    g.AddFloor(-10, 10, -10, 10, 2);
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    Frames(1);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 2.0f, 0.25f);

    // Carried far from the mesh by something else, it is off it again.
    agent.transform().SetPosition(Vector3(50, 2, 50));
    Frames(1);
    EXPECT_FALSE(agent.isOnNavMesh());
    // The agent gives up the mesh and leaves the object in place; it does not pull it back to the
    // floor.
    EXPECT_EQ(agent.transform().position(), Vector3(50, 2, 50));
}

TEST_F(NavMeshAgentTest, RebuildingTheMeshReplansTheWalk) {
    NavGeometry open;
    open.AddFloor(-10, 10, -10, 10, 0);
    ASSERT_TRUE(nav.Build(open.vertices, open.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(0, 0, -5));
    ASSERT_TRUE(agent.SetDestination(Vector3(0, 0, 5)));
    EXPECT_NEAR(agent.remainingDistance(), 10.0f, 0.1f);
    // Puts the agent under way, so the new mesh arrives in the middle of a walk.
    Frames(5);

    // A wall appears across the way: the agent plans round it on the next frame.
    NavGeometry walled = open;
    // Has the same footprint as the wall in FloorWithWall, which is what WallClearance measures
    // against; the height differs, but only x and z are used there.
    walled.AddBox(Vector3(0, 1, 0), Vector3(12, 2, 0.5f));
    ASSERT_TRUE(nav.Build(walled.vertices, walled.indices, NavBuildSettings{}));
    Frames(1);
    EXPECT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.hasPath());
    // The destination was not set again, so the agent kept it itself. The rest of the way grows
    // from under 10 to over 14 because it now leads round the wall.
    EXPECT_GT(agent.remainingDistance(), 14.0f);
    const std::vector<Vector3> trail = WalkUntilArrived(agent, 600);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(Vec3::Distance(agent.transform().position(), Vector3(0, 0, 5)), 0.3f);
    for (const Vector3& p : trail) {
        EXPECT_GT(WallClearance(p), 0.2f) << "at (" << p.x << ", " << p.z << ")";
    }
}

TEST_F(NavMeshAgentTest, WarpMovesOntoTheMeshAndDropsThePath) {
    NavGeometry g;
    g.AddFloor(-10, 10, -10, 10, 1);
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(0, 1, 0));
    // Holds the object this far above the mesh, so on a floor at height 1 it stands at about 2.
    agent.SetBaseOffset(1.0f);
    ASSERT_TRUE(agent.SetDestination(Vector3(8, 1, 8)));

    // The point is half a metre above the floor; the agent is put on the mesh below it, and the
    // walk set above is dropped.
    ASSERT_TRUE(agent.Warp(Vector3(-5, 1.5f, 3)));
    EXPECT_FALSE(agent.hasPath());
    const Vector3 p = agent.transform().position();
    EXPECT_NEAR(p.x, -5.0f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 0.25f);  // mesh height plus the base offset
    EXPECT_FALSE(agent.Warp(Vector3(100, 0, 100)));

    // An inactive agent counts as off the mesh and refuses destinations, even with a valid mesh
    // beneath it.
    agent.gameObject().SetActive(false);
    EXPECT_FALSE(agent.SetDestination(Vector3(5, 1, 5)));
    EXPECT_FALSE(agent.isOnNavMesh());
}

TEST_F(NavMeshAgentTest, UnreachableDestinationEndsAtTheNearestPoint) {
    NavGeometry g;
    g.AddFloor(-5, 5, -5, 5, 0);
    // Leaves a gap from x = 5 to x = 10 that no path can cross.
    g.AddFloor(10, 20, -5, 5, 0);
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(0, 0, 0));
    agent.SetSpeed(10.0f);
    // Succeeds even though the goal cannot be reached; only the path status tells a partial path
    // from a complete one.
    ASSERT_TRUE(agent.SetDestination(Vector3(15, 0, 0)));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
    WalkUntilArrived(agent, 300);
    EXPECT_FALSE(agent.hasPath());
    // The mesh ends about the agent's radius inside the floor's edge: 5 - 0.5 = 4.5.
    EXPECT_NEAR(agent.transform().position().x, 4.5f, 0.3f);
}

TEST_F(NavMeshAgentTest, ScenesBuildTheirMeshWhenTheyLoad) {
    // The source stands in for the scene's static colliders.
    NavGeometry sceneGeometry;
    // Reads sceneGeometry at the time of each build, so a scene's setup below can change it while
    // loading.
    nav.SetGeometrySource([&sceneGeometry](std::vector<Vector3>& vertices, std::vector<int>& indices) {
        vertices = sceneGeometry.vertices;
        indices = sceneGeometry.indices;
    });
    nav.SetBuildOnSceneLoad(true);
    NavMeshAgent* walker = nullptr;
    app.scenes().Register("Menu", 0, [] { GameObject::Create("Title"); });
    app.scenes().Register("Arena", 1, [&] {
        // Filled in by the scene's own setup, which therefore has to run before the mesh is built.
        sceneGeometry = FloorWithWall();
        walker = &MakeAgent(Vector3(0, 0.5f, -5));
    });
    // One index too many, so the count no longer divides by three and the build is refused.
    app.scenes().Register("Broken", 2, [&] { sceneGeometry.indices.push_back(0); });

    ASSERT_TRUE(app.scenes().LoadSceneNow("Arena"));
    EXPECT_TRUE(nav.isBuilt());
    ASSERT_NE(walker, nullptr);
    Frames(1);
    EXPECT_TRUE(walker->isOnNavMesh());
    EXPECT_TRUE(walker->SetDestination(Vector3(0, 0.5f, 5)));

    // A scene with no geometry has no mesh, and that is no error.
    sceneGeometry = NavGeometry{};
    // Cleared so that the check below sees only lines logged while "Menu" loads.
    app.log().ClearRecord();
    ASSERT_TRUE(app.scenes().LoadSceneNow("Menu"));
    EXPECT_FALSE(nav.isBuilt());
    for (const LogLine& line : app.log().Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }

    // A failed build leaves no mesh of the previous scene behind.
    ASSERT_TRUE(app.scenes().LoadSceneNow("Arena"));
    EXPECT_TRUE(nav.isBuilt());
    ASSERT_TRUE(app.scenes().LoadSceneNow("Broken"));
    EXPECT_FALSE(nav.isBuilt());
    EXPECT_TRUE(app.log().Contains("whole triangles"));

    nav.SetBuildOnSceneLoad(false);
    // Loading "Arena" puts whole geometry back, so the missing mesh is due to the switch and not
    // to the extra index.
    ASSERT_TRUE(app.scenes().LoadSceneNow("Arena"));
    EXPECT_FALSE(nav.isBuilt());
}

TEST_F(NavMeshAgentTest, StateDumpShowsTheWalk) {
    NavGeometry g;
    g.AddFloor(-10, 10, -10, 10, 0);
    ASSERT_TRUE(nav.Build(g.vertices, g.indices, NavBuildSettings{}));
    NavMeshAgent& agent = MakeAgent(Vector3(0, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vector3(4, 0, 0)));
    // A few frames give the agent a velocity to report, while most of the 4 metres still lie
    // ahead.
    Frames(3);
    nlohmann::json state;
    agent.WriteState(state);
    EXPECT_EQ(agent.TypeName(), "NavMeshAgent");
    EXPECT_EQ(state["hasPath"], true);
    EXPECT_EQ(state["pathStatus"], "PathComplete");
    EXPECT_EQ(state["isOnNavMesh"], true);
    EXPECT_NEAR(state["destination"][0].get<float>(), 4.0f, 1e-6f);
    // Compared with the live agent, since the distance left depends on how far it got in those
    // frames.
    EXPECT_NEAR(state["remainingDistance"].get<float>(), agent.remainingDistance(), 1e-6f);
    EXPECT_GT(state["velocity"][0].get<float>(), 0.0f);
}

}  // namespace
