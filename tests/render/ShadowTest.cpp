// The sun's shadow map and the distance fog, on a plain scene in a real window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/Screenshot.h"
#include "render/XvfbDisplay.h"

namespace {

constexpr int kSize = 256;

class ShadowTest : public ::testing::Test {
protected:
    ShadowTest() : app(Options()), scope(app) {}

    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "shadow-window";
        options.consoleLog = false;
        return options;
    }

    void SetUp() override {
        rendertest::XvfbDisplay& display = rendertest::XvfbDisplay::Shared();
        ASSERT_TRUE(display.ok()) << display.error();
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A grey floor, a tall box in its middle, the sun straight down a little from the side and a
        // camera looking down on both.
        sky::GameObject& floor = sky::CreatePrimitive(sky::PrimitiveType::Plane);
        floor.transform().SetLocalScale({4.0f, 1.0f, 4.0f});
        auto grey = sky::Material::Create("Floor");
        grey->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
        floor.GetComponent<sky::MeshRenderer>()->SetSharedMaterial(grey);
        sky::GameObject& box = sky::CreatePrimitive(sky::PrimitiveType::Cube);
        box.transform().SetPosition({0.0f, 3.0f, 0.0f});
        box.transform().SetLocalScale({2.0f, 6.0f, 2.0f});
        sky::GameObject& sunObject = sky::GameObject::Create("Sun");
        sunObject.transform().SetRotation(sky::Quat::Euler(40.0f, 0.0f, 0.0f));
        sun = &sunObject.AddComponent<sky::Light>();
        sun->SetType(sky::LightType::Directional);
        sky::GameObject& eye = sky::GameObject::Create("Camera");
        eye.transform().SetPosition({0.0f, 30.0f, 0.0f});
        eye.transform().SetRotation(sky::Quat::Euler(90.0f, 0.0f, 0.0f));
        eye.AddComponent<sky::Camera>();
        sky::FrontEnd::Options options;
        options.window.width = kSize;
        options.window.height = kSize;
        options.window.vsync = false;
        options.fixedFrameTime = 0.02;
        options.sound = false;
        options.announce = false;
        front = std::make_unique<sky::FrontEnd>(app, options);
    }

    // Brightness at a pixel of the next frame, from the top-left corner.
    int BrightnessAt(const int x, const int y) {
        front->CaptureNextFrame();
        front->Frame(0.02);
        const sky::FrameCapture& capture = front->lastCapture();
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return capture.rgba[i] + capture.rgba[i + 1] + capture.rgba[i + 2];
    }

    sky::App app;
    sky::App::Scope scope;
    sky::Light* sun = nullptr;
    std::unique_ptr<sky::FrontEnd> front;
};

TEST_F(ShadowTest, TheBoxShadowsTheFloorOnTheSideAwayFromTheSun) {
    // The sun shines towards +z and 40 degrees down: the 6 m box's shadow reaches 7 m along +z, the
    // picture's top half (the camera looks down with +z up the screen, 7.5 pixels a metre).
    sun->SetShadows(sky::LightShadows::Soft);
    const int shadowed = BrightnessAt(kSize / 2, kSize / 2 - 40);
    const int open = BrightnessAt(kSize / 2, kSize / 2 + 40);
    EXPECT_LT(shadowed, open * 3 / 4) << "shadowed " << shadowed << ", open " << open;
    EXPECT_GT(front->lastScene().shadowDrawCalls, 0);
    // Without shadows both sides are alike.
    sun->SetShadows(sky::LightShadows::None);
    EXPECT_NEAR(BrightnessAt(kSize / 2, kSize / 2 - 40), BrightnessAt(kSize / 2, kSize / 2 + 40), 6);
    EXPECT_EQ(front->lastScene().shadowDrawCalls, 0);
}

TEST_F(ShadowTest, FogFadesTheFarFloorIntoTheFogColour) {
    const int clear = BrightnessAt(kSize / 2, kSize / 2 + 40);
    sky::RenderSettings& settings = sky::RenderSettings::Current();
    settings.fog = true;
    settings.fogColor = sky::Color::Black();
    settings.fogStart = 0.0f;
    settings.fogEnd = 1.0f;
    // The eye is 30 m up, so the fog's range grows by that much and more.
    EXPECT_LT(BrightnessAt(kSize / 2, kSize / 2 + 40), clear);
    // Past the far end (which the eye's height moves out by twice the height) all is fog.
    settings.fogStart = -200.0f;
    settings.fogEnd = -59.0f;
    EXPECT_LT(BrightnessAt(kSize / 2, kSize / 2 + 40), 12);
}

}  // namespace
