/*
 * Exercises the relay client against a real room server on the loopback network, with several
 * devices in one process. The tests cover the life of a room, passwords, properties, remote calls,
 * events, streams, chat, clocks, refused connections and lost links. Nearly all follow one
 * pattern: act on a device through With, tick until the effect shows on another, then compare
 * state and journal lines. Actor numbers follow the order of entry, so the creator is actor 1 and
 * the first to join is actor 2. The small fixtures further down change the network delay or the
 * identity that the server accepts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "relay/client/RoomFixture.h"

using namespace sky;

namespace {

// Keeps the order of the list, so comparing the result checks the order of players as well as who
// is present.
std::vector<std::string> Names(const std::vector<RelayPlayer*>& players) {
    std::vector<std::string> out;
    for (const RelayPlayer* p : players) {
        out.push_back(p->nickName());
    }
    return out;
}

// The view must already exist on the device, since it is used even after the expectation fails.
// Polling callers therefore test FindView first in the same condition.
RpcReceiver& ReceiverOf(Device& device, int viewId) {
    RelayView* view = device.client().FindView(viewId);
    EXPECT_NE(view, nullptr) << device.app.name() << " has no view " << viewId;
    return *view->gameObject().GetComponent<RpcReceiver>();
}

using RoomTest = RoomFixture;

TEST_F(RoomTest, CreateListJoinAndLeave) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    RoomOptions options;
    options.maxPlayers = 4;
    options.properties = {{"GameMode", "TDM"}, {"TimeRoom", 600}};
    // Only GameMode is published to the lobby. TimeRoom becomes visible to bob once he has joined,
    // which is checked further down.
    options.lobbyProperties = {"GameMode"};
    Create(ana, "arena", options);
    EXPECT_TRUE(ana.Heard("OnCreatedRoom"));
    EXPECT_TRUE(ana.client().isMasterClient());

    ASSERT_TRUE(TickUntil([&] { return bob.client().roomList().size() == 1; }));
    // A reference into the client's own list, so it is read only until the next tick, which may
    // bring a new list.
    const RoomInfo& listed = bob.client().roomList().front();
    EXPECT_EQ(listed.name, "arena");
    EXPECT_EQ(listed.playerCount, 1);
    EXPECT_EQ(listed.maxPlayers, 4);
    EXPECT_FALSE(listed.isPrivate);
    EXPECT_EQ(listed.properties.Find("GameMode")->AsString(), "TDM");
    EXPECT_FALSE(listed.properties.Contains("TimeRoom")) << "only lobby keys are listed";

    Join(bob, "arena");
    ASSERT_TRUE(TickUntil([&] { return ana.Heard("OnPlayerEnteredRoom bob"); }));
    EXPECT_EQ(Names(ana.client().playerList()), (std::vector<std::string>{"ana", "bob"}));
    EXPECT_EQ(Names(bob.client().playerList()), (std::vector<std::string>{"ana", "bob"}));
    EXPECT_EQ(bob.client().room()->Property("TimeRoom")->AsInt(), 600);
    EXPECT_FALSE(bob.client().isMasterClient());

    bob.With([&] { return bob.client().LeaveRoom(); });
    ASSERT_TRUE(TickUntil([&] { return ana.Heard("OnPlayerLeftRoom bob"); }));
    // A client that leaves a room passes through a transition before it is in the lobby again, and
    // the next request is made from there.
    ASSERT_TRUE(TickUntil([&] { return bob.client().inLobby(); }));
    EXPECT_TRUE(bob.Heard("OnLeftRoom"));

    // A taken name and a missing room fail with their causes.
    bob.With([&] { return bob.client().CreateRoom("arena", RoomOptions{}); });
    ASSERT_TRUE(TickUntil([&] { return bob.Heard("OnCreateRoomFailed room name taken"); }));
    // The same wait follows each failed request, so that one request is over before the next
    // begins.
    ASSERT_TRUE(TickUntil([&] { return bob.client().inLobby(); }));
    bob.With([&] { return bob.client().JoinRoom("nowhere"); });
    ASSERT_TRUE(TickUntil([&] { return bob.Heard("OnJoinRoomFailed room not found"); }));

    // The master leaves: the room is handed over.
    ASSERT_TRUE(TickUntil([&] { return bob.client().inLobby(); }));
    Join(bob, "arena");
    ana.With([&] { return ana.client().LeaveRoom(); });
    // Bob is the only player left, so the role can go to nobody else.
    ASSERT_TRUE(TickUntil([&] { return bob.client().isMasterClient(); }));
    EXPECT_TRUE(bob.Heard("OnMasterClientSwitched bob"));
}

TEST_F(RoomTest, PrivateRoomsNeedTheirPasswordAndNeverShowIt) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    RoomOptions options;
    options.password = "hunter2";
    Create(ana, "vault", options);
    ASSERT_TRUE(TickUntil([&] { return bob.client().roomList().size() == 1; }));
    EXPECT_TRUE(bob.client().roomList().front().isPrivate);

    // The vault is the only room on the server, so a random join that skips it has nothing to
    // match.
    bob.With([&] { return bob.client().JoinRandomRoom(); });
    ASSERT_TRUE(TickUntil([&] { return bob.Heard("OnRelayRandomJoinFailed no match found"); }))
        << "join-random skips private rooms";
    ASSERT_TRUE(TickUntil([&] { return bob.client().inLobby(); }));
    bob.With([&] { return bob.client().JoinRoom("vault", "wrong"); });
    ASSERT_TRUE(TickUntil([&] { return bob.Heard("OnJoinRoomFailed wrong room password"); }));
    ASSERT_TRUE(TickUntil([&] { return bob.client().inLobby(); }));
    Join(bob, "vault", "hunter2");
    // The password must not come back to members disguised as one of the room's properties.
    for (const auto& [key, value] : bob.client().room()->customProperties()) {
        EXPECT_NE(value.AsString(), "hunter2") << key;
    }
}

// Creates a room of its own when a random join finds none, from inside the failure callback.
class CreatesOnRandomFailure : public sky::RelayBehaviour {
public:
    void OnRelayRandomJoinFailed(ErrorCode /*code*/, const std::string& /*message*/) override {
        // Runs inside the callback, so created tells whether the client already accepts a new
        // request at that point. The static call reaches the right client because the callback
        // runs while ana's App is current.
        created = sky::RelayNetwork::CreateRoom("fallback", sky::RoomOptions{});
    }
    bool created = false;
};

