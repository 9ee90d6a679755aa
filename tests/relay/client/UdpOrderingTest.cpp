/*
 * Checks that stream reads and calls from one client reach another in the order they were sent,
 * over real UDP sockets. The fixture starts a server, and UdpDevices steps both Apps until a
 * condition holds or its deadline passes. One device creates the room and a sequenced object, and
 * the other records what arrives on its copy.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/server/ServerRunner.h"
#include "platform/wire/EnetTransport.h"
#include "relay/client/RoomFixture.h"
#include "relay/client/Sequencer.h"
#include "relay/client/UdpDevices.h"

using namespace sky;

namespace {

// Over real UDP: a room server on its own thread, each device's ENet serviced by its network thread;
// the test waits for conditions with deadlines.
class UdpRoomTest : public ::testing::Test {
protected:
    UdpRoomTest() {
        server::ServerConfig config;
        config.address = "127.0.0.1";
        // Port 0 lets the system pick a free port, so AddDevice must ask the runner for the real
        // one.
        config.port = 0;
        config.appId = "skydrop-dev";
        runner = std::make_unique<server::ServerRunner>(config);
    }

    Device& AddDevice(const std::string& name) {
        return devices.Add(name, runner->port(), [this](Device& device) { RegisterSequencer(device); });
    }
    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return devices.StepUntil(done, seconds);
    }

    // The server goes first, so the devices' disconnects at the end reach no one.
    UdpDevices devices;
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
    // Looked up afresh on each call, since the copy does not exist on bob's side until the
    // instantiation arrives.
    auto copy = [&]() -> Sequencer* {
        RelayView* view = bob.client().FindView(viewId);
        return view != nullptr ? view->gameObject().GetComponent<Sequencer>() : nullptr;
    };
    // Waiting for both kinds of traffic ensures the order check has calls and stream reads to
    // compare.
    ASSERT_TRUE(StepUntil([&] { return copy() != nullptr && copy()->calls >= 60 && copy()->streams >= 10; }));
    EXPECT_TRUE(InSendOrder(copy()->seen));
    EXPECT_GE(bob.client().ping(), 0);
}

}  // namespace
