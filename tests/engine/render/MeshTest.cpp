// The engine's mesh data, its per-App library, and the culling every camera's drawing goes through.

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Frustum.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshLibrary.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderCulling.h"

namespace {

using sky::Vector3;

// The vertices go in before the triangles, because SetTriangles refuses an index that has no
// vertex yet. The corners are uneven on purpose of the checks below: the bounds run from (0, 0, 0)
// to (4, 1, 2), so a swapped axis would show. The check here is EXPECT and not ASSERT, since an
// ASSERT macro cannot be used in a function that returns a value.
std::shared_ptr<sky::Mesh> Triangle(const std::string& name) {
    auto mesh = sky::Mesh::Create(name);
    mesh->SetVertices({{0, 0, 0}, {0, 0, 2}, {4, 1, 0}});
    EXPECT_TRUE(mesh->SetTriangles({0, 1, 2}));
    return mesh;
}

class MeshTest : public EngineTest {
protected:
    // The far plane is fixed at 500, and the tests lean on it: a cube 300 away is still inside, a
    // point 600 away is not. With zero angles the camera looks along +z.
    sky::Camera& MakeCamera(const Vector3& position, const Vector3& euler) {
        sky::GameObject& object = sky::GameObject::Create("Camera");
        object.transform().SetPosition(position);
        object.transform().SetRotation(sky::Quat::Euler(euler));
        sky::Camera& camera = object.AddComponent<sky::Camera>();
        camera.SetFarClipPlane(500.0f);
        return camera;
    }
    // A cull distance of 0 means no limit, so such a cube is dropped only by the frustum.
    sky::MeshRenderer& Cube(const Vector3& position, const float cullDistance = 0.0f) {
        sky::GameObject& object = sky::GameObject::Create("Cube");
        object.transform().SetPosition(position);
        sky::MeshRenderer& renderer = object.AddComponent<sky::MeshRenderer>(sky::PrimitiveType::Cube);
        renderer.SetCullDistance(cullDistance);
        return renderer;
    }
};

TEST_F(MeshTest, BoundsFollowTheVerticesAndEveryEditChangesTheRevision) {
    auto mesh = Triangle("tri");
    EXPECT_EQ(mesh->bounds().min(), Vector3(0, 0, 0));
    EXPECT_EQ(mesh->bounds().max(), Vector3(4, 1, 2));
    // Read after Triangle has made its own edits, so only SetColors can account for the rise that
    // follows.
    const auto before = mesh->revision();
    // One colour is given for three vertices. Vertex 0 reads it back, while vertex 2 has none and
    // falls back to a default with full green.
    mesh->SetColors({sky::Color::Red()});
    EXPECT_GT(mesh->revision(), before);
    // Missing per-vertex values read as their defaults.
    EXPECT_EQ(mesh->ColorAt(0).r, 1.0f);
    EXPECT_EQ(mesh->ColorAt(2).g, 1.0f);
    EXPECT_EQ(mesh->NormalAt(1), Vector3(0, 1, 0));
}

TEST_F(MeshTest, TrianglesPastTheVerticesOrNotInThreesAreRefused) {
    auto mesh = Triangle("tri");
    // Three vertices allow indices 0 to 2, so 3 is one past the end; the next call has two
    // indices, which make no whole triangle. Both refusals leave the earlier three indices in
    // place.
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1}));
    EXPECT_EQ(mesh->indices().size(), 3u);
}

TEST_F(MeshTest, NormalsOfAClockwiseTriangleFaceItsFront) {
    auto mesh = sky::Mesh::Create("floor");
    // Clockwise seen from above.
    mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2}));
    // The edges from vertex 0 are (0, 0, 1) and (1, 0, 0), and their cross product in that order
    // is (0, 1, 0). Reversing the winding would turn the normal down.
    mesh->RecalculateNormals();
    EXPECT_NEAR(mesh->NormalAt(0).y, 1.0f, 1e-6f);
}