TEST_F(RoomTest, AFailedRandomJoinCanBeAnsweredAtOnceWithANewRoom) {
    Device& ana = InLobby("ana");
    // With returns by value, so the lambda hands out a pointer; returning the component itself
    // would copy it.
    CreatesOnRandomFailure* answer =
        ana.With([&] { return &GameObject::Create("answer").AddComponent<CreatesOnRandomFailure>(); });
    ana.With([&] { return ana.client().JoinRandomRoom(); });
    ASSERT_TRUE(TickUntil([&] { return ana.client().inRoom(); }));
    EXPECT_TRUE(answer->created);
    EXPECT_EQ(ana.client().room()->name(), "fallback");
}

TEST_F(RoomTest, PropertiesReachEveryMember) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Create(ana, "r");
    Join(bob, "r");
    bob.With([&] {
        bob.client().localPlayer().SetCustomProperties({{"Kills", 3}, {"Team", "Recon"}});
        return 0;
    });
    // There is no tick between the write and this check, so the value cannot have come back from
    // the server.
    EXPECT_EQ(bob.client().localPlayer().Property("Kills")->AsInt(), 3)
        << "the writer's copy changes at once";
    ASSERT_TRUE(TickUntil([&] {
        // Bob joined second and is actor 2. Until his change arrives, ana sees him without the
        // property.
        const RelayPlayer* seen = ana.client().FindPlayer(2);
        return seen != nullptr && seen->Property("Kills") != nullptr;
    }));
    EXPECT_EQ(ana.client().FindPlayer(2)->Property("Team")->AsString(), "Recon");
    EXPECT_TRUE(ana.Heard("OnPlayerPropertiesUpdate bob Kills Team"));
    EXPECT_TRUE(bob.Heard("OnPlayerPropertiesUpdate bob Kills Team")) << "the writer hears its change too";

    // Bob is not the master, yet his changes to the room take effect.
    bob.With([&] {
        bob.client().room()->SetCustomProperties({{"Team1Score", 5}});
        bob.client().room()->SetOpen(false);
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] { return ana.client().room()->Property("Team1Score") != nullptr; }));
    EXPECT_EQ(ana.client().room()->Property("Team1Score")->AsInt(), 5);
    // Waited for separately, because the property and the closed state are two requests and may
    // arrive in different ticks.
    ASSERT_TRUE(TickUntil([&] { return !ana.client().room()->isOpen(); }));
    EXPECT_TRUE(ana.Heard("OnRoomPropertiesUpdate Team1Score"));
}

