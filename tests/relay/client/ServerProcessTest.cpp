/*
 * Starts one server process, steps several client Apps against it and checks what each device
 * hears from the others. The fixture learns the port from the server, and the tests add devices
 * that dial it. Because the network runs on threads of its own, results are polled through
 * StepUntil rather than expected after a fixed number of steps. One test plays through a match
 * with a late joiner and a leaver; the other kills the server under a running room.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/wire/EnetTransport.h"
#include "relay/client/RoomFixture.h"
#include "relay/client/UdpDevices.h"
#include "server/ServerProcess.h"

using namespace sky;

namespace {

// Two and three Apps through a real skydrop-server process over UDP: each App's ENet runs on its
// network thread; the test steps the Apps and waits for conditions with deadlines.
class ServerProcessTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so the real one has to come from WaitForPort. Both
    // tests check it for 0 before they add a device.
    ServerProcessTest() : process({"--port", "0", "--app-id", "skydrop-dev"}) {
        port = process.WaitForPort();
    }
    // The devices go first, while the server they are connected to still runs.
    ~ServerProcessTest() override {
        devices.Clear();
        process.Stop(SIGTERM);
    }

    Device& AddDevice(const std::string& name) { return devices.Add(name, port); }
    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return devices.StepUntil(done, seconds);
    }

    server::test::ServerProcess process;
    std::uint16_t port = 0;
    UdpDevices devices;
};

// Null until the view has reached the device, so polled conditions test the result. Dereferencing
// it directly is right only after such a wait has succeeded.
RpcReceiver* ReceiverOn(Device& device, int viewId) {
    RelayView* view = device.client().FindView(viewId);
    return view != nullptr ? view->gameObject().GetComponent<RpcReceiver>() : nullptr;
}

TEST_F(ServerProcessTest, TwoAppsShareARoomThroughTheServerProcess) {
    ASSERT_NE(port, 0) << "the server printed no port";
    Device& ana = AddDevice("ana");
    Device& bob = AddDevice("bob");
    ASSERT_TRUE(StepUntil([&] { return ana.client().inLobby() && bob.client().inLobby(); }));

    RoomOptions options;
    options.maxPlayers = 4;
    options.properties = {{"GameMode", "FFA"}};
    options.lobbyProperties = {"GameMode"};
    ana.With([&] { return ana.client().CreateRoom("arena", options); });
    // The two facts reach two devices over separate connections, in no fixed order, so both are
    // awaited before front() is read.
    ASSERT_TRUE(StepUntil([&] { return ana.client().inRoom() && bob.client().roomList().size() == 1; }));
    EXPECT_EQ(bob.client().roomList().front().properties.Find("GameMode")->AsString(), "FFA");

    bob.With([&] { return bob.client().JoinRoom("arena"); });
    ASSERT_TRUE(StepUntil([&] { return bob.client().inRoom() && ana.client().playerList().size() == 2; }));

    // Properties, an event, a buffered call and a stream.
    int viewId = 0;
    ana.With([&] {
        ana.client().localPlayer().SetCustomProperties({{"Team", "Delta"}});
        RaiseEventOptions others;
        ana.client().RaiseEvent(9, Value("hi"), others);
        GameObject* box = ana.client().Instantiate("box", Vector3(0), Quaternion(1, 0, 0, 0));
        RelayView& view = *box->GetComponent<RelayView>();
        viewId = view.viewID();
        view.RPC("Hit", sky::RpcTarget::AllBuffered, 5, "ana");
        // No call passes the 77, so finding it on bob's copy shows that the stream arrived.
        box->GetComponent<RpcReceiver>()->counter = 77;
        return 0;
    });
    // Property, event, call and stream may come in at different steps. Player 1 is ana, who
    // created the room.
    ASSERT_TRUE(StepUntil([&] {
        const RelayPlayer* host = bob.client().FindPlayer(1);
        const RpcReceiver* copy = ReceiverOn(bob, viewId);
        return host != nullptr && host->Property("Team") != nullptr && bob.Heard("OnEvent 9 from 1") &&
               copy != nullptr && !copy->calls.empty() && copy->counter == 77;
    }));
    EXPECT_EQ(ReceiverOn(bob, viewId)->calls.front(), "Hit 5 ana");

    // A late joiner gets the object and the buffered call.
    Device& cid = AddDevice("cid");
    ASSERT_TRUE(StepUntil([&] { return cid.client().inLobby(); }));
    cid.With([&] { return cid.client().JoinRoom("arena"); });
    ASSERT_TRUE(StepUntil([&] {
        const RpcReceiver* copy = ReceiverOn(cid, viewId);
        return copy != nullptr && copy->calls.size() == 1;
    }));
    EXPECT_EQ(ReceiverOn(cid, viewId)->calls.front(), "Hit 5 ana");

    // Leaving.
    bob.With([&] { return bob.client().LeaveRoom(); });
    ASSERT_TRUE(StepUntil([&] { return bob.client().inLobby() && ana.Heard("OnPlayerLeftRoom bob"); }));
    // Three were in the room; ana and cid remain.
    EXPECT_EQ(ana.client().playerList().size(), 2u);
}

TEST_F(ServerProcessTest, AServerKilledMidMatchSendsEveryClientOutOfItsRoomWithinItsTimeout) {
    ASSERT_NE(port, 0) << "the server printed no port";
    // Both devices get this time-out. The wait after the kill allows 3 * 2000 / 1000.0 = 6
    // seconds.
    constexpr std::uint32_t kTimeoutMs = 2000;
    Device& ana = devices.Add("ana", port, {}, kTimeoutMs);
    Device& bob = devices.Add("bob", port, {}, kTimeoutMs);
    ASSERT_TRUE(StepUntil([&] { return ana.client().inLobby() && bob.client().inLobby(); }));
    ana.With([&] { return ana.client().CreateRoom("arena", RoomOptions{}); });
    ASSERT_TRUE(StepUntil([&] { return ana.client().inRoom(); }));
    bob.With([&] { return bob.client().JoinRoom("arena"); });
    ASSERT_TRUE(StepUntil([&] { return bob.client().inRoom() && ana.client().playerList().size() == 2; }));
    ana.With([&] { return ana.client().Instantiate("box", Vector3(0), Quaternion(1, 0, 0, 0)) != nullptr; });
    // The kill has to hit a room whose traffic demonstrably flows between the two.
    ASSERT_TRUE(StepUntil([&] { return bob.client().FindView(1001) != nullptr; }));

    // SIGKILL cannot be caught, so the server says no goodbye and the clients must notice its
    // silence.
    process.Signal(SIGKILL);
    // Within the time-out, give or take ENet's checks of a silent peer.
    ASSERT_TRUE(
        StepUntil([&] { return !ana.client().inRoom() && !bob.client().inRoom(); }, 3 * kTimeoutMs / 1000.0));
    for (Device* d : {&ana, &bob}) {
        EXPECT_TRUE(d->Heard("OnDisconnected ServerTimeout")) << d->app.name() << " was told why";
        EXPECT_FALSE(d->client().isConnected()) << d->app.name();
    }
}

}  // namespace
