// The island of "gameplay" in a real window on a private Xvfb server, drawn by Mesa's software
// OpenGL: seen from the aircraft's height and from the ground, and culled behind the camera.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "content/ContentRegistry.h"
#include "content/island/IslandBuilder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/Screenshot.h"
#include "render/XvfbDisplay.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class IslandRenderTest : public ::testing::Test {
protected:
    IslandRenderTest() : app(Options()), scope(app) {}

    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "island-window";
        options.consoleLog = false;
        options.seed = 5;
        return options;
    }

    void SetUp() override {
        rendertest::XvfbDisplay& display = rendertest::XvfbDisplay::Shared();
        ASSERT_TRUE(display.ok()) << display.error();
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        content::RegisterAll(app);
        ASSERT_TRUE(app.scenes().LoadSceneNow("gameplay"));
        // Before the match turns its own cameras on, the island is looked at through a camera of the test's.
        if (sky::Camera::main() == nullptr) {
            sky::GameObject& eye = sky::GameObject::Create("Test Camera");
            eye.SetTag("MainCamera");
            sky::Camera& camera = eye.AddComponent<sky::Camera>();
            camera.SetFieldOfView(60.0f);
            camera.SetNearClipPlane(0.3f);
            camera.SetFarClipPlane(3000.0f);
        }
        sky::FrontEnd::Options options;
        options.window.width = kWidth;
        options.window.height = kHeight;
        options.window.vsync = false;
        options.fixedFrameTime = 0.02;
        options.sound = false;
        options.announce = false;
        front = std::make_unique<sky::FrontEnd>(app, options);
        front->Frame(0.02);
    }

    // The scene's free camera moved to `position` looking along `euler`, the match's own cameras
    // off, then one frame drawn.
    sky::FrameCapture Look(const sky::Vector3& position, const sky::Vector3& euler) {
        for (sky::Camera* other : sky::GameObject::FindObjectsOfType<sky::Camera>(true)) {
            other->SetEnabled(other->gameObject().name() == "Free Camera");
        }
        sky::GameObject* camera = sky::GameObject::Find("Free Camera");
        EXPECT_NE(camera, nullptr);
        camera->transform().SetPosition(position);
        camera->transform().SetRotation(sky::Quat::Euler(euler));
        front->CaptureNextFrame();
        front->Frame(0.02);
        return front->lastCapture();
    }

    // How many clearly different colours the picture holds, on a coarse grid of samples.
    static int DistinctColours(const sky::FrameCapture& capture, const int rowFrom, const int rowTo) {
        std::set<int> colours;
        for (int y = rowFrom; y < rowTo; y += 6) {
            for (int x = 0; x < capture.width; x += 6) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(capture.width) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                // 16 levels a channel: noise-free renders still differ in shading and material.
                colours.insert((capture.rgba[i] >> 4) << 8 | (capture.rgba[i + 1] >> 4) << 4 |
                               (capture.rgba[i + 2] >> 4));
            }
        }
        return static_cast<int>(colours.size());
    }

    static void Keep(const sky::FrameCapture& capture, const std::string& name) {
        // Set SKYDROP_KEEP_SHOTS to a folder to look at what the test saw.
        if (const char* folder = std::getenv("SKYDROP_KEEP_SHOTS"); folder != nullptr) {
            capture.WritePng(std::filesystem::path(folder) / (name + ".png"));
        }
    }

    sky::App app;
    sky::App::Scope scope;
    std::unique_ptr<sky::FrontEnd> front;
};

TEST_F(IslandRenderTest, FromTheAircraftTheWholeIslandShowsInDetail) {
    const sky::Vector3 spawn = sky::GameObject::Find(content::island_names::kSpawn1)->transform().position();
    const sky::FrameCapture capture =
        Look(spawn + sky::Vector3{-250.0f, 0.0f, -250.0f}, {40.0f, 45.0f, 0.0f});
    Keep(capture, "island-aircraft");
    ASSERT_EQ(capture.width, kWidth);
    // Land, sea, roads, roofs and woods: many colours below the horizon, not one flat one.
    EXPECT_GT(DistinctColours(capture, kHeight / 3, kHeight), 40);
    EXPECT_GT(front->lastScene().culling.visible, 100);
    EXPECT_GT(front->lastScene().shadowDrawCalls, 0);
}

TEST_F(IslandRenderTest, FromTheGroundATownShowsInDetail) {
    const sky::GameObject* town = sky::GameObject::Find(content::island_names::kBotDropAreas);
    ASSERT_NE(town, nullptr);
    const sky::Vector3 square = town->transform().children().front()->position();
    const sky::FrameCapture capture = Look(square + sky::Vector3{0.0f, 1.7f, -30.0f}, {4.0f, 0.0f, 0.0f});
    Keep(capture, "island-ground");
    EXPECT_GT(DistinctColours(capture, 0, kHeight), 40);
}

TEST_F(IslandRenderTest, InsideAHouseTheRoomAndItsDoorwayShow) {
    const sky::GameObject* house = sky::GameObject::Find("House 1");
    ASSERT_NE(house, nullptr);
    // From the back of the room towards the door, at eye height.
    const sky::Transform& t = house->transform();
    const sky::Vector3 eye = t.TransformPoint({0.5f, 2.0f, 2.6f});
    const float yaw = sky::Quat::EulerAngles(t.rotation()).y + 180.0f;
    const sky::FrameCapture capture = Look(eye, {8.0f, yaw, 0.0f});
    Keep(capture, "island-inside");
    EXPECT_GT(DistinctColours(capture, 0, kHeight), 12);
}

TEST_F(IslandRenderTest, NothingBehindTheCameraIsDrawn) {
    // On the western shore, looking out to sea: the whole island is behind.
    const float sea = sky::GameObject::Find(content::island_names::kRoot)->transform().position().y;
    Look({-480.0f, sea + 3.0f, 0.0f}, {0.0f, -90.0f, 0.0f});
    const sky::SceneCounts seaward = front->lastScene();
    Look({-480.0f, sea + 3.0f, 0.0f}, {0.0f, 90.0f, 0.0f});
    const sky::SceneCounts inland = front->lastScene();
    EXPECT_EQ(seaward.culling.considered, inland.culling.considered);
    EXPECT_LT(seaward.culling.visible, inland.culling.visible / 5);
    EXPECT_GT(seaward.culling.outsideFrustum, seaward.culling.considered / 2);
    // Repeated meshes go in few calls: far fewer calls than copies drawn.
    EXPECT_LT(inland.drawCalls * 4, inland.instancesDrawn);
}

}  // namespace