TEST_F(RoomTest, BufferedCallsAndCachedObjectsReplayToALateJoiner) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Create(ana, "r");
    Join(bob, "r");
    int viewId = 0;
    ana.With([&] {
        GameObject* box = ana.client().Instantiate("box", Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
        RelayView& view = *box->GetComponent<RelayView>();
        viewId = view.viewID();
        // The four calls mix the targets so that each device ends with a different set: bob gets
        // all four, ana only the AllBuffered one, and a late joiner the two buffered ones.
        view.RPC("Hit", sky::RpcTarget::AllBuffered, 1, "first");
        view.RPC("Ping", sky::RpcTarget::Others);
        view.RPC("Hit", sky::RpcTarget::OthersBuffered, 2, "second");
        view.RPC("Who", sky::RpcTarget::Others);
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] {
        // The null check must come first, because ReceiverOf needs the view to exist.
        return bob.client().FindView(viewId) != nullptr && ReceiverOf(bob, viewId).calls.size() == 4;
    }));
    EXPECT_EQ(ReceiverOf(bob, viewId).calls,
              (std::vector<std::string>{"Hit 1 first", "Ping", "Hit 2 second", "Who ana"}));
    // Ana ran only the first call; the three aimed at Others skip their sender.
    EXPECT_EQ(ReceiverOf(ana, viewId).calls, (std::vector<std::string>{"Hit 1 first"}));
    EXPECT_FLOAT_EQ(bob.client().FindView(viewId)->transform().position().y, 2.0f);

    Device& cid = InLobby("cid");
    Join(cid, "r");
    ASSERT_TRUE(TickUntil([&] {
        return cid.client().FindView(viewId) != nullptr && ReceiverOf(cid, viewId).calls.size() == 2;
    }));
    // Extra ticks let a wrongly replayed Ping or Who arrive, so the exact comparison below would
    // catch it.
    Ticks(10);
    EXPECT_EQ(ReceiverOf(cid, viewId).calls, (std::vector<std::string>{"Hit 1 first", "Hit 2 second"}))
        << "only buffered calls replay, in send order";
    EXPECT_EQ(cid.client().FindView(viewId)->owner()->nickName(), "ana");

    // The owner destroys it: gone everywhere, and gone from the cache for the next joiner.
    ana.With([&] { return ana.client().Destroy(ana.client().FindView(viewId)->gameObject()); });
    ASSERT_TRUE(TickUntil([&] {
        return bob.client().FindView(viewId) == nullptr && cid.client().FindView(viewId) == nullptr;
    }));
    Device& dee = InLobby("dee");
    Join(dee, "r");
    // An absence cannot be polled for. Ten ticks, or 200 ms, give the object time to appear if the
    // server still had it cached.
    Ticks(10);
    EXPECT_EQ(dee.client().FindView(viewId), nullptr);
}

TEST_F(RoomTest, EventsGoToTheirReceivers) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Create(ana, "r");
    Join(bob, "r");
    ana.With([&] {
        RaiseEventOptions all;
        all.receivers = ReceiverGroup::All;
        ana.client().RaiseEvent(7, Value(1), all);
        RaiseEventOptions toBob;
        // Naming the actor restricts the event to bob, and even ana, who raises it, must not hear
        // it.
        toBob.targetActors = {2};
        ana.client().RaiseEvent(8, Value(), toBob);
        return 0;
    });
    // Event 8 was raised after event 7, so once it has arrived the earlier one can be checked
    // without another wait.
    ASSERT_TRUE(TickUntil([&] { return bob.Heard("OnEvent 8 from 1"); }));
    EXPECT_TRUE(bob.Heard("OnEvent 7 from 1"));
    ASSERT_TRUE(TickUntil([&] { return ana.Heard("OnEvent 7 from 1"); }));
    // Checked last, when event 8 has already reached bob and a stray copy to ana would have had
    // time to arrive.
    EXPECT_FALSE(ana.Heard("OnEvent 8 from 1"));
}