TEST_F(MeshTest, TheLibraryHoldsMeshesByNameForMeshRenderers) {
    sky::MeshLibrary& library = sky::MeshLibrary::Current();
    library.Register(Triangle("Props/Tri"));
    sky::GameObject& object = sky::GameObject::Create("Prop");
    object.transform().SetPosition({10, 0, 0});
    object.transform().SetLocalScale({2, 2, 2});
    sky::MeshRenderer& renderer = object.AddComponent<sky::MeshRenderer>();
    renderer.SetMesh("Props/Tri");
    ASSERT_NE(renderer.sharedMesh(), nullptr);
    // World bounds are the mesh bounds scaled and then moved: the corner (4, 1, 2) doubles to (8,
    // 2, 4) and shifts by 10 along x to (18, 2, 4).
    EXPECT_EQ(renderer.bounds().min(), Vector3(10, 0, 0));
    EXPECT_EQ(renderer.bounds().max(), Vector3(18, 2, 4));
    // Registering the name again replaces the mesh; removing it leaves the renderer a unit cube.
    library.Register(sky::Mesh::Create("Props/Tri"));
    // SetMesh is not called again, yet the renderer sees the new, empty mesh: it follows the name
    // in the library and is not tied to the mesh it first found.
    EXPECT_TRUE(renderer.sharedMesh()->vertices().empty());
    EXPECT_TRUE(library.Remove("Props/Tri"));
    EXPECT_EQ(renderer.sharedMesh(), nullptr);
    // The unit cube still takes the object's scale of 2, hence a size of 2 on each axis.
    EXPECT_EQ(renderer.bounds().size(), Vector3(2, 2, 2));
}

TEST_F(MeshTest, EachAppHasItsOwnLibrary) {
    sky::MeshLibrary::Current().Register(Triangle("Mine"));
    sky::App other(MakeOptions());
    // While this scope lives, Current() resolves to the other App. It is declared after that App,
    // so it ends before the App is destroyed.
    const sky::App::Scope otherScope(other);
    EXPECT_FALSE(sky::MeshLibrary::Current().Contains("Mine"));
}

TEST_F(MeshTest, NothingBehindTheCameraIsDrawn) {
    const sky::Camera& camera = MakeCamera({0, 1, 0}, {0, 0, 0});
    int behind = 0;
    // Makes 41 pairs of cubes, x from -60 to 60 in steps of 3, one 20 ahead of the camera and one
    // 20 behind it: 82 in all.
    for (int i = -20; i <= 20; ++i) {
        Cube({static_cast<float>(i) * 3.0f, 1.0f, 20.0f});
        Cube({static_cast<float>(i) * 3.0f, 1.0f, -20.0f});
        ++behind;
    }
    sky::CullStats stats;
    const std::vector<sky::MeshRenderer*> drawn = sky::CullMeshRenderers(camera, stats);
    EXPECT_EQ(stats.considered, 82);
    // A cube falls under exactly one of the three counts, so together they add up to the number
    // considered.
    EXPECT_EQ(stats.visible + stats.outsideFrustum + stats.beyondDistance, stats.considered);
    // At least and not exactly 41, because cubes ahead but far to the side may be outside the
    // frustum too.
    EXPECT_GE(stats.outsideFrustum, behind);
    EXPECT_EQ(static_cast<int>(drawn.size()), stats.visible);
    EXPECT_GT(stats.visible, 0);
    for (const sky::MeshRenderer* renderer : drawn) {
        EXPECT_GT(renderer->transform().position().z, 0.0f) << "drawn behind the camera";
    }
}

TEST_F(MeshTest, ACullDistanceDropsSmallThingsFarAway) {
    const sky::Camera& camera = MakeCamera({0, 1, 0}, {0, 0, 0});
    // From the camera at z = 0 the cubes are 50, 150 and 300 away. The second is past its own
    // limit of 100; the third is farthest but has no limit and lies within the far plane.
    Cube({0, 1, 50}, 100.0f);
    Cube({0, 1, 150}, 100.0f);
    Cube({0, 1, 300}, 0.0f);
    sky::CullStats stats;
    const std::vector<sky::MeshRenderer*> drawn = sky::CullMeshRenderers(camera, stats);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->transform().position().z, 50.0f);
    EXPECT_EQ(drawn[1]->transform().position().z, 300.0f);
    EXPECT_EQ(stats.beyondDistance, 1);
}

TEST_F(MeshTest, TheFrustumKeepsBoxesThatCrossItsEdge) {
    const sky::Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The view matrix applies first and the projection second, so the planes come out in world
    // space and the points below can be given as world positions.
    const sky::Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    EXPECT_TRUE(frustum.Contains({0, 0, 10}));
    EXPECT_FALSE(frustum.Contains({0, 0, -10}));
    EXPECT_FALSE(frustum.Contains({0, 0, 600}));
    // A long box from behind the camera to in front of it is kept.
    EXPECT_TRUE(frustum.Intersects(sky::Bounds{{0, 0, 0}, {1, 1, 20}}));
    // The first vector is the box's centre: this one sits 30 behind the camera and is too short to
    // reach it. The next is ahead but far off to the side.
    EXPECT_FALSE(frustum.Intersects(sky::Bounds{{0, 0, -30}, {1, 1, 5}}));
    EXPECT_FALSE(frustum.Intersects(sky::Bounds{{200, 0, 10}, {1, 1, 1}}));
}

}  // namespace
