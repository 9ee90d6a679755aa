/*
 * Connects a client to a room server running in its own process, over real loopback sockets and
 * wall-clock time. Two of the tests install the embedded server before they connect, then step the
 * app in small frames until the client reaches the awaited state or ten seconds pass. The
 * remaining test skips the installation and asks for a region that has no endpoint, so its outcome
 * is known after a single frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>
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
    // Each pass advances the app by 20 ms but sleeps about 2 ms, so app time can run up to ten
    // times faster than real time. The deadline uses the steady clock, which bounds the real wait
    // whatever the app's clock says.
    while (!device.client().inLobby() && std::chrono::steady_clock::now() < deadline) {
        device.app.Step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(device.client().inLobby()) << ClientStateName(device.client().state());
    EXPECT_TRUE(device.Heard("OnConnectedToMaster"));
    EXPECT_FALSE(device.client().userId().empty()) << "the server assigns a user id";
    EXPECT_TRUE(device.app.log().Contains("Embedded room server on 127.0.0.1:"));
}

// With "recordDir" in the settings the embedded server keeps a replay file of every room it hosts.
TEST(EmbeddedServer, TheRecordSettingKeepsAReplayOfEachRoom) {
    InstallEmbeddedServer();
    const auto dir =
        std::filesystem::temp_directory_path() / ("skydrop-embedded-record-" + std::to_string(::getpid()));
    // The wait further down takes any entry in this directory as the replay, so leftovers from an
    // earlier process with the same id must go first.
    std::filesystem::remove_all(dir);
    const auto settings = dir.string() + ".json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the app is given its path.
    std::ofstream(settings) << nlohmann::json{{"recordDir", dir.string()}}.dump();
    App::Options options = Device::Options("solo");
    options.settingsPath = settings;
    App app(options);
    const App::Scope scope(app);
    RelayClient& client = app.Service<RelayClient>();
    ASSERT_TRUE(client.ConnectUsingSettings("1.0"));
    const auto waitFor = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            app.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asking once more lets a condition met by the very last step count even if the deadline
        // passed meanwhile.
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return client.inLobby(); }));
    client.CreateRoom("kept", RoomOptions{});
    ASSERT_TRUE(waitFor([&] { return client.inRoom(); }));
    // The existence check comes first because is_empty throws on a missing path.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dir) && !std::filesystem::is_empty(dir); }));
    EXPECT_EQ(std::filesystem::begin(std::filesystem::directory_iterator(dir))->path().extension(),
              ".skyrec");
    client.Disconnect();
    std::filesystem::remove_all(dir);
    // The settings file sits beside the directory, not in it, so it needs its own removal.
    std::filesystem::remove(settings);
}

TEST(EmbeddedServer, UnknownRegionIsRefusedWithAReason) {
    Device device("solo");
    EXPECT_FALSE(device.With([&] { return device.client().ConnectToRegion("mars", "1.0"); }));
    EXPECT_TRUE(device.app.log().Contains("no endpoint for region \"mars\""));
    EXPECT_EQ(device.client().state(), ClientState::PeerCreated);
    // The refusal is returned and logged at once, but the callback is heard only after a frame has
    // run.
    device.app.Step(0.02);
    EXPECT_TRUE(device.Heard("OnFailedToConnect InvalidRegion")) << "the lobby learns why";
}

}  // namespace