TEST_F(RoomTest, StreamsReachCopiesAndPausedDispatchKeepsTheConnection) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Create(ana, "r");
    Join(bob, "r");
    int viewId = 0;
    ana.With([&] {
        GameObject* box = ana.client().Instantiate("box", Vector3(0), Quaternion(1, 0, 0, 0));
        viewId = box->GetComponent<RelayView>()->viewID();
        box->GetComponent<RpcReceiver>()->counter = 42;
        box->GetComponent<RpcReceiver>()->label = "hi";
        return 0;
    });
    // Ana sets the two fields after creating the box, so their values can reach bob only through
    // the stream.
    ASSERT_TRUE(TickUntil(
        [&] { return bob.client().FindView(viewId) != nullptr && ReceiverOf(bob, viewId).counter == 42; }));
    // Label is written in the same stream as counter, so it needs no wait of its own.
    EXPECT_EQ(ReceiverOf(bob, viewId).label, "hi");

    // Minutes of paused dispatch: the messages wait, the connection stays.
    bob.client().SetMessageQueueRunning(false);
    ana.With([&] {
        ana.client().FindView(viewId)->RPC("Ping", sky::RpcTarget::Others);
        return 0;
    });
    // At 50 ticks a second this is 6000 ticks, or two minutes of simulated time.
    Ticks(50 * 60 * 2);
    EXPECT_TRUE(bob.client().inRoom());
    // The call was sent before those two minutes, so an empty list shows that it was held back and
    // not merely slow.
    EXPECT_TRUE(ReceiverOf(bob, viewId).calls.empty());
    bob.client().SetMessageQueueRunning(true);
    // Two ticks are enough because the call is already waiting on bob's side and needs no trip
    // over the network.
    Ticks(2);
    EXPECT_EQ(ReceiverOf(bob, viewId).calls, (std::vector<std::string>{"Ping"}));
    EXPECT_FALSE(bob.Heard("OnDisconnected ServerTimeout"));
}

}  // namespace

namespace {

// Keeps each line as channel, sender and text, as in "global id: hello", where id is the sender's
// user id.
class ChatJournal : public sky::RelayBehaviour {
public:
    std::vector<std::string> lines;
    void OnChatMessage(const std::string& channel, const std::string& sender,
                       const std::string& text) override {
        lines.push_back(channel + " " + sender + ": " + text);
    }
};

TEST_F(RoomTest, LobbyChatLinesReachTheChannel) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    ChatJournal* heard = bob.With([&] { return &GameObject::Create("chat").AddComponent<ChatJournal>(); });
    bob.With([&] { return bob.client().ChatJoin("global"); });
    ana.With([&] { return ana.client().ChatJoin("global"); });
    // Both joins need time to reach the server; a line sent earlier could miss bob, who would not
    // be in the channel yet.
    Ticks(3);
    ana.With([&] { return ana.client().ChatSend("global", "hello"); });
    ASSERT_TRUE(TickUntil([&] { return !heard->lines.empty(); }));
    // The sender is given by user id and not by the nickname ana.
    EXPECT_EQ(heard->lines.front(), "global " + ana.client().userId() + ": hello");
}

}  // namespace

namespace {

class DelayedRoomTest : public RoomFixture {
protected:
    DelayedRoomTest() : RoomFixture(Delayed()) {}
    // Static, because the constructor calls it before the base class exists. A delay of 40 ms each
    // way makes a round trip of 80 ms, the ping that the tests below expect.
    static sky::wire::LoopbackOptions Delayed() {
        sky::wire::LoopbackOptions options;
        options.delayMs = 40;
        return options;
    }
};

TEST_F(DelayedRoomTest, NetworkClockFollowsTheServerWithinTheRoundTrip) {
    // Without this head start, a client that simply reported its own running time could pass the
    // test.
    net.Advance(10000);  // the server has run 10 s longer than the device
    Device& ana = InLobby("ana");
    // 250 ticks of 20 ms give the clock 5 seconds to settle.
    Ticks(50 * 5);  // a few clock pings
    const double serverTime = static_cast<double>(net.nowMs()) / 1000.0;
    // The allowed error of 0.1 s is just above the round trip of 0.08 s.
    EXPECT_NEAR(ana.client().time(), serverTime, 0.1);
    EXPECT_NEAR(ana.client().ping(), 80, 25);
}

TEST_F(DelayedRoomTest, SlowFramesDoNotCountAsPing) {
    Device& ana = InLobby("ana");
    // Frames of 300 ms: the time replies wait a whole frame to be read, the link does not.
    for (int i = 0; i < 40; ++i) {
        // Advances the network, the server and the device by hand, since Tick is fixed at 20 ms.
        // The 40 frames add up to 12 seconds.
        net.Advance(300);
        server->Step();
        ana.app.Step(0.3);
    }
    // The upper limit is 105 ms, so a ping that included the wait for a 300 ms frame would fail.
    EXPECT_NEAR(ana.client().ping(), 80, 25);
}

}  // namespace

