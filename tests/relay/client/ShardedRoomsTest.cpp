/*
 * Runs a cluster of three room servers and their clients in one process on simulated time, and
 * checks where rooms are placed, how clients reach them and what a failing room does to its
 * neighbour. Tick drives everything: it advances the loopback network, then steps the workers,
 * then the devices. Devices enter through InLobby, which connects them to worker 0, and HostOf
 * looks inside the workers to see where a room really lives. Beacons supply a stream whose
 * arrivals can be counted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/relay/RelayNetwork.h"
#include "platform/server/RoomRegistry.h"
#include "platform/server/RoomTicket.h"
#include "relay/client/RoomFixture.h"

using namespace sky;

namespace {

// Counts the updates that reach a copy; its owner writes a new number into every one.
class Beacon : public Behaviour, public RelayObservable {
public:
    std::string TypeName() const override { return "Beacon"; }
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo&) override {
        // The owner raises the number before it is written, so the first update carries 1. A copy
        // counts the arrival separately, because its own sent is overwritten by the value
        // received.
        if (stream.isWriting()) {
            ++sent;
        } else {
            ++updates;
        }
        // One call serves both directions: it writes the field on the owner and reads into it on a
        // copy.
        stream.Serialize(sent);
    }
    int sent = 0;
    int updates = 0;
};

// Needed on each device, since Instantiate names the template by string and a receiving device
// must build its copy from the same name.
void RegisterBeacon(Device& device) {
    device.app.templates().Register("beacon", [](GameObject& root) {
        RelayView& view = root.AddComponent<RelayView>();
        view.AddObserved(root.AddComponent<Beacon>());
    });
}

// The copy of `owner`'s beacon on `device`.
const Beacon* CopyOn(Device& device, int owner) {
    // The search is a static call, so it runs inside With to look at this device's objects. The
    // owner is an actor number, which has meaning only within one room. The result is null while
    // the copy has not arrived.
    const auto beacons = device.With([] { return GameObject::FindObjectsOfType<Beacon>(); });
    for (const Beacon* beacon : beacons) {
        const RelayView* view = beacon->gameObject().GetComponent<RelayView>();
        if (view != nullptr && view->ownerActorNr() == owner && !view->isMine()) {
            return beacon;
        }
    }
    return nullptr;
}

// Three workers of one process on a loopback network, sharing a registry and a ticket key; every
// device dials the first (the lobby). All stepped in lock step, 20 ms a tick.
class ShardedRoomsTest : public ::testing::Test {
protected:
    static constexpr int kWorkers = 3;

    // The workers differ in their id, p/w0 to p/w2, and share the rest: config, registry and key.
    // A key made inside the loop would leave them unable to agree on tickets.
    ShardedRoomsTest() {
        const server::TicketKey key = server::TicketKey::Random();
        server::ServerConfig config;
        config.appId = "skydrop-dev";
        for (int i = 0; i < kWorkers; ++i) {
            auto worker = std::make_unique<server::RoomServer>(config, net.Listen(0));
            // Both clocks follow the network's time, the wall clock from a fixed base, so time
            // passes for the servers only when Tick advances it.
            worker->SetClock([this] { return static_cast<std::int64_t>(net.nowMs()); });
            worker->SetWallClock(
                [this] { return 1'800'000'000'000 + static_cast<std::int64_t>(net.nowMs()); });
            worker->JoinCluster(server::ClusterRole{registry, "p/w" + std::to_string(i), "", key, 10000});
            workers.push_back(std::move(worker));
        }
    }

    // The network moves first because the workers read their time from it. Its 20 ms and the 0.02
    // s given to the Apps are the same step and must change together.
    void Tick() {
        net.Advance(20);
        for (auto& worker : workers) {
            worker->Step();
        }
        for (auto& device : devices) {
            device->app.Step(0.02);
        }
    }
    // The condition is tested before each tick, so one that already holds costs no time. 500 ticks
    // of 20 ms give it 10 simulated seconds. It is evaluated once more for the result, so it
    // should have no side effects.
    bool TickUntil(const std::function<bool()>& done, int maxTicks = 500) {
        for (int i = 0; i < maxTicks && !done(); ++i) {
            Tick();
        }
        return done();
    }

    // The reference stays valid as more devices are added, because the vector holds pointers and
    // growing it does not move a Device. A failed connection is reported with EXPECT, as ASSERT
    // cannot be used in a function that returns a value.
    Device& InLobby(const std::string& name) {
        devices.push_back(std::make_unique<Device>(name));
        Device& device = *devices.back();
        RegisterBeacon(device);
        auto connection = std::make_unique<RelayWireConnection>(net.Client(), "loopback", workers[0]->port(),
                                                                RelayWireConnection::Mode::Stepped);
        device.With([&] { return device.client().ConnectWith(std::move(connection), "1.0"); });
        EXPECT_TRUE(TickUntil([&] { return device.client().inLobby(); })) << name;
        return device;
    }

    // The worker that hosts the room (-1: none).
    int HostOf(const std::string& room) const {
        // The loop runs on after a hit so that a second host for the same name is noticed.
        int host = -1;
        for (int i = 0; i < kWorkers; ++i) {
            if (workers[static_cast<std::size_t>(i)]->FindRoom("1.0", room)) {
                EXPECT_EQ(host, -1) << room << " is hosted twice";
                host = i;
            }
        }
        return host;
    }

    // Declared first and therefore destroyed last: the workers' clocks read it and the devices'
    // connections come from it.
    wire::LoopbackNetwork net;
    std::shared_ptr<server::RoomRegistry> registry = std::make_shared<server::RoomRegistry>();
    std::vector<std::unique_ptr<server::RoomServer>> workers;
    std::vector<std::unique_ptr<Device>> devices;
};

}  // namespace

TEST_F(ShardedRoomsTest, TheClientFollowsRedirectsToItsRoomsWorkerAndEveryLobbyListsEveryRoom) {
    const std::vector<std::string> rooms = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
    // Filled in the order of rooms, so hosts[2] is in charlie and hosts[4] in echo.
    std::vector<Device*> hosts;
    for (const auto& room : rooms) {
        Device& host = InLobby("host-" + room);
        RoomOptions options;
        options.maxPlayers = 4;
        options.properties = {{"map", Value(room)}};
        options.lobbyProperties = {"map"};
        host.With([&] { return host.client().CreateRoom(room, options); });
        ASSERT_TRUE(TickUntil([&] { return host.client().inRoom(); })) << room;
        EXPECT_TRUE(host.Heard("OnCreatedRoom"));
        EXPECT_FALSE(host.Heard("OnConnectedToMaster 2")) << "a redirect is not a new connection";
        hosts.push_back(&host);
    }
    std::set<int> used;
    for (const auto& room : rooms) {
        const int host = HostOf(room);
        ASSERT_NE(host, -1) << room;
        used.insert(host);
    }
    EXPECT_GE(used.size(), 2u) << "rooms are spread over the workers";

    // The watcher dials worker 0, yet the rooms sit on at least two workers, so a full list shows
    // that rooms hosted elsewhere are listed too.
    Device& watcher = InLobby("watcher");
    ASSERT_TRUE(TickUntil([&] { return watcher.client().roomList().size() == rooms.size(); }));

    // A join by name, a random join by a published property, each ending in the room's worker.
    Device& bob = InLobby("bob");
    // Bob joins the channel before he enters a room and sends to it after he has left, without
    // joining again.
    for (Device* d : {&watcher, &bob}) {
        d->With([&] { return d->client().ChatJoin("global"); });
    }
    bob.With([&] { return bob.client().JoinRoom("charlie"); });
    ASSERT_TRUE(
        TickUntil([&] { return bob.client().inRoom() && hosts[2]->client().playerList().size() == 2; }));
    EXPECT_EQ(bob.client().room()->name(), "charlie");
    Device& cid = InLobby("cid");
    // Only one room carries this map value, so the random join has a single possible outcome.
    cid.With([&] { return cid.client().JoinRandomRoom({{"map", Value("echo")}}, 0); });
    ASSERT_TRUE(TickUntil([&] { return cid.client().inRoom(); }));
    EXPECT_EQ(cid.client().room()->name(), "echo");

    // Room traffic flows on the worker's link.
    cid.With([&] { return RelayNetwork::Instantiate("beacon", Vector3(0), Quaternion(1, 0, 0, 0)); });
    // Several updates are required, since the copy's existence alone would show the instantiation
    // but not the stream.
    ASSERT_TRUE(TickUntil([&] {
        const Beacon* copy = CopyOn(*hosts[4], cid.client().localPlayer().actorNumber());
        return copy != nullptr && copy->updates >= 5;
    }));

    // Back from the room, back in the process's lobby: every room listed, the counts adding up, and
    // the chat shared with the menu's other players.
    ASSERT_NE(HostOf("charlie"), 0) << "a room name another worker hosts";
    bob.With([&] { return bob.client().LeaveRoom(); });
    ASSERT_TRUE(
        TickUntil([&] { return bob.client().inLobby() && bob.client().roomList().size() == rooms.size(); }));
    // Six hosts and cid make 7; bob has left and the watcher never entered a room.
    ASSERT_TRUE(TickUntil([&] { return bob.client().countOfPlayersInRooms() == 7; }));
    EXPECT_EQ(bob.client().countOfRooms(), static_cast<int>(rooms.size()));
    bob.With([&] { return bob.client().ChatSend("global", "gg"); });
    const std::string line = "OnChatMessage global " + bob.client().userId() + " gg";
    ASSERT_TRUE(TickUntil([&] { return watcher.Heard(line); }));

    // A room that ends leaves every list.
    hosts[0]->With([&] { return hosts[0]->client().LeaveRoom(); });
    // The host was alone in alpha, so its leaving ends the room and 5 of 6 remain listed.
    ASSERT_TRUE(TickUntil([&] { return watcher.client().roomList().size() == rooms.size() - 1; }));
}

TEST_F(ShardedRoomsTest, ARoomThatThrowsEndsAloneWithANoticeWhileTheRoomBesideItKeepsItsStreamRate) {
    // Both rooms on one worker: the lobby's own, whose names the placement keeps there.
    bool armed = false;
    // The probe holds armed by reference, so the fault can be switched on later without installing
    // it again. The rfind test matches names that begin with "doomed".
    workers[0]->SetRoomProbe([&armed](const std::string&, const std::string& room) {
        if (armed && room.rfind("doomed", 0) == 0) {
            throw std::runtime_error("a fault in the room");
        }
    });
    // Placement depends on the name, so names are tried until one of each kind lands on worker 0.
    // If doomed0 lands elsewhere and doomed1 fits, the next try is calm2.
    std::vector<std::string> names;
    for (int i = 0; names.size() < 2 && i < 64; ++i) {
        Device& probe = InLobby("probe" + std::to_string(i));
        const std::string name = (names.empty() ? "doomed" : "calm") + std::to_string(i);
        probe.With([&] { return probe.client().CreateRoom(name, {}); });
        EXPECT_TRUE(TickUntil([&] { return probe.client().inRoom(); }));
        // Asked while the probe is still inside, because the room ends when its last player
        // leaves.
        if (HostOf(name) == 0) {
            names.push_back(name);
        }
        probe.With([&] { return probe.client().LeaveRoom(); });
        EXPECT_TRUE(TickUntil([&] { return probe.client().inLobby(); }));
    }
    ASSERT_EQ(names.size(), 2u);
    const std::string doomed = names[0];
    const std::string calm = names[1];

    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Device& cid = InLobby("cid");
    Device& dan = InLobby("dan");
    ana.With([&] { return ana.client().CreateRoom(doomed, {}); });
    cid.With([&] { return cid.client().CreateRoom(calm, {}); });
    ASSERT_TRUE(TickUntil([&] { return ana.client().inRoom() && cid.client().inRoom(); }));
    bob.With([&] { return bob.client().JoinRoom(doomed); });
    dan.With([&] { return dan.client().JoinRoom(calm); });
    ASSERT_TRUE(TickUntil([&] { return bob.client().inRoom() && dan.client().inRoom(); }));
    for (Device* d : {&ana, &bob, &cid, &dan}) {
        d->With([&] { return RelayNetwork::Instantiate("beacon", Vector3(0), Quaternion(1, 0, 0, 0)); });
    }
    // Ana and cid each created their room and are actor 1 there, so dan's copy is cid's and bob's
    // is ana's. The rate count below dereferences dan's copy without a check and relies on this
    // wait.
    ASSERT_TRUE(TickUntil([&] { return CopyOn(dan, 1) != nullptr && CopyOn(bob, 1) != nullptr; }));

    // The calm room's rate over 5 s, before and after its neighbour fails.
    auto updatesOver = [&](int ticks) {
        const int before = CopyOn(dan, 1)->updates;
        for (int i = 0; i < ticks; ++i) {
            Tick();
        }
        return CopyOn(dan, 1)->updates - before;
    };
    // 250 ticks of 20 ms are 5 seconds. Measured before the fault is armed, to give the later
    // count its own baseline.
    const int steady = updatesOver(250);
    armed = true;
    ASSERT_TRUE(TickUntil([&] { return !ana.client().inRoom() && !bob.client().inRoom(); }));
    const int after = updatesOver(250);
    // 10 Hz would give 50, so 40 leaves room for timing. With steady at 50 the second count may
    // differ by 5.
    EXPECT_GE(steady, 40) << "10 Hz for 5 s";
    EXPECT_NEAR(after, steady, steady / 10);

    for (Device* d : {&ana, &bob}) {
        EXPECT_TRUE(d->Heard("OnRoomClosed The room failed and was closed")) << d->app.name();
        EXPECT_TRUE(d->Heard("OnLeftRoom")) << d->app.name();
        EXPECT_TRUE(TickUntil([&] { return d->client().inLobby(); })) << d->app.name();
    }
    EXPECT_FALSE(workers[0]->FindRoom("1.0", doomed));
    // The neighbour must still exist on the same worker with both its players, not merely have
    // been recreated or emptied.
    const auto survivor = workers[0]->FindRoom("1.0", calm);
    ASSERT_TRUE(survivor);
    EXPECT_EQ(survivor->actors.size(), 2u);
    EXPECT_TRUE(cid.client().inRoom() && dan.client().inRoom());
    EXPECT_TRUE(workers[0]->log().Contains("failed and was closed"));
}

TEST_F(ShardedRoomsTest, RoomsCreatedWithoutANameGoToTheQuietestWorker) {
    // Counts rooms per worker. The hosts stay in their rooms, so earlier rooms still weigh on the
    // next placement, and six rooms over three workers must end as 2, 2, 2.
    std::vector<int> rooms(kWorkers, 0);
    for (int i = 0; i < 2 * kWorkers; ++i) {
        Device& host = InLobby("host" + std::to_string(i));
        host.With([&] { return host.client().CreateRoom("", {}); });
        ASSERT_TRUE(TickUntil([&] { return host.client().inRoom(); }));
        // The test looks the room up by the name the client reports once inside.
        const int worker = HostOf(host.client().room()->name());
        ASSERT_NE(worker, -1);
        ++rooms[static_cast<std::size_t>(worker)];
        Tick();  // the registry comes round
    }
    EXPECT_EQ(rooms, std::vector<int>(kWorkers, 2));
}
