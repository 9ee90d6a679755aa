#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/embedded/EmbeddedServer.h"
#include "platform/engine/Settings.h"
#include "relay/client/RoomFixture.h"

using namespace sky;

namespace {

// A fresh install's settings name the region "local": the client starts the room server in its own
// process on a free loopback port and connects to it over UDP, with no set-up.
TEST(EmbeddedServer, LocalRegionConnectsToAnInProcessServer) {
    InstallEmbeddedServer();
    Device device("solo");
    ASSERT_EQ(device.app.settings().defaultRegion(), "local");
    ASSERT_TRUE(device.With([&] { return device.client().ConnectUsingSettings("1.0"); }));
    EXPECT_EQ(device.client().region(), "local");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!device.client().inLobby() && std::chrono::steady_clock::now() < deadline) {
        device.app.Step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(device.client().inLobby()) << ClientStateName(device.client().state());
    EXPECT_TRUE(device.Heard("OnConnectedToMaster"));
    EXPECT_FALSE(device.client().userId().empty()) << "the server assigns a user id";
    EXPECT_TRUE(device.app.log().Contains("Embedded room server on 127.0.0.1:"));
}

TEST(EmbeddedServer, UnknownRegionIsRefusedWithAReason) {
    Device device("solo");
    EXPECT_FALSE(device.With([&] { return device.client().ConnectToRegion("mars", "1.0"); }));
    EXPECT_TRUE(device.app.log().Contains("no endpoint for region \"mars\""));
    EXPECT_EQ(device.client().state(), ClientState::PeerCreated);
    device.app.Step(0.02);
    EXPECT_TRUE(device.Heard("OnFailedToConnect InvalidRegion")) << "the lobby learns why";
}

}  // namespace
