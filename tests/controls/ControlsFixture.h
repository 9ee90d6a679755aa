/*
 * Sets up a small playable world for controller and ladder tests and offers helpers to fill it.
 * The constructor runs one frame before a test adds anything of its own. Box makes solid or
 * trigger volumes, and Player assembles a body, camera root, head and camera as a chain of
 * parents. Tests then change input() and call Frames to let the world react.
 */
#pragma once

#include <gtest/gtest.h>

#include "controls/zk_FirstPersonController.h"
#include "controls/zk_Ladder.h"
#include "core/zk_UpdateManager.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/render/Camera.h"

// One App stepped at 50 frames a second (one physics step a frame) with a floor, the update
// dispatcher and a first-person player standing on the floor, gameplay input active.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() : app(Options()), scope(app), driver(app, 0.02) {
        sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
        // Centred half its thickness below zero, so the walking surface is at y = 0.
        Box("Floor", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
        // The controller ignores look and move input while the cursor is free, so without this the
        // player would only fall.
        sky::Input::SetCursorLockState(sky::CursorLockMode::Locked);
        Frames(1);
    }

    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "controls";
        options.consoleLog = false;
        return options;
    }

    sky::GameObject& Box(const char* name, const sky::Vector3& centre, const sky::Vector3& size,
                         const bool trigger = false) {
        sky::GameObject& box = sky::GameObject::Create(name);
        box.transform().SetPosition(centre);
        sky::BoxCollider& collider = box.AddComponent<sky::BoxCollider>();
        collider.SetSize(size);
        collider.SetIsTrigger(trigger);
        return box;
    }

    // The player at `position` (the capsule's centre), built inactive and woken with its fields set.
    zk_FirstPersonController& Player(const sky::Vector3& position = {0.0f, 1.1f, 0.0f}) {
        sky::GameObject& root = sky::GameObject::Create("Player");
        // Keeps the controller from waking before HeatRoot and CameraRoot are assigned;
        // SetActive(true) has to stay after those assignments.
        root.SetActive(false);
        root.SetLayer(2);
        root.transform().SetPosition(position);
        root.AddComponent<sky::CharacterController>();
        root.AddComponent<sky::AudioSource>();
        sky::GameObject& cameraRoot = sky::GameObject::Create("CameraRoot");
        cameraRoot.transform().SetParent(&root.transform(), false);
        // Measured from the capsule's centre: with the default position the view sits at 1.1 + 0.8
        // = 1.9. Crouching lowers this local height.
        cameraRoot.transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
        sky::GameObject& head = sky::GameObject::Create("HeatRoot");
        // Yaw turns the body and pitch turns this head, so the camera below it inherits both.
        head.transform().SetParent(&cameraRoot.transform(), false);
        sky::GameObject& camera = sky::GameObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetParent(&head.transform(), false);
        camera.AddComponent<sky::Camera>();
        zk_FirstPersonController& controller = root.AddComponent<zk_FirstPersonController>();
        controller.HeatRoot = head.transform();
        controller.CameraRoot = cameraRoot.transform();
        root.SetActive(true);
        return controller;
    }

    void Frames(const int count) { driver.RunFrames(count); }
    sky::InputState& input() { return app.input(); }

    // The app outlives the scope and the driver, since members are destroyed in reverse order.
    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
};
