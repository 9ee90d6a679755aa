#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/relay/EnetTransport.h"
#include "platform/server/ServerRunner.h"
#include "relay/client/RoomFixture.h"
#include "relay/client/Sequencer.h"

using namespace sky;

namespace {

// Over real UDP: a room server on its own thread, each device's ENet serviced by its network thread;
// the test waits for conditions with deadlines.
class UdpRoomTest : public ::testing::Test {
protected:
    UdpRoomTest() {
        server::ServerConfig config;
        config.address = "127.0.0.1";
        config.port = 0;
        config.appId = "skydrop-dev";
        runner = std::make_unique<server::ServerRunner>(config);
    }

    Device& AddDevice(const std::string& name) {
        devices.push_back(std::make_unique<Device>(name));
        Device& device = *devices.back();
        RegisterSequencer(device);
        auto connection = std::make_unique<RelayWireConnection>(
            relay::EnetTransport::Client(), "127.0.0.1", runner->port(), RelayWireConnection::Mode::Threaded);
        device.With([&] { return device.client().ConnectWith(std::move(connection), "1.0"); });
        return device;
    }

    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            for (auto& device : devices) {
                device->app.Step(0.02);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The server goes first, so the devices' disconnects at the end reach no one.
    std::vector<std::unique_ptr<Device>> devices;
    std::unique_ptr<server::ServerRunner> runner;
};

TEST_F(UdpRoomTest, StreamReadsAndCallsArriveInSendOrderOverUdp) {
    Device& ana = AddDevice("ana");
    Device& bob = AddDevice("bob");
    ASSERT_TRUE(StepUntil([&] { return ana.client().inLobby() && bob.client().inLobby(); }));
    ana.With([&] { return ana.client().CreateRoom("r", RoomOptions{}); });
    ASSERT_TRUE(StepUntil([&] { return ana.client().inRoom(); }));
    bob.With([&] { return bob.client().JoinRoom("r"); });
    ASSERT_TRUE(StepUntil([&] { return bob.client().inRoom(); }));
    int viewId = 0;
    ana.With([&] {
        viewId = ana.client()
                     .Instantiate("seq", Vector3(0), Quaternion(1, 0, 0, 0))
                     ->GetComponent<RelayView>()
                     ->viewID();
        return 0;
    });
    auto copy = [&]() -> Sequencer* {
        RelayView* view = bob.client().FindView(viewId);
        return view != nullptr ? view->gameObject().GetComponent<Sequencer>() : nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return copy() != nullptr && copy()->calls >= 60 && copy()->streams >= 10; }));
    EXPECT_TRUE(InSendOrder(copy()->seen));
    EXPECT_GE(bob.client().ping(), 0);
}

}  // namespace
