#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/server/RoomServer.h"
#include "platform/wire/LoopbackTransport.h"
#include "server/RawPeer.h"

namespace sky::server::test {

inline constexpr const char* kAppId = "skydrop-test";

// A room server on a loopback network, stepped with its raw peers in turn.
class ServerTest : public ::testing::Test {
protected:
    ServerTest() { Start(ServerConfig{}); }

    void Start(ServerConfig config) {
        config.appId = kAppId;
        peers.clear();
        server.reset();
        network = std::make_unique<wire::LoopbackNetwork>();
        server = std::make_unique<RoomServer>(std::move(config), network->Listen(7350, 8192));
        auto* net = network.get();
        server->SetClock([net] { return static_cast<std::int64_t>(net->nowMs()); });
    }

    // Steps the server and every peer until nothing moves (loopback with no delay settles at once).
    void Settle(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            // Staff logins are checked off the server's thread: their answers come with a later step.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (server->pendingLogins() > 0 && std::chrono::steady_clock::now() < deadline) {
                server->Step();
                std::this_thread::yield();
            }
            server->Step();
            for (auto& p : peers) {
                p->Pump();
            }
        }
    }

    RawPeer& Raw() {
        peers.push_back(std::make_unique<RawPeer>(network->Client(), "127.0.0.1", 7350));
        Settle();
        return *peers.back();
    }

    // A peer past the handshake.
    RawPeer& Connect(const std::string& nickname, const std::string& version = "1.0") {
        RawPeer& p = Raw();
        p.Send(p.MakeHello(kAppId, version, nickname));
        Settle();
        EXPECT_EQ(p.Take<wire::Welcome>().size(), 1u) << nickname << " was not welcomed";
        return p;
    }

    // A peer that created `room` and is its first actor.
    RawPeer& Host(const std::string& nickname, const std::string& room, wire::RoomOptions options = {},
                  const std::string& version = "1.0") {
        RawPeer& p = Connect(nickname, version);
        if (options.password.empty()) {
            p.Send(wire::CreateRoom{room, options, {}});
        } else {
            p.SendSealed(wire::CreateRoom{room, options, {}});
        }
        Settle();
        const auto joined = p.TakeLast<wire::RoomJoined>();
        EXPECT_TRUE(joined && joined->created) << nickname << " did not create " << room;
        return p;
    }

    RawPeer& Member(const std::string& nickname, const std::string& room,
                    const std::string& version = "1.0") {
        RawPeer& p = Connect(nickname, version);
        p.Send(wire::JoinRoom{room, "", {}});
        Settle();
        EXPECT_TRUE(p.TakeLast<wire::RoomJoined>()) << nickname << " did not join " << room;
        return p;
    }

    void ClearAll() {
        for (auto& p : peers) {
            p->inbox.clear();
        }
    }

    bool Logged(const std::string& fragment) const { return server->log().Contains(fragment); }

    std::unique_ptr<wire::LoopbackNetwork> network;
    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<RawPeer>> peers;
};

}  // namespace sky::server::test
