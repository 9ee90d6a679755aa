/*
 * Exercises small camera, cursor, screen and placement components one at a time in a headless App,
 * along with a frame-rate label. Each test creates bare objects, sets the component's public
 * fields, supplies input or stored keys, and reads transforms or engine state back, in most cases
 * after stepping frames. Time advances by a fixed amount per frame, so expected distances and
 * angles can be worked out by hand. FrameRateTest adds a label to the same fixture and changes the
 * frame time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/cameraMovements.h"
#include "controls/localcerto.h"
#include "controls/lockcursor.h"
#include "controls/rotate1.h"
#include "controls/seguidor.h"
#include "controls/testetela.h"
#include "controls/zk_FrameRate.h"
#include "controls/zoomcamera.h"
#include "core/StoreKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Text.h"

namespace {

// One App stepped at 50 frames a second.
class CameraHelpersTest : public ::testing::Test {
protected:
    CameraHelpersTest() : app(Options()), scope(app), driver(app, 0.02) {}

    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "helpers";
        options.consoleLog = false;
        // A fixed seed makes the app's random draws repeat from run to run, so a failure can be
        // reproduced.
        options.seed = 3;
        return options;
    }

    void Frames(const int count) { driver.RunFrames(count); }

    // Members are constructed in this order and destroyed in reverse. The scope and the driver are
    // both built on the app, so it has to be declared before them.
    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
};

TEST_F(CameraHelpersTest, TheFlyCameraFliesAlongItsViewAndSpaceWithShiftHoldsItsHeight) {
    sky::GameObject& object = sky::GameObject::Create("FlyCamera");
    sky::Camera& camera = object.AddComponent<sky::Camera>();
    object.AddComponent<cameraMovements>();
    app.input().SetAxis("Vertical", 1.0f);
    // Fifty frames of 0.02 s make one second, so 50 units of travel mean a speed of 50 a second.
    // The tolerance of 1 is one frame's travel at that speed.
    Frames(50);
    EXPECT_NEAR(object.transform().position().z, 50.0f, 1.0f);
    app.input().SetAxis("Vertical", 0.0f);

    const float height = object.transform().position().y;
    app.input().SetKey(sky::KeyCode::Space, true);
    app.input().SetKey(sky::KeyCode::LeftShift, true);
    Frames(20);
    EXPECT_FLOAT_EQ(object.transform().position().y, height);
    app.input().SetKey(sky::KeyCode::LeftShift, false);
    // Space is still down, so releasing Shift alone starts the climb: 10 units in one second.
    Frames(50);
    EXPECT_NEAR(object.transform().position().y, height + 10.0f, 0.5f);

    // One notch of the wheel towards the user widens the view by two degrees.
    app.input().AddMouseScroll({0.0f, -1.0f});
    Frames(1);
    EXPECT_NEAR(camera.fieldOfView(), 62.0f, 1e-3f);
}

TEST_F(CameraHelpersTest, AScopeShowsExactlyWhileTheAimingStateIsItsType) {
    sky::GameObject& character = sky::GameObject::Create("Character");
    sky::GameObject& scope0 = sky::GameObject::Create("Scope0");
    sky::GameObject& scope1 = sky::GameObject::Create("Scope1");
    sky::GameObject& hand = sky::GameObject::Create("Hand");
    hand.transform().SetParent(&character.transform(), false);
    // Two of these components share one object and read the same stored key. Each shows or hides
    // only its own scope, by comparing the key with its tipo.
    zoomcamera& hip = character.AddComponent<zoomcamera>();
    hip.cameramira = scope0;
    hip.tipo = 0;
    zoomcamera& aim = character.AddComponent<zoomcamera>();
    aim.cameramira = scope1;
    aim.tipo = 1;
    aim.mao = hand;
    aim.x_mao = 0.1f;
    aim.y_mao = -0.2f;
    aim.z_mao = 0.4f;

    // The aiming state travels through the stored key rather than a call, so a frame has to run
    // before the scopes follow it.
    StoreKeys::Write(StoreKeys::camera_use, 0);
    Frames(1);
    EXPECT_TRUE(scope0.activeSelf());
    EXPECT_FALSE(scope1.activeSelf());
    // The hand is pinned although the component holding it has tipo 1 and the state is 0, so
    // pinning does not wait for its scope to show. The position is local to the character.
    const sky::Vector3 pinned = hand.transform().localPosition();
    EXPECT_FLOAT_EQ(pinned.x, 0.1f);
    EXPECT_FLOAT_EQ(pinned.y, -0.2f);
    EXPECT_FLOAT_EQ(pinned.z, 0.4f);

    // The zoom button held.
    StoreKeys::Write(StoreKeys::camera_use, 1);
    Frames(1);
    EXPECT_FALSE(scope0.activeSelf());
    EXPECT_TRUE(scope1.activeSelf());
    EXPECT_EQ(aim.camera_use, 1);
}

TEST_F(CameraHelpersTest, TheFollowerKeepsItsObjectUnderTheOtherAtAFixedHeight) {
    sky::GameObject& followed = sky::GameObject::Create("Aircraft");
    sky::GameObject& moved = sky::GameObject::Create("Shadow");
    seguidor& follower = sky::GameObject::Create("Follower").AddComponent<seguidor>();
    follower.matriz = followed;
    follower.spawned = moved;
    followed.transform().SetLocalPosition({12.0f, 400.0f, -7.5f});
    Frames(1);
    const sky::Vector3 at = moved.transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, 12.0f);
    // The height is the same whatever the followed object's own height, here 400; x and z are
    // copied unchanged.
    EXPECT_FLOAT_EQ(at.y, -287.5f);
    EXPECT_FLOAT_EQ(at.z, -7.5f);
}

TEST_F(CameraHelpersTest, TheStandaloneLockKeepsTheCursorLocked) {
    sky::GameObject::Create("Lock").AddComponent<lockcursor>();
    Frames(1);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
    sky::Input::SetCursorLockState(sky::CursorLockMode::None);
    Frames(1);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
}

TEST_F(CameraHelpersTest, TheScreenStaysFullScreenInAWindow) {
    sky::GameObject::Create("Screen").AddComponent<testetela>();
    Frames(1);
    EXPECT_EQ(sky::Screen::fullScreenMode(), sky::FullScreenMode::FullScreenWindow);
    // Leaving full screen from outside has to be undone by the next frame, so setting the mode
    // once at start would not be enough.
    sky::Screen::SetFullScreen(false);
    Frames(1);
    EXPECT_EQ(sky::Screen::fullScreenMode(), sky::FullScreenMode::FullScreenWindow);
}

TEST_F(CameraHelpersTest, ADragTurnsTheModelAboutTheUpAxisThroughItself) {
    sky::GameObject& model = sky::GameObject::Create("Model");
    // Away from the origin on purpose: a turn about the world's up axis through the origin would
    // also move the model, and the position checks would catch it.
    model.transform().SetPosition({3.0f, 1.0f, 4.0f});
    rotate1& turn = model.AddComponent<rotate1>();
    Frames(1);
    app.input().SetAxis("Mouse X", 90.0f);
    // Called directly with no frame in between, so the result comes from exactly one drag.
    turn.OnMouseDrag();
    // 90 × 20 × -π/180 degrees.
    const float expected = std::fmod(360.0f + 90.0f * 20.0f * -0.017453292f, 360.0f);
    EXPECT_NEAR(model.transform().eulerAngles().y, expected, 1e-3f);
    EXPECT_FLOAT_EQ(model.transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(model.transform().position().z, 4.0f);
}

TEST_F(CameraHelpersTest, ThePlacementMovesExactlyNineObjectsWithinItsArea) {
    localcerto& placement = sky::GameObject::Create("Placement").AddComponent<localcerto>();
    std::vector<sky::GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        sky::GameObject& object = sky::GameObject::Create("Bot" + std::to_string(i));
        // Well outside the placement area, so an object still at 500 is known not to have been
        // moved.
        object.transform().SetLocalPosition({500.0f, 500.0f, 500.0f});
        objects.push_back(&object);
        placement.bot.emplace_back(object);
    }
    Frames(1);
    for (int i = 0; i < 12; ++i) {
        const sky::Vector3 at = objects[static_cast<std::size_t>(i)]->transform().localPosition();
        // Indices 0 to 8 are the nine that move; 9 to 11 have to stay where they were.
        if (i >= 9) {
            EXPECT_FLOAT_EQ(at.x, 500.0f) << i;
            continue;
        }
        EXPECT_GE(at.x, -30.0f);
        EXPECT_LE(at.x, 14.0f);
        EXPECT_GE(at.z, 26.0f);
        EXPECT_LE(at.z, 99.0f);
        EXPECT_FLOAT_EQ(at.y, 2.0f);
        // Positions are whole numbers, and the range checks above include both ends.
        EXPECT_FLOAT_EQ(at.x, std::round(at.x));
        EXPECT_FLOAT_EQ(at.z, std::round(at.z));
    }
}

TEST_F(CameraHelpersTest, APlacementWithFewerThanNineObjectsPlacesThoseItHas) {
    localcerto& placement = sky::GameObject::Create("Placement").AddComponent<localcerto>();
    sky::GameObject& only = sky::GameObject::Create("Bot");
    only.transform().SetLocalPosition({500.0f, 500.0f, 500.0f});
    placement.bot.emplace_back(only);
    // The list is both shorter than nine and holds an empty entry, so the placement has to cope
    // with each without losing the valid object.
    placement.bot.emplace_back(nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(only.transform().localPosition().y, 2.0f);
}

class FrameRateTest : public CameraHelpersTest {
protected:
    // Sets the label before any frame runs, because a meter that finds no label removes itself, as
    // the last test shows.
    zk_FrameRate& Meter() {
        sky::GameObject& object = sky::GameObject::Create("FPS");
        label = &object.AddComponent<sky::Text>();
        zk_FrameRate& meter = object.AddComponent<zk_FrameRate>();
        meter.TextUI = label;
        return meter;
    }
    sky::Text* label = nullptr;
};

TEST_F(FrameRateTest, ASteadyRateShowsRoundedToThreeDigitsOnceTheFirstIntervalHasPassed) {
    // 59.6 separates rounding from truncation: rounded and padded it reads 060, truncated it would
    // read 059.
    driver.SetFrameTime(1.0 / 59.6);
    Meter();
    Frames(5);
    // Five frames are about 0.08 s, too short for a first reading, so the number between the tags
    // is still empty. After 45 frames, about 0.76 s, it is filled.
    EXPECT_EQ(label->text(), "FPS: <color=#FFE300></color>");
    Frames(40);
    EXPECT_EQ(label->text(), "FPS: <color=#FFE300>060</color>");
}

TEST_F(FrameRateTest, ASlowedGameShowsItsRateSlowedAlike) {
    driver.SetFrameTime(1.0 / 60.0);
    // At half speed, 60 frames a second are shown as 60 × 0.5 = 30.
    sky::Time::setTimeScale(0.5f);
    Meter();
    Frames(45);
    EXPECT_EQ(label->text(), "FPS: <color=#FFE300>030</color>");
}

TEST_F(FrameRateTest, WithoutALabelTheMeterRemovesItself) {
    sky::GameObject& object = sky::GameObject::Create("FPS");
    object.AddComponent<zk_FrameRate>();
    Frames(2);
    EXPECT_EQ(object.GetComponent<zk_FrameRate>(), nullptr);
}

}  // namespace
