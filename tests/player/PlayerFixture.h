/*
 * Runs several complete game clients in one process and puts them in one relay room, so a test can
 * act on one device and look at the result on the others. AddInRoom connects a device through a
 * loopback server and has to come before Spawn, which creates a player on one device and collects
 * the matching object from each device. Client and engine calls that depend on the current app are
 * wrapped in an App::Scope, since several apps live side by side. Waiting is done by ticking until
 * a condition holds.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "content/player/NetworkPlayer.h"
#include "core/PropertiesKeys.h"
#include "core/zk_GameData.h"
#include "core/zk_UpdateManager.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayView.h"
#include "platform/relay/RelayWireConnection.h"
#include "player/zk_BodyPart.h"
#include "player/zk_PlayerDamageManager.h"
#include "player/zk_PlayerSync.h"
#include "relay/client/RoomFixture.h"

// One device with the game's content and a small yard: a floor, the update dispatcher, a game
// manager (for respawns) and the weapon pickup manager, built in the same order on every device.
// Health does not regenerate unless a test turns it on.
struct PlayerDevice {
    // The scope comes first because the static calls below, such as GameObject::Create, take no
    // app and so need a current one. Content is registered before the game data is looked up and
    // the managers are built.
    explicit PlayerDevice(const std::string& name) : app(Device::Options(name)) {
        const sky::App::Scope scope(app);
        content::RegisterAll(app);
        client().SetNickName(name);
        if (zk_GameData* data = zk_GameData::Instance()) {
            data->HealthRegeneration = false;
        }
        sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
        content::BuildPickUpManager();
        sky::GameObject& floor = sky::GameObject::Create("Floor");
        // The box is 1 high and centred at y -0.5, so its top face lies at y 0. It reaches 100
        // units from the origin along x and z.
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<sky::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        manager = &sky::GameObject::Create("GameManager").AddComponent<zk_GameManager>();
    }

    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    // Runs the work with this device's app current and hands back its result. The plain auto
    // return type drops references, so a lambda that returns a reference gives the caller a copy.
    template <class F>
    auto With(F&& work) {
        const sky::App::Scope scope(app);
        return work();
    }
    sky::RelayPlayer& local() { return client().localPlayer(); }
    // A missing property reads as 0, so a test cannot tell it from a stored 0.
    int Property(const std::string& key) {
        const sky::Value* value = local().Property(key);
        return value != nullptr ? value->AsInt() : 0;
    }
    // Gives 0 outside a room as well as for a missing property.
    int RoomProperty(const std::string& key) {
        const sky::RelayRoom* room = client().room();
        const sky::Value* value = room != nullptr ? room->Property(key) : nullptr;
        return value != nullptr ? value->AsInt() : 0;
    }

    sky::App app;
    // Points at a component that belongs to the app above, so it must not be deleted here or used
    // after the app is gone.
    zk_GameManager* manager = nullptr;
};

class PlayerRoomTest : public LoopbackRoomFixture<PlayerDevice> {
protected:
    // The first device creates the room and later ones join it, so gameMode counts only in the
    // first call. The waits use EXPECT, so a device that failed to get in is still returned, with
    // the test marked as failed. Nothing is ticked after the team is set; a test that reads the
    // team on another device has to tick first.
    PlayerDevice& AddInRoom(const std::string& name, const std::string& team = "",
                            const std::string& gameMode = "TDM") {
        // Each device is held by pointer, so references returned earlier stay valid when the
        // vector grows.
        devices.push_back(std::make_unique<PlayerDevice>(name));
        PlayerDevice& device = *devices.back();
        auto connection = std::make_unique<sky::RelayWireConnection>(net.Client(), "loopback", server->port(),
                                                                     sky::RelayWireConnection::Mode::Stepped);
        device.With([&] { return device.client().ConnectWith(std::move(connection), "1.0"); });
        EXPECT_TRUE(TickUntil([&] { return device.client().inLobby(); }));
        // The new device is already in the list, so a size of 1 means it is the first.
        const bool first = devices.size() == 1;
        device.With([&] {
            if (!first) {
                return device.client().JoinRoom("yard");
            }
            sky::RoomOptions options;
            options.properties = sky::Table{{PropertiesKeys::GameModeKey, sky::Value(gameMode)}};
            return device.client().CreateRoom("yard", options);
        });
        EXPECT_TRUE(TickUntil([&] { return device.client().inRoom(); })) << name << " is not in the room";
        if (!team.empty()) {
            device.With([&] {
                device.local().SetCustomProperties({{PropertiesKeys::TeamKey, sky::Value(team)}});
            });
        }
        return device;
    }

    // The player object of `owner` (network-created there) and its copy on every other device, in
    // device order (the owner's own object at the owner's place).
    std::vector<sky::GameObject*> Spawn(PlayerDevice& owner, const sky::Vector3& at) {
        sky::GameObject* object = owner.With(
            [&] { return owner.client().Instantiate("PlayerRecon", at, sky::Quaternion(1, 0, 0, 0)); });
        EXPECT_NE(object, nullptr);
        // The view id is the same on all devices and is what ties the copies to the original.
        const int id = object->GetComponent<sky::RelayView>()->viewID();
        std::vector<sky::GameObject*> copies;
        for (auto& device : devices) {
            if (device.get() == &owner) {
                copies.push_back(object);
                continue;
            }
            EXPECT_TRUE(TickUntil([&] { return device->client().FindView(id) != nullptr; }));
            sky::RelayView* view = device->client().FindView(id);
            // A copy that never arrived leaves a null in its place, so index i in the result still
            // belongs to device i.
            copies.push_back(view != nullptr ? &view->gameObject() : nullptr);
        }
        return copies;
    }

    static zk_PlayerDamageManager& Damage(sky::GameObject* player) {
        zk_PlayerDamageManager* damage = player->GetComponent<zk_PlayerDamageManager>();
        EXPECT_NE(damage, nullptr);
        return *damage;
    }

    // The hit box of the copy whose name is `bone` ("Chest", "Head", ...).
    static zk_BodyPart* Part(sky::GameObject* player, const std::string& bone) {
        // Names are compared exactly and the first match wins; without a match the result is null.
        for (zk_BodyPart* part : player->GetComponentsInChildren<zk_BodyPart>(true)) {
            if (part->gameObject().name() == bone) {
                return part;
            }
        }
        return nullptr;
    }
};
