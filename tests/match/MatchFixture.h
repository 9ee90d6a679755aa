#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "content/scenes/GameplayScene.h"
#include "core/StoreKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Store.h"
#include "platform/engine/ui/UiScriptSteps.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayWireConnection.h"
#include "relay/client/RoomFixture.h"

// One phone with the game's content, connected to the fixture's room server over the loopback
// network; it goes into rooms straight through its client, as the lobby would. Unless `island`, its
// "gameplay" stands on the flat test ground, which builds in a blink: the match is the same.
struct MatchDevice {
    MatchDevice(const std::string& name, sky::wire::LoopbackNetwork& net, std::uint16_t port, unsigned seed,
                bool island = false)
        : app(Options(name, seed)) {
        const sky::App::Scope scope(app);
        content::RegisterAll(app);
        if (!island) {
            app.scenes().Register("gameplay", 6, [] { content::BuildFlatGameplayScene(); });
        }
        client().SetNickName(name);
        auto link = std::make_unique<sky::RelayWireConnection>(net.Client(), "loopback", port,
                                                               sky::RelayWireConnection::Mode::Stepped);
        client().ConnectWith(std::move(link), "1.0");
    }

    static sky::App::Options Options(const std::string& name, unsigned seed) {
        sky::App::Options options;
        options.name = name;
        options.consoleLog = false;
        options.seed = seed;
        return options;
    }

    template <class F>
    auto With(F&& work) {
        const sky::App::Scope scope(app);
        return work();
    }

    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    std::string scene() { return app.scenes().activeSceneName(); }
    sky::GameObject* Find(const std::string& path) {
        return With([&] { return sky::ScriptRunner::FindObject(app, path); });
    }
    bool Shown(const std::string& path) {
        sky::GameObject* object = Find(path);
        return object != nullptr && object->activeInHierarchy();
    }
    template <class T>
    T* Get() {
        return With([] { return sky::GameObject::FindObjectOfType<T>(); });
    }
    int StoreInt(const std::string& key) {
        return With([&] { return sky::Store::GetInt(key, 0); });
    }
    void SetStore(const std::string& key, int value) {
        With([&] { sky::Store::SetInt(key, value); });
    }
    int Tagged(const std::string& tag) {
        return With([&] { return static_cast<int>(sky::GameObject::FindGameObjectsWithTag(tag).size()); });
    }
    bool Logged(const std::string& line) { return app.log().Contains(line); }
    // An interface click as the player makes it; returns why it failed, or empty.
    std::string Click(const std::string& path) {
        return With([&] { return sky::RunUiStep(app, {{"do", "click"}, {"path", path}}); });
    }
    void TimeScale(float scale) { app.clock().SetTimeScale(scale); }
    // As the lobby does once in a room: dispatch paused, then the match scene.
    void Load(const std::string& scene) {
        With([&] {
            client().SetMessageQueueRunning(false);
            return app.scenes().LoadScene(scene);
        });
    }

    sky::App app;
};

// A room server and phones on one loopback network, stepped together in 20 ms ticks.
class MatchTest : public LoopbackRoomFixture<MatchDevice> {
protected:
    MatchTest() { sky::RegisterUiScriptSteps(); }

    MatchDevice& AddDevice(const std::string& name, bool island = false) {
        devices.push_back(std::make_unique<MatchDevice>(name, net, server->port(),
                                                        21u + static_cast<unsigned>(devices.size()), island));
        MatchDevice& device = *devices.back();
        EXPECT_TRUE(TickUntil([&] { return device.client().inLobby(); }))
            << name << " never reached the lobby";
        return device;
    }
    // `totalusers` as the lobby leaves it for the match.
    void EnterRoom(MatchDevice& device, const std::string& room, bool create, int totalusers = 30) {
        device.SetStore(std::string(StoreKeys::totalusers.name), totalusers);
        device.With([&] {
            sky::RoomOptions options;
            options.maxPlayers = 30;
            return create ? device.client().CreateRoom(room, options) : device.client().JoinRoom(room);
        });
        ASSERT_TRUE(TickUntil([&] { return device.client().inRoom(); }))
            << device.app.name() << " never entered";
    }
    void TimeScale(float scale) {
        for (auto& device : devices) {
            device->TimeScale(scale);
        }
    }
    // Ticks for `seconds` of each device's game time at time scale `scale`.
    void Seconds(float seconds, float scale) {
        TimeScale(scale);
        Ticks(static_cast<int>(seconds / (0.02f * scale) + 0.5f));
    }
};