namespace {

class StrictServerTest : public RoomFixture {
protected:
    // The accepted version matches the one AddDevice uses by default, so only the application id
    // can cause the refusal.
    StrictServerTest() : RoomFixture({}, "other-app", {"1.0"}) {}
};

TEST_F(StrictServerTest, AnotherApplicationIdIsRefusedWithItsCause) {
    // AddDevice and not InLobby, because this connection is never meant to reach the lobby.
    Device& ana = AddDevice("ana");
    ASSERT_TRUE(TickUntil([&] { return ana.client().state() == ClientState::Disconnected; }));
    EXPECT_TRUE(ana.Heard("OnFailedToConnect InvalidAuthentication"));
    EXPECT_TRUE(ana.Heard("OnDisconnected InvalidAuthentication"));
}

class VersionedServerTest : public RoomFixture {
protected:
    // The reverse of the fixture above: the application id matches, and the game version is what
    // the server turns down.
    VersionedServerTest() : RoomFixture({}, "skydrop-dev", {"1.0"}) {}
};

TEST_F(VersionedServerTest, AnotherGameVersionIsRefusedWithItsCause) {
    Device& old = AddDevice("old", "0.9");
    ASSERT_TRUE(TickUntil([&] { return old.client().state() == ClientState::Disconnected; }));
    EXPECT_TRUE(old.Heard("OnFailedToConnect InvalidGameVersion"));
}

TEST_F(RoomTest, DisconnectLeavesTheRoomAndALostLinkTimesOut) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Create(ana, "r");
    Join(bob, "r");
    bob.With([&] {
        bob.client().Disconnect();
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] { return ana.Heard("OnPlayerLeftRoom bob"); }));
    EXPECT_TRUE(bob.Heard("OnLeftRoom"));
    EXPECT_TRUE(bob.Heard("OnDisconnected DisconnectByClientLogic"));
    // Leaving on purpose is a disconnect but not a lost connection, so only one of the two
    // callbacks may fire.
    EXPECT_FALSE(bob.Heard("OnConnectionLost DisconnectByClientLogic"));

    // Cut ana's link without a word: her client reports the loss once the link times out.
    auto& loopback = dynamic_cast<sky::wire::LoopbackTransport&>(server->transport());
    // Cuts a small range of peers, which saves the test from having to know which id belongs to
    // ana.
    for (sky::wire::PeerId peer = 1; peer <= 4; ++peer) {
        loopback.Sever(peer);
    }
    // Allows 500 ticks, or 10 simulated seconds, for the client to notice the silence.
    ASSERT_TRUE(TickUntil([&] { return ana.client().state() == ClientState::Disconnected; }, 50 * 10));
    EXPECT_TRUE(ana.Heard("OnConnectionLost ServerTimeout"));
    EXPECT_FALSE(ana.client().inRoom());
}

}  // namespace

