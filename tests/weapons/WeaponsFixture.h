#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/zk_GameData.h"
#include "core/zk_UpdateManager.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_PickUpManagerView.h"

// Remembers every weapon it was asked to throw down.
class ThrowRecorder final : public sky::Behaviour, public zk_PickUpManagerView {
public:
    struct Thrown {
        int id;
        sky::Vector3 position;
        std::array<int, 2> state;
    };
    std::vector<Thrown> thrown;
    void TrownGun(const int gunId, const sky::Vector3& position, const std::array<int, 2>& state) override {
        thrown.push_back({gunId, position, state});
    }
};

// One App stepped at 50 frames a second with the dispatcher, gameplay input active and a player
// root holding a view camera; guns and a gun manager are built under the camera as a test needs.
class WeaponsTest : public ::testing::Test {
protected:
    WeaponsTest() : app(Options()), scope(app), driver(app, 0.02) {
        sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
        sky::Input::SetCursorLockState(sky::CursorLockMode::Locked);
        sky::Random::InitState(7);
        root = &sky::GameObject::Create("Player");
        root->SetLayer(2);
        camera = &sky::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform().SetParent(&root->transform(), false);
        camera->transform().SetLocalPosition({0.0f, 1.6f, 0.0f});
        camera->AddComponent<sky::Camera>().SetFieldOfView(65.0f);
        sky::GameObject& weaponCamera = sky::GameObject::Create("Weapon Camera");
        weaponCamera.transform().SetParent(&camera->transform(), false);
        weaponCamera.AddComponent<sky::Camera>().SetDepth(1.0f);
        holder = &sky::GameObject::Create("Holder");
        holder->transform().SetParent(&camera->transform(), false);
        Frames(1);
    }

    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "weapons";
        options.consoleLog = false;
        return options;
    }

    // The game data's weapon `id`, given `type` and `fireRate`.
    static zk_GunInfo& Weapon(const int id, const GunType type, const float fireRate) {
        zk_GunInfo& info = zk_GameData::Instance()->AllWeapons.at(static_cast<size_t>(id));
        info.Type = type;
        info.FireRate = fireRate;
        return info;
    }

    // A gun of weapon `id` (given `type` and `fireRate`) under `parent`, woken once its parent is.
    zk_Gun& Gun(const GunType type, const float fireRate, const int id = 0,
                sky::GameObject* parent = nullptr) {
        Weapon(id, type, fireRate);
        sky::GameObject& object = sky::GameObject::Create("Gun" + std::to_string(id));
        object.SetActive(false);
        object.transform().SetParent(&(parent != nullptr ? *parent : *holder).transform(), false);
        object.transform().SetLocalPosition({0.15f, -0.2f, 0.4f});
        zk_Gun& gun = object.AddComponent<zk_Gun>();
        gun.GunID = id;
        gun.AimPosition = {0.0f, -0.07f, 0.3f};
        object.SetActive(true);
        return gun;
    }

    // A gun manager under the holder with guns of ids 0 .. types.size() - 1, built inactive and woken
    // with its loadouts set: every class takes slots from `loadout`.
    zk_GunManager& Manager(const std::vector<GunType>& types, const zk_ClassLoadout& loadout = {}) {
        sky::GameObject& object = sky::GameObject::Create("GunManager");
        object.transform().SetParent(&holder->transform(), false);
        object.SetActive(false);
        zk_GunManager& manager = object.AddComponent<zk_GunManager>();
        for (size_t i = 0; i < types.size(); ++i) {
            zk_Gun& gun = Gun(types[i], 0.1f, static_cast<int>(i), &object);
            manager.AllGuns.emplace_back(gun);
        }
        manager.m_AssaultClass = loadout;
        manager.m_ReconClass = loadout;
        manager.m_SupportClass = loadout;
        manager.m_EngineerClass = loadout;
        object.SetActive(true);
        return manager;
    }

    void Frames(const int count) { driver.RunFrames(count); }
    // An on-screen button pressed for one frame, then `after` frames more.
    void Tap(const char* button, const int after = 0) {
        input().SetButton(button, true);
        Frames(1);
        input().SetButton(button, false);
        Frames(after);
    }
    void Press(const sky::KeyCode key) {
        input().SetKey(key, true);
        Frames(1);
        input().SetKey(key, false);
    }
    void Click(const int button = 0) {
        input().SetMouseButton(button, true);
        Frames(1);
        input().SetMouseButton(button, false);
    }
    sky::InputState& input() { return app.input(); }

    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
    sky::GameObject* root = nullptr;
    sky::GameObject* camera = nullptr;
    sky::GameObject* holder = nullptr;
};
