/*
 * Compares cameras with results worked out by hand: which one is main or current, where world
 * points land on the screen, and which renderers a camera sees. The expected pixels assume a
 * screen of 1280 by 720 at the start of a test, with y counted up from the bottom and z as the
 * distance in front of the camera. The static lookups depend on the cameras that exist and are
 * enabled at that moment, so the order of creating, disabling and destroying them matters within a
 * test. Conversions are also run backwards and against the camera's matrices, which would expose
 * an error in one direction only.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderQuery.h"
#include "platform/engine/render/Screen.h"

using sky::Camera;
using sky::GameObject;
using sky::Vector3;

namespace {

class CameraTest : public EngineTest {
protected:
    // The tag is set before the camera is added, so the component never exists on an untagged
    // object when mainTag is asked for.
    Camera& MakeCamera(const char* name, float depth, bool mainTag = false) {
        GameObject& object = GameObject::Create(name);
        if (mainTag) {
            object.SetTag("MainCamera");
        }
        Camera& camera = object.AddComponent<Camera>();
        camera.SetDepth(depth);
        return camera;
    }
};

// Keeps the order of the list, so comparing names also checks the sorting.
std::vector<std::string> Names(const std::vector<Camera*>& cameras) {
    std::vector<std::string> names;
    for (const Camera* c : cameras) {
        names.push_back(c->name());
    }
    return names;
}

}  // namespace

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndCurrentIsTheDeepest) {
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::current(), nullptr);

    Camera& untagged = MakeCamera("Overlay", 5.0f);
    Camera& first = MakeCamera("First", 0.0f, true);
    Camera& second = MakeCamera("Second", -1.0f, true);
    Camera& tied = MakeCamera("Tied", 5.0f);

    // First wins although Second comes before it in the depth order below, so main is not just the
    // first tagged entry of allCameras.
    EXPECT_EQ(Camera::main(), &first);
    EXPECT_EQ(Camera::current(), &tied) << "of equal depths the last created draws last";
    // Sorted by rising depth. Overlay and Tied share depth 5 and stay in the order of their
    // creation, which puts Tied last and makes it current.
    EXPECT_EQ(Names(Camera::allCameras()), (std::vector<std::string>{"Second", "First", "Overlay", "Tied"}));
    EXPECT_EQ(Camera::allCamerasCount(), 4);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // Deactivating the object must take a camera out of the lookups just as disabling the
    // component does above.
    tied.gameObject().SetActive(false);
    EXPECT_EQ(Camera::current(), &untagged);
    EXPECT_EQ(Names(Camera::allCameras()), (std::vector<std::string>{"Second", "Overlay"}));

    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";

    // The untagged reference is dead after this. With Second disabled and Tied inactive, First is
    // the only camera left to be found.
    sky::Object::DestroyImmediate(untagged.gameObject());
    first.SetEnabled(true);
    EXPECT_EQ(Camera::current(), &first);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, WorldToScreenPointCountsYFromTheBottomAndZInFront) {
    Camera& camera = MakeCamera("Eye", 0.0f, true);
    camera.SetFieldOfView(90.0f);  // at distance d the screen's half height is d
    camera.transform().SetPosition({0.0f, 2.0f, 0.0f});

    struct Case {
        const char* what;
        Vector3 world;
        Vector3 screen;
    };
    const float aspect = 1280.0f / 720.0f;
    // At distance 10 the half height is 10, so a point 5 above the eye lies halfway up the upper
    // half: 360 + 180 = 540. At distance 20 the half width is 20 * aspect, so -5 * aspect is a
    // quarter of the way to the left: 640 - 160 = 480. A point behind keeps its negative z.
    const std::vector<Case> cases = {
        {"straight ahead", {0, 2, 10}, {640, 360, 10}},
        {"above the centre", {0, 7, 10}, {640, 540, 10}},
        {"top edge", {0, 12, 10}, {640, 720, 10}},
        {"below the centre", {0, -3, 10}, {640, 180, 10}},
        {"right edge", {10 * aspect, 2, 10}, {1280, 360, 10}},
        {"left, further away", {-5 * aspect, 2, 20}, {480, 360, 20}},
        {"behind", {0, 2, -4}, {640, 360, -4}},
    };
    for (const Case& c : cases) {
        const Vector3 s = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.05f) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 0.05f) << c.what;
        // Depth is in world units and not in pixels, hence the tighter tolerance.
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << c.what;
    }

    // Turned to look along +X: +X is ahead, world -Z is on its right, -X behind.
    camera.transform().SetRotation(sky::Quat::Euler(0.0f, 90.0f, 0.0f));
    const Vector3 ahead = camera.WorldToScreenPoint({10.0f, 2.0f, 0.0f});
    EXPECT_NEAR(ahead.x, 640.0f, 0.05f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.WorldToScreenPoint({10.0f, 2.0f, -1.0f}).x, 640.0f)
        << "-Z is on the right when facing +X";
    EXPECT_LT(camera.WorldToScreenPoint({-10.0f, 2.0f, 0.0f}).z, 0.0f);

    // A point in the camera's own plane stays finite.
    const Vector3 side = camera.WorldToScreenPoint({0.0f, 2.0f, 5.0f});
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
    EXPECT_FALSE(side.z > 0.0f);
}

TEST_F(CameraTest, ScreenSizeDrivesAspectAndPixels) {
    Camera& camera = MakeCamera("Eye", 0.0f);
    EXPECT_EQ(camera.pixelWidth(), 1280);
    EXPECT_EQ(camera.pixelHeight(), 720);

    // The camera is not told about the new size, so its aspect has to follow the screen by itself.
    sky::Screen::SetResolution(800, 800, false);
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
    camera.SetFieldOfView(90.0f);
    // With a square screen and 90 degrees, both half extents are 10 at distance 10, which puts
    // this point exactly in the top right corner.
    const Vector3 corner = camera.WorldToScreenPoint({10.0f, 10.0f, 10.0f});
    EXPECT_NEAR(corner.x, 800.0f, 0.05f);
    EXPECT_NEAR(corner.y, 800.0f, 0.05f);

    sky::Screen::SetResolution(0, -3, false);
    EXPECT_EQ(sky::Screen::width(), 800) << "a degenerate size is ignored";

    // A field of view beyond the range is cut to the maximum, whereas the bad screen size above
    // leaves the old one in place.
    camera.SetFieldOfView(500.0f);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), Camera::kMaxFieldOfView);
}

TEST_F(CameraTest, RaysAndViewportPointsInvertTheProjection) {
    Camera& camera = MakeCamera("Eye", 0.0f);
    camera.transform().SetPosition({3.0f, 1.0f, -2.0f});
    camera.transform().SetRotation(sky::Quat::Euler(20.0f, -35.0f, 0.0f));

    for (const Vector3 world : {Vector3{4, 0, 9}, Vector3{-2, 3, 12}, Vector3{3, 1, 5}}) {
        const Vector3 screen = camera.WorldToScreenPoint(world);
        ASSERT_GT(screen.z, 0.0f);
        // The z from WorldToScreenPoint has to be passed on, because x and y alone fix only a line
        // and not a point on it.
        const Vector3 back = camera.ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);

        const sky::Ray ray = camera.ScreenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const Vector3 toPoint = world - ray.origin;
        // The direction has unit length, so this dot product gives the ray's closest approach to
        // the point. If GetPoint(along) equals the point, the ray runs through it.
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::length(ray.GetPoint(along) - world), 0.0f, 1e-3f)
            << "the ray passes through the point";
        // Measured along forward and not as a straight distance, since a ray away from the centre
        // starts farther from the eye than the near plane's distance.
        EXPECT_NEAR(glm::dot(ray.origin - camera.transform().position(), camera.transform().forward()),
                    camera.nearClipPlane(), 1e-4f)
            << "rays start on the near plane";
    }

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(4.0f);
    const Vector3 world{1.0f, 2.0f, 8.0f};
    const Vector3 screen = camera.WorldToScreenPoint(world);
    EXPECT_NEAR(glm::length(camera.ScreenToWorldPoint(screen) - world), 0.0f, 1e-3f);
    // Without perspective the rays are parallel, so the direction is the camera's forward for a
    // pixel off the centre too.
    EXPECT_NEAR(glm::length(camera.ScreenPointToRay(screen).direction - camera.transform().forward()), 0.0f,
                1e-5f);
}

TEST_F(CameraTest, ProjectionMatricesAgreeWithScreenPoints) {
    Camera& camera = MakeCamera("Eye", 0.0f);
    camera.transform().SetPosition({1.0f, 2.0f, 3.0f});
    camera.transform().SetRotation(sky::Quat::Euler(10.0f, 30.0f, 0.0f));
    const Vector3 world{4.0f, 1.0f, 15.0f};
    // Matrices apply from the right: world to camera space first, then projection to clip space.
    const glm::vec4 clip = camera.projectionMatrix() * camera.worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const Vector3 screen = camera.WorldToScreenPoint(world);
    // Dividing by w gives -1 to 1 across the screen, which is moved to 0 to 1 and scaled to
    // pixels. Y needs no flip because both count upwards.
    EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1280.0f, screen.x, 0.05f);
    EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 720.0f, screen.y, 0.05f);
    // In a perspective projection w carries the distance in front of the camera, the same value
    // that WorldToScreenPoint returns as z.
    EXPECT_NEAR(clip.w, screen.z, 1e-3f);
}

TEST_F(CameraTest, ScreenModes) {
    EXPECT_FALSE(sky::Screen::fullScreen());
    EXPECT_EQ(sky::Screen::fullScreenMode(), sky::FullScreenMode::Windowed);
    sky::Screen::SetFullScreenMode(sky::FullScreenMode::FullScreenWindow);
    EXPECT_TRUE(sky::Screen::fullScreen());
    sky::Screen::SetFullScreen(false);
    EXPECT_EQ(sky::Screen::fullScreenMode(), sky::FullScreenMode::Windowed);
    // The plain bool setter chooses FullScreenWindow for true. The exclusive mode is reached only
    // by naming it, as below, and also counts as full screen.
    sky::Screen::SetFullScreen(true);
    EXPECT_EQ(sky::Screen::fullScreenMode(), sky::FullScreenMode::FullScreenWindow);
    sky::Screen::SetResolution(1920, 1080, sky::FullScreenMode::ExclusiveFullScreen);
    EXPECT_EQ(sky::Screen::width(), 1920);
    EXPECT_EQ(sky::Screen::height(), 1080);
    EXPECT_TRUE(sky::Screen::fullScreen());
}

TEST_F(CameraTest, CameraInUseDrawsToTheScreenAndCullsLayers) {
    Camera& screen = MakeCamera("Player", 0.0f, true);
    Camera& minimap = MakeCamera("Minimap", 10.0f);
    // By depth alone the minimap would be current, at 10 against 0. The target texture rules it
    // out there but leaves it in allCameras.
    minimap.SetTargetTexture(sky::Texture::Create("minimap", 256, 256));
    EXPECT_EQ(Camera::current(), &screen) << "a camera drawing into a texture is not the one in use";
    EXPECT_EQ(Camera::allCameras().back(), &minimap);

    // One bit per layer, so this camera sees layer 8 and nothing else.
    minimap.SetCullingMask(1u << 8);
    GameObject& wall = GameObject::Create("Wall");
    GameObject& icon = GameObject::Create("Icon");
    icon.SetLayer(8);
    GameObject& hidden = GameObject::Create("Hidden");
    wall.AddComponent<sky::MeshRenderer>(sky::PrimitiveType::Cube);
    icon.AddComponent<sky::MeshRenderer>(sky::PrimitiveType::Quad);
    hidden.AddComponent<sky::MeshRenderer>(sky::PrimitiveType::Cube).SetEnabled(false);

    // Wall and Icon. Hidden is left out because its renderer is disabled, and Icon's layer 8 is
    // within this camera's untouched mask.
    EXPECT_EQ(sky::VisibleTo<sky::MeshRenderer>(screen).size(), 2u);
    const auto onMap = sky::VisibleTo<sky::MeshRenderer>(minimap);
    ASSERT_EQ(onMap.size(), 1u);
    EXPECT_EQ(onMap[0]->name(), "Icon");
    icon.SetActive(false);
    EXPECT_TRUE(sky::VisibleTo<sky::MeshRenderer>(minimap).empty());
}