namespace {

// Pauses dispatch on the frame after the join, as the lobby does before it loads the match scene.
class PauseAfterJoin : public sky::RelayBehaviour {
public:
    // Only remembers the join; the pause itself is left to Update, so that the callback changes
    // nothing in the middle of dispatch.
    void OnJoinedRoom() override { m_joined = true; }
    void Update() override {
        // Pausing just once matters, because a second pause would undo the moment when the test
        // turns dispatch on again.
        if (m_joined && !paused) {
            sky::RelayNetwork::SetMessageQueueRunning(false);
            paused = true;
        }
    }
    bool paused = false;

private:
    bool m_joined = false;
};

// Checks that messages following a join are not dispatched before a behaviour's Update has had the
// chance to pause them.
TEST_F(RoomTest, TheRoomsCacheWaitsForTheFrameAfterTheJoin) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Create(ana, "r");
    int viewId = 0;
    ana.With([&] {
        viewId = ana.client()
                     .Instantiate("box", Vector3(0), Quaternion(1, 0, 0, 0))
                     ->GetComponent<RelayView>()
                     ->viewID();
        return 0;
    });
    // The pauser must be in place before the join, or it would miss OnJoinedRoom.
    PauseAfterJoin* pauser =
        bob.With([] { return &GameObject::Create("lobby").AddComponent<PauseAfterJoin>(); });
    Join(bob, "r");
    // Ample time for the cached box to reach bob, so its absence below is due to the pause.
    Ticks(10);
    EXPECT_TRUE(pauser->paused);
    EXPECT_EQ(bob.client().FindView(viewId), nullptr) << "the cached object waits while dispatch is paused";
    bob.client().SetMessageQueueRunning(true);
    // A single tick has to be enough, since the box is already queued on the client.
    Ticks(1);
    EXPECT_NE(bob.client().FindView(viewId), nullptr);
}

}  // namespace

namespace {

TEST_F(RoomTest, ARoomObjectStaysWhenItsCreatorLeavesAndAPlayersObjectGoes) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Create(ana, "r");
    Join(bob, "r");
    int roomViewId = 0;
    int ownViewId = 0;
    ana.With([&] {
        // The two boxes differ only in how they are made: the first belongs to the room, the
        // second to ana.
        roomViewId = ana.client()
                         .InstantiateRoomObject("box", Vector3(0), Quaternion(1, 0, 0, 0))
                         ->GetComponent<RelayView>()
                         ->viewID();
        ownViewId = ana.client()
                        .Instantiate("box", Vector3(0), Quaternion(1, 0, 0, 0))
                        ->GetComponent<RelayView>()
                        ->viewID();
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] {
        return bob.client().FindView(roomViewId) != nullptr && bob.client().FindView(ownViewId) != nullptr;
    }));
    ana.With([&] { return ana.client().LeaveRoom(); });
    ASSERT_TRUE(TickUntil([&] { return bob.client().isMasterClient(); }));
    // The removal of ana's object may come after the change of master, so it gets two more ticks.
    Ticks(2);
    EXPECT_NE(bob.client().FindView(roomViewId), nullptr) << "the room's object stays with the room";
    EXPECT_EQ(bob.client().FindView(ownViewId), nullptr) << "the leaver's own object goes with it";
    EXPECT_TRUE(bob.client().FindView(roomViewId)->isMine()) << "and the new master owns it";
}

}  // namespace

TEST_F(RoomTest, AJoinWhoseRoomCannotBeReadFailsClearlyAndLeavesTheRoom) {
    // A server configured past what this client reads: the room it answers with is over the client's
    // message bound.
    server::ServerConfig config;
    config.appId = "skydrop-dev";
    // Raises the server's limits to 1 MiB, so the big room passes on its side and the refusal has
    // to come from the client.
    config.codec.maxMessageBytes = 1024 * 1024;
    config.maxRoomPropertyBytes = 1024 * 1024;
    // Must happen before InLobby, which connects to the port of whichever server the fixture holds
    // at that time.
    server = std::make_unique<server::RoomServer>(config, net.Listen(0));
    server->SetClock([this] { return static_cast<std::int64_t>(net.nowMs()); });
    Device& ana = InLobby("ana");
    RoomOptions options;
    for (int i = 0; i < 10; ++i) {
        // Ten values of 8000 characters make 80,000 bytes, well below the server's 1,048,576.
        options.properties.Set("p" + std::to_string(i), Value(std::string(8000, 'x')));
    }
    ana.With([&] { return ana.client().CreateRoom("huge", options); });
    // The server has made the room by now, but the client cannot read the answer and reports the
    // creation as failed.
    ASSERT_TRUE(TickUntil([&] { return ana.Heard("OnCreateRoomFailed invalid request"); }));
    EXPECT_FALSE(ana.client().inRoom());
    EXPECT_TRUE(TickUntil([&] { return ana.client().inLobby(); })) << "back in the lobby";
    // The client has to leave the room it could not read. Once its only player is gone the room
    // disappears, looked up here under the game version that ana connected with.
    EXPECT_TRUE(TickUntil([&] { return !server->FindRoom("1.0", "huge"); }))
        << "the server let the player go";
}
