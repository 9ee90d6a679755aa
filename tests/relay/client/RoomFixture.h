#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayWireConnection.h"
#include "platform/server/RoomServer.h"
#include "platform/wire/LoopbackTransport.h"
#include "relay/client/RelayTestSupport.h"

// One device: an App with its client and a journal of the callbacks it heard.
struct Device {
    explicit Device(const std::string& name) : app(Options(name)) {
        const sky::App::Scope scope(app);
        journal = std::make_shared<std::vector<std::string>>();
        sky::GameObject::Create("listener").AddComponent<CallbackJournal>(journal, "");
        client().SetNickName(name);
        app.templates().Register("box", [](sky::GameObject& root) {
            sky::RelayView& view = root.AddComponent<sky::RelayView>();
            view.AddObserved(root.AddComponent<RpcReceiver>());
        });
    }

    static sky::App::Options Options(const std::string& name) {
        sky::App::Options options;
        options.name = name;
        options.consoleLog = false;
        return options;
    }

    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    bool Heard(const std::string& line) const {
        return std::find(journal->begin(), journal->end(), line) != journal->end();
    }
    // Runs `work` with this device's App current.
    template <class F>
    auto With(F&& work) {
        const sky::App::Scope scope(app);
        return work();
    }

    sky::App app;
    std::shared_ptr<std::vector<std::string>> journal;
};

// A room server and devices of type D on one in-process loopback network, all stepped together in
// 20 ms ticks: the network's clock, the server and every App advance in lock step, so runs are
// reproducible.
template <class D>
class LoopbackRoomFixture : public ::testing::Test {
protected:
    explicit LoopbackRoomFixture(sky::wire::LoopbackOptions options = {}, std::string appId = "skydrop-dev",
                                 std::vector<std::string> gameVersions = {})
        : net(options) {
        sky::server::ServerConfig config;
        config.appId = std::move(appId);
        config.gameVersions = std::move(gameVersions);
        server = std::make_unique<sky::server::RoomServer>(config, net.Listen(0));
        server->SetClock([this] { return static_cast<std::int64_t>(net.nowMs()); });
    }

    void Tick() {
        net.Advance(20);
        server->Step();
        for (auto& device : devices) {
            device->app.Step(0.02);
        }
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            Tick();
        }
    }
    // Ticks until `done` holds; false after `maxTicks`.
    bool TickUntil(const std::function<bool()>& done, int maxTicks = 500) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) {
                return true;
            }
            Tick();
        }
        return done();
    }
    // As TickUntil, for what the server finishes on a worker thread of its own (staff password checks):
    // ticks for at least `maxTicks`, then on until `done` holds or `seconds` of wall time have passed.
    bool TickUntilWorkerDone(const std::function<bool()>& done, double seconds = 10.0, int maxTicks = 500) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (int i = 0; i < maxTicks || std::chrono::steady_clock::now() < deadline; ++i) {
            if (done()) {
                return true;
            }
            Tick();
            if (i >= maxTicks) {
                std::this_thread::yield();
            }
        }
        return done();
    }

    sky::wire::LoopbackNetwork net;
    std::unique_ptr<sky::server::RoomServer> server;
    std::vector<std::unique_ptr<D>> devices;
};

class RoomFixture : public LoopbackRoomFixture<Device> {
protected:
    using LoopbackRoomFixture::LoopbackRoomFixture;

    // `link`: conditions of this device's own network (a phone on a poor link), else the network's.
    Device& AddDevice(const std::string& name, const std::string& gameVersion = "1.0",
                      const std::optional<sky::wire::LoopbackOptions>& link = std::nullopt) {
        devices.push_back(std::make_unique<Device>(name));
        Device& device = *devices.back();
        auto connection = std::make_unique<sky::RelayWireConnection>(link ? net.Client(*link) : net.Client(),
                                                                     "loopback", server->port(),
                                                                     sky::RelayWireConnection::Mode::Stepped);
        device.With([&] { return device.client().ConnectWith(std::move(connection), gameVersion); });
        return device;
    }

    Device& InLobby(const std::string& name,
                    const std::optional<sky::wire::LoopbackOptions>& link = std::nullopt) {
        Device& device = AddDevice(name, "1.0", link);
        EXPECT_TRUE(TickUntil([&] { return device.client().inLobby(); }))
            << name << " never reached the lobby";
        return device;
    }

    void Create(Device& device, const std::string& room, sky::RoomOptions options = {}) {
        device.With([&] { return device.client().CreateRoom(room, options); });
        ASSERT_TRUE(TickUntil([&] { return device.client().inRoom(); }))
            << device.app.name() << " never made " << room;
    }
    void Join(Device& device, const std::string& room, const std::string& password = {}) {
        device.With([&] { return device.client().JoinRoom(room, password); });
        ASSERT_TRUE(TickUntil([&] { return device.client().inRoom(); }))
            << device.app.name() << " never joined " << room;
    }
};
