/*
 * Starts two server processes that share one redis-server and checks that they act as a single
 * fleet: rooms made on one are listed by the other and can be joined from it. SetUp brings up
 * redis, then the servers, and waits for each to report its port and the registry. A test body
 * then adds devices on either port and moves everything forward through StepUntil. Requests made
 * on a client only show their result while stepping, so each expectation about the network is a
 * polled condition with a time limit. The later tests kill redis or one server in mid-run and
 * watch the room lists change.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/relay/RelayNetwork.h"
#include "relay/client/UdpDevices.h"
#include "server/RedisProcess.h"

using namespace sky;

namespace {

// Counts the updates that reach a copy; its owner writes a new number into every one.
class FleetBeacon : public Behaviour, public RelayObservable {
public:
    std::string TypeName() const override { return "FleetBeacon"; }
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo&) override {
        // The owner raises sent before writing it, so two writes in a row never carry the same
        // number. A copy counts the read in updates, and Serialize then overwrites its sent with
        // the owner's number.
        stream.isWriting() ? ++sent : ++updates;
        stream.Serialize(sent);
    }
    int sent = 0;
    int updates = 0;
};

// Gives the number of stream updates this device has received for the beacon owned by that actor.
int FleetBeaconUpdates(Device& device, int owner) {
    const auto beacons = device.With([] { return GameObject::FindObjectsOfType<FleetBeacon>(); });
    for (const FleetBeacon* beacon : beacons) {
        const RelayView* view = beacon->gameObject().GetComponent<RelayView>();
        // The isMine test skips the owner's own beacon, which only writes and so would report 0
        // updates for ever.
        if (view != nullptr && view->ownerActorNr() == owner && !view->isMine()) {
            return beacon->updates;
        }
    }
    // A missing copy gives -1, so a wait for a count above 0 also waits for the object itself to
    // arrive.
    return -1;
}

// Reads the list the client holds at this moment, so callers poll it inside StepUntil.
bool Lists(Device& device, const std::string& room) {
    const auto& rooms = device.client().roomList();
    return std::any_of(rooms.begin(), rooms.end(), [&](const RoomInfo& info) { return info.name == room; });
}

// Two skydrop-server processes, two workers each, sharing their rooms through a redis-server of the
// test's own; devices over real UDP.
class RedisFleetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (server::test::RedisProcess::Binary().empty()) {
            // The skip returns from SetUp, but gtest still runs TearDown, which therefore has to
            // cope with servers that were never started.
            GTEST_SKIP()
                << "redis-server is not installed (Debian package redis-server): the fleet tests need it";
        }
        // Redis comes first because its endpoint goes on the command line of both servers.
        redis = std::make_unique<server::test::RedisProcess>();
        ASSERT_TRUE(redis->ready()) << "redis-server did not start on port " << redis->port();
        // One ticket key for the fleet, as an operator sets it; the processes inherit it.
        setenv("SKYDROP_TICKET_KEY", "5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed", 1);
        // Port 0 leaves the choice of port to the system, so parallel runs do not collide; the
        // real ports are read back below.
        for (auto* process : {&first, &second}) {
            *process = std::make_unique<server::test::ServerProcess>(std::vector<std::string>{
                "--port", "0", "--app-id", "skydrop-dev", "--workers", "2", "--redis", redis->endpoint()});
        }
        firstPort = first->WaitForPort();
        secondPort = second->WaitForPort();
        ASSERT_NE(firstPort, 0);
        ASSERT_NE(secondPort, 0);
        // Both servers must have reached the registry before a test body runs, since the tests
        // expect a room made on one to show up in the other's list.
        ASSERT_FALSE(first->WaitFor("room registry at .* is reached").empty());
        ASSERT_FALSE(second->WaitFor("room registry at .* is reached").empty());
    }
    void TearDown() override {
        // Devices go while the servers are still running, so the SIGTERM below meets servers
        // without these clients.
        devices.Clear();
        for (auto* process : {&first, &second}) {
            // The pointer is null after a skip or an early failure in SetUp, and for a server that
            // a test killed and reset itself. Any server still here must exit with status 0.
            if (*process) {
                EXPECT_EQ((*process)->Stop(SIGTERM), 0);
            }
        }
        // The environment belongs to the whole test binary, so the key must not leak into later
        // tests.
        unsetenv("SKYDROP_TICKET_KEY");
    }

    // Connects a device to the server on this port and returns it once it is in the lobby. Every
    // device registers the same "beacon" template, so that an object instantiated by name on one
    // can be built on the others.
    Device& Add(const std::string& name, std::uint16_t port) {
        Device& device = devices.Add(name, port, [](Device& d) {
            d.app.templates().Register("beacon", [](GameObject& root) {
                RelayView& view = root.AddComponent<RelayView>();
                view.AddObserved(root.AddComponent<FleetBeacon>());
            });
        });
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // returns a reference.
        EXPECT_TRUE(StepUntil([&] { return device.client().inLobby(); })) << name;
        return device;
    }
    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return devices.StepUntil(
            [&] {
                // Drains the servers before every check of the condition. The null test matters
                // once a test has reset second.
                for (auto* process : {&first, &second}) {
                    if (*process) {
                        (*process)->Drain();
                    }
                }
                return done();
            },
            seconds);
    }

    // Members are destroyed in reverse order: the devices first, then the servers, and redis last,
    // after the servers that use it.
    std::unique_ptr<server::test::RedisProcess> redis;
    std::unique_ptr<server::test::ServerProcess> first;
    std::unique_ptr<server::test::ServerProcess> second;
    std::uint16_t firstPort = 0;
    std::uint16_t secondPort = 0;
    UdpDevices devices;
};

}  // namespace

TEST_F(RedisFleetTest, TwoProcessesServeOneRoomListAndAJoinGoesToTheProcessThatHostsTheRoom) {
    Device& ana = Add("ana", firstPort);
    Device& bob = Add("bob", secondPort);
    RoomOptions options;
    options.maxPlayers = 4;
    options.properties = {{"map", Value("isle")}};
    options.lobbyProperties = {"map"};
    ana.With([&] { return ana.client().CreateRoom("arena", options); });
    ASSERT_TRUE(StepUntil([&] { return ana.client().inRoom() && Lists(bob, "arena"); }));

    bob.With([&] { return bob.client().JoinRoom("arena"); });
    ASSERT_TRUE(StepUntil([&] { return bob.client().inRoom() && ana.client().playerList().size() == 2; }));

    // Counts are the fleet's, and a random join finds the room in the other process too.
    Device& cid = Add("cid", secondPort);
    // Cid is connected to the second server and is in no room yet, so one room and two players can
    // only be arena with ana and bob.
    ASSERT_TRUE(StepUntil(
        [&] { return cid.client().countOfRooms() == 1 && cid.client().countOfPlayersInRooms() == 2; }));
    cid.With([&] { return cid.client().JoinRandomRoom({{"map", Value("isle")}}, 0); });
    ASSERT_TRUE(StepUntil([&] { return cid.client().inRoom() && ana.client().playerList().size() == 3; }));
    EXPECT_EQ(cid.client().room()->name(), "arena");
}

TEST_F(RedisFleetTest, RedisKilledAndRestartedDuringPlayLeavesTheRoomsRunningAndTheListsRecover) {
    Device& ana = Add("ana", firstPort);
    Device& bob = Add("bob", secondPort);
    Device& dan = Add("dan", secondPort);
    ana.With([&] { return ana.client().CreateRoom("arena", {}); });
    ASSERT_TRUE(StepUntil([&] { return ana.client().inRoom() && Lists(bob, "arena"); }));
    bob.With([&] { return bob.client().JoinRoom("arena"); });
    dan.With([&] { return dan.client().CreateRoom("bravo", {}); });
    ASSERT_TRUE(StepUntil([&] { return bob.client().inRoom() && dan.client().inRoom(); }));
    ana.With([&] { return RelayNetwork::Instantiate("beacon", Vector3(0), Quaternion(1, 0, 0, 0)); });
    // Ana made the room, so she is actor 1.
    ASSERT_TRUE(StepUntil([&] { return FleetBeaconUpdates(bob, 1) > 0; }));

    redis->Kill();
    EXPECT_FALSE(first->WaitFor("room registry at .* is away").empty());
    // The room goes on while the registry is away: streams keep flowing between the processes' players.
    const int before = FleetBeaconUpdates(bob, 1);
    ASSERT_TRUE(StepUntil([&] { return FleetBeaconUpdates(bob, 1) >= before + 20; }));
    // A lobby lists only its own process's rooms meanwhile.
    Device& eve = Add("eve", firstPort);
    ASSERT_TRUE(StepUntil([&] { return Lists(eve, "arena") && !Lists(eve, "bravo"); }));

    ASSERT_TRUE(redis->Restart()) << "redis-server did not come back on port " << redis->port();
    EXPECT_FALSE(first->WaitFor("room registry at .* is back").empty());
    // No device touches bravo after the restart, so the servers alone must bring it back into the
    // list.
    ASSERT_TRUE(StepUntil([&] { return Lists(eve, "arena") && Lists(eve, "bravo"); }));
    EXPECT_TRUE(ana.client().inRoom() && bob.client().inRoom() && dan.client().inRoom());
    EXPECT_EQ(ana.client().playerList().size(), 2u);
    const int later = FleetBeaconUpdates(bob, 1);
    ASSERT_TRUE(StepUntil([&] { return FleetBeaconUpdates(bob, 1) >= later + 10; }));
}

TEST_F(RedisFleetTest, AProcessKilledWithoutAGoodbyeDropsOutOfTheOthersListsWhenItsEntryExpires) {
    Device& ana = Add("ana", firstPort);
    Device& dan = Add("dan", secondPort);
    ana.With([&] { return ana.client().CreateRoom("arena", {}); });
    dan.With([&] { return dan.client().CreateRoom("bravo", {}); });
    ASSERT_TRUE(StepUntil([&] { return ana.client().inRoom() && dan.client().inRoom(); }));
    Device& eve = Add("eve", firstPort);
    // Both rooms must be listed first; otherwise bravo's absence later could just mean that it had
    // never arrived.
    ASSERT_TRUE(StepUntil([&] { return Lists(eve, "arena") && Lists(eve, "bravo"); }));

    // SIGKILL cannot be caught, so the process has no chance to withdraw its rooms, and the
    // default 10 seconds of StepUntil must cover the expiry.
    second->Stop(SIGKILL);
    // The reset makes StepUntil and TearDown pass over the dead process, whose exit status would
    // not be 0.
    second.reset();
    ASSERT_TRUE(StepUntil([&] { return Lists(eve, "arena") && !Lists(eve, "bravo"); }));
    EXPECT_TRUE(ana.client().inRoom());
}
