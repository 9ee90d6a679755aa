/*
 * Exercises the relay client against a server played by the test. A recording connection logs what
 * the client sends, and the test answers by queueing calls on the client's inbox; these take
 * effect only when Frames runs the engine. Callbacks land in a journal, so a test can compare
 * their order as well as the client's state. Most tests first enter a room as actor 2 with a
 * foreign master, then check remote calls, streams, properties and the objects of both players.
 */
#include <gtest/gtest.h>

#include "platform/engine/Logger.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayTransformView.h"
#include "relay/client/RelayTestSupport.h"

using namespace sky;

namespace {

// One client whose server is played by the test: requests are recorded, answers are handed to the
// client's inbox through its queue, as a connection would.
class ClientStateTest : public EngineTest {
protected:
    ClientStateTest() : client(app.Service<RelayClient>()) {
        // Shared with the component made next, so the fixture can read what the component records.
        // The component has to exist before ConnectWith, or it could miss early callbacks.
        journal = std::make_shared<std::vector<std::string>>();
        GameObject::Create("listener").AddComponent<CallbackJournal>(journal, "");
        auto connection = std::make_unique<RecordingConnection>();
        sent = connection->sent;
        // Taken before the move below hands the connection over. The fixture keeps only this plain
        // pointer and does not own the connection.
        link = connection.get();
        RelayNetwork::SetNickName("me");
        client.ConnectWith(std::move(connection), "1.0");
    }

    // Connected, in room "r" as actor 2 with actor 1 ("host") as master.
    void JoinAsSecond() {
        // Each answer is queued and followed by one frame, because the client changes state only
        // while it dispatches. The join request is made only once the lobby has been entered.
        server().Enqueue([this] { server().HandleConnected("uid"); });
        Frames(1);
        server().Enqueue([this] { server().HandleJoinedLobby(); });
        Frames(1);
        client.JoinRoom("r");
        wire::RoomJoined joined;
        joined.name = "r";
        joined.actor = 2;
        joined.masterActor = 1;
        // The host's Team value is what the property test later expects to find unchanged.
        joined.players = {{1, "host", "", {{"Team", "Delta"}}}, {2, "me", "", {}}};
        server().Enqueue([this, joined] { server().HandleJoinedRoom(joined); });
        Frames(1);
        // Drops the records of the way in, so a test sees only what happens after the join.
        journal->clear();
        sent->clear();
    }

    // The client's side that a connection sees, as the recording connection got it on Open.
    RelayInbox& server() const { return *link->inbox; }

    RelayClient& client;
    // Refers to the connection the client owns, so it must not be used after the client has let go
    // of it.
    RecordingConnection* link = nullptr;
    std::shared_ptr<std::vector<std::string>> journal;
    // Shared with the connection, which appends to it, so the log can be read here without going
    // through link.
    std::shared_ptr<std::vector<std::string>> sent;
};

// Follows a client from connecting to the lobby. Reaching the master server sends JoinLobby
// without a request from the test, and a second connect during the attempt returns false.
TEST_F(ClientStateTest, ConnectJoinsTheLobbyAndWalksTheStates) {
    EXPECT_EQ(client.state(), ClientState::ConnectingToMasterServer);
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(RelayNetwork::ConnectUsingSettings("1.0")) << "a second connect is ignored";
    server().Enqueue([this] { server().HandleConnected("uid"); });
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnConnected", "OnConnectedToMaster"}));
    EXPECT_EQ(client.state(), ClientState::JoiningLobby);
    EXPECT_EQ(sent->back(), "JoinLobby");
    server().Enqueue([this] { server().HandleJoinedLobby(); });
    // The full list holds a and b. The update that follows is applied on top of it: a is removed
    // and c added, which leaves b and c.
    server().Enqueue([this] { server().HandleRoomList({RoomInfo{"a", 1, 4}, RoomInfo{"b", 2, 4}}, true); });
    server().Enqueue([this] {
        RoomInfo gone{"a"};
        gone.removed = true;
        server().HandleRoomList({gone, RoomInfo{"c", 1, 2}}, false);
    });
    // All three answers run in this one frame, in the order they were queued, so the journal shows
    // them in that order.
    Frames(1);
    EXPECT_EQ(RelayNetwork::NetworkClientStateName(), "JoinedLobby");
    ASSERT_EQ(RelayNetwork::GetRoomList().size(), 2u);
    EXPECT_EQ(RelayNetwork::GetRoomList()[0].name, "b");
    EXPECT_EQ(RelayNetwork::GetRoomList()[1].name, "c");
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnConnected", "OnConnectedToMaster", "OnJoinedLobby",
                                                  "OnReceivedRoomListUpdate", "OnRoomListUpdate 2",
                                                  "OnRoomListUpdate 2"}));

    journal->clear();
    // The failure callback comes first in the journal, and the client then heads for the lobby
    // again and does not stay in a joining state.
    client.JoinRandomRoom();
    server().Enqueue([this] {
        server().HandleOperationFailed(wire::MessageType::JoinRandom, ErrorCode::NoMatchFound, "none");
    });
    Frames(1);
    EXPECT_EQ(journal->front(), "OnRelayRandomJoinFailed no match found");
    EXPECT_EQ(client.state(), ClientState::JoiningLobby) << "back to the lobby after a failed join";
}

TEST_F(ClientStateTest, LostConnectionReportsCauseAndLeavesTheRoom) {
    JoinAsSecond();
    // In a room the order of callbacks matters: the room is left first, and only then is the cause
    // reported, followed by the plain disconnect.
    server().Enqueue([this] { server().HandleDisconnected(DisconnectCause::ServerTimeout); });
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnLeftRoom", "OnConnectionLost ServerTimeout",
                                                  "OnDisconnected ServerTimeout"}));
    EXPECT_FALSE(client.inRoom());
    EXPECT_EQ(client.state(), ClientState::Disconnected);
}

TEST_F(ClientStateTest, FailedConnectReportsFailedToConnect) {
    // No HandleConnected came before, so the client must report a failed connect and not a lost
    // connection. No OnLeftRoom appears, as no room was joined.
    server().Enqueue([this] { server().HandleDisconnected(DisconnectCause::InvalidAuthentication); });
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnFailedToConnect InvalidAuthentication",
                                                  "OnDisconnected InvalidAuthentication"}));
}

TEST_F(ClientStateTest, PlayersInActorOrderMasterHandOverAndOrphanViews) {
    JoinAsSecond();
    // Actor 4 enters before actor 3, so the expected list can only come from sorting by actor
    // number.
    server().Enqueue([this] { server().HandlePlayerEntered({4, "late", "", {}}); });
    server().Enqueue([this] { server().HandlePlayerEntered({3, "third", "", {}}); });
    Frames(1);
    std::vector<std::string> names;
    for (RelayPlayer* p : RelayNetwork::PlayerList()) {
        names.push_back(p->nickName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"host", "me", "third", "late"}));
    EXPECT_FALSE(RelayNetwork::IsMasterClient());
    EXPECT_EQ(RelayNetwork::MasterClient()->nickName(), "host");

    // An object of the host, created without clean-up of its owner.
    app.templates().Register("crate", [](GameObject& root) { root.AddComponent<RelayView>(); });
    // Made by actor 1 with view id 1001. The template must be registered before this runs, since
    // the client builds the object from its name.
    RelayInstantiation creation{1, "crate", Vector3(0), Quaternion(1, 0, 0, 0), 0, {}, {1001}, 0.0, 1};
    server().Enqueue([this, creation] { server().HandleInstantiate(creation); });
    Frames(1);
    // The copy belongs to its creator: it is not mine here, and its owner is the host.
    RelayView* crate = client.FindView(1001);
    ASSERT_NE(crate, nullptr);
    EXPECT_FALSE(crate->isMine());
    EXPECT_EQ(crate->owner()->nickName(), "host");

    journal->clear();
    // The server sends the departure and the new master as two messages. The journal must show the
    // leaver by name before the switch, so the player is still known during its callback.
    server().Enqueue([this] { server().HandlePlayerLeft(1); });
    server().Enqueue([this] { server().HandleMasterClientSwitched(2); });
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnPlayerLeftRoom host", "OnMasterClientSwitched me"}));
    EXPECT_TRUE(RelayNetwork::IsMasterClient());
    EXPECT_EQ(client.FindView(1001), nullptr) << "rooms clean up a leaver's objects by default";
}

TEST_F(ClientStateTest, RemoteCallTargetsRunHereOrGoOut) {
    JoinAsSecond();
    app.templates().Register("box", [](GameObject& root) {
        root.AddComponent<RelayView>();
        root.AddComponent<RpcReceiver>();
    });
    // The object exists as soon as the call returns, while the request goes to the server. Its
    // view id 2001 is the first one of actor 2.
    GameObject* box = RelayNetwork::Instantiate("box", Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(box, nullptr);
    RelayView& view = *box->GetComponent<RelayView>();
    auto& target = *box->GetComponent<RpcReceiver>();
    EXPECT_EQ(view.viewID(), 2001);
    EXPECT_EQ(sent->back(), "Instantiate box cached");

    // Seven calls follow, of which two run here and six are sent. All runs here and goes out, the
    // call to the local player only runs here, and the rest only go out. MasterClient goes out too
    // because the host is master.
    view.RPC("Ping", sky::RpcTarget::All);
    view.RPC("Ping", sky::RpcTarget::Others);
    view.RPC("Ping", sky::RpcTarget::AllViaServer);
    view.RPC("Ping", sky::RpcTarget::MasterClient);
    view.RPC("Who", sky::RpcTarget::OthersBuffered);
    view.RPC("Who", *RelayNetwork::LocalPlayer());
    view.RPC("Hit", *client.FindPlayer(1), 3, "x");
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Ping", "Who me"}))
        << "All runs here at once; AllViaServer waits for the server's order";
    // Skips the first entry, which is the Instantiate from above.
    EXPECT_EQ(std::vector<std::string>(sent->begin() + 1, sent->end()),
              (std::vector<std::string>{"Rpc 2001 Ping All 0", "Rpc 2001 Ping Others 0",
                                        "Rpc 2001 Ping AllViaServer 0", "Rpc 2001 Ping MasterClient 0",
                                        "Rpc 2001 Who OthersBuffered 0", "Rpc 2001 Hit to 1 2"}));

    // This call comes from the server on behalf of actor 1, so the receiver must be told the host
    // as sender and not the local player.
    server().Enqueue([this] { server().HandleRpc(1, 2001, 1, "Who", {}, 1.0); });
    Frames(1);
    EXPECT_EQ(target.calls.back(), "Who host") << "the receiver learns the sender";

    // The owner's local destroy takes the object out of the room's cache.
    sent->clear();
    // Destroys through the engine and not through the network class; the message to the server
    // must still go out once the frame has run.
    Object::Destroy(*box);
    Frames(1);
    EXPECT_EQ(*sent, (std::vector<std::string>{"Destroy 2001"}));
}

TEST_F(ClientStateTest, NetworkDestroyNeedsOwnerOrMaster) {
    JoinAsSecond();
    app.templates().Register("crate", [](GameObject& root) { root.AddComponent<RelayView>(); });
    RelayInstantiation creation{1, "crate", Vector3(0), Quaternion(1, 0, 0, 0), 0, {}, {1001}, 0.0, 1};
    server().Enqueue([this, creation] { server().HandleInstantiate(creation); });
    Frames(1);
    RelayView* crate = client.FindView(1001);
    ASSERT_NE(crate, nullptr);
    // Neither owner nor master, so the request is refused with a log line, nothing is sent and the
    // object stays until the server orders its removal.
    EXPECT_FALSE(RelayNetwork::Destroy(crate->gameObject()));
    EXPECT_TRUE(app.log().Contains("only its owner or the master client may"));
    server().Enqueue([this] { server().HandleDestroy(1001); });
    Frames(1);
    EXPECT_EQ(client.FindView(1001), nullptr);
    EXPECT_TRUE(sent->empty()) << "a destroy the room ordered is not sent back";
}

TEST_F(ClientStateTest, StreamsGoOutAtTheSerializationRateInObservedOrder) {
    JoinAsSecond();
    app.templates().Register("streamer", [](GameObject& root) {
        RelayView& view = root.AddComponent<RelayView>();
        auto& first = root.AddComponent<RpcReceiver>();
        auto& second = root.AddComponent<RpcReceiver>();
        // Observed in the reverse of the order in which they were added, so the test can tell the
        // view's list from the component order.
        view.AddObserved(second);
        view.AddObserved(first);
    });
    GameObject* mine = RelayNetwork::Instantiate("streamer", Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(mine, nullptr);
    // Found in the order of adding: parts[0] is the one called first in the template, which the
    // view observes last.
    auto parts = mine->GetComponents<RpcReceiver>();
    parts[0]->counter = 1;
    parts[0]->label = "first";
    parts[1]->counter = 2;
    parts[1]->label = "second";
    sent->clear();
    Frames(50);  // one second at 50 frames a second
    const auto streams =
        std::count_if(sent->begin(), sent->end(), [](const std::string& s) { return s == "Stream 2001 4"; });
    // Fifty frames make one second, so ten streams mean one in five frames. Each carries four
    // values, an int and a string from both components.
    EXPECT_EQ(streams, 10);
    ASSERT_EQ(link->lastStream.size(), 4u);
    EXPECT_EQ(link->lastStream[0].AsInt(), 2) << "observed components write in the order the view lists them";
    EXPECT_EQ(link->lastStream[1].AsString(), "second");
    EXPECT_EQ(link->lastStream[2].AsInt(), 1);

    // A copy of another player's object reads the values back in the same order.
    RelayInstantiation creation{1, "streamer", Vector3(0), Quaternion(1, 0, 0, 0), 0, {}, {1001}, 0.0, 1};
    server().Enqueue([this, creation] { server().HandleInstantiate(creation); });
    Frames(1);
    // The first pair goes to the component the view lists first, which is copy[1]; the second pair
    // goes to copy[0]. Sender and receiver must list their components alike, since values are
    // matched by position alone.
    std::vector<Value> values = {Value(5), Value("b"), Value(6), Value("a")};
    server().Enqueue([this, values] { server().HandleStream(1, 1001, 0, values, 0.0); });
    Frames(1);
    auto copy = client.FindView(1001)->gameObject().GetComponents<RpcReceiver>();
    EXPECT_EQ(copy[1]->counter, 5);
    EXPECT_EQ(copy[1]->label, "b");
    EXPECT_EQ(copy[0]->counter, 6);
    EXPECT_EQ(copy[0]->label, "a");

    // No stream goes out while dispatch is paused.
    sent->clear();
    RelayNetwork::SetMessageQueueRunning(false);
    // Twenty frames are 0.4 s and would otherwise bring about four streams, so an empty log is
    // meaningful.
    Frames(20);
    EXPECT_TRUE(sent->empty());
}

TEST_F(ClientStateTest, OnlyTheLocalPlayersPropertiesMayBeWritten) {
    JoinAsSecond();
    RelayPlayer& host = *client.FindPlayer(1);
    // Writing to another player has no effect: the old value stays and nothing is sent.
    host.SetCustomProperties({{"Team", "Recon"}});
    EXPECT_EQ(host.Property("Team")->AsString(), "Delta");
    EXPECT_TRUE(sent->empty());

    // Own values apply at once, without waiting for the server, and each write is sent.
    RelayNetwork::LocalPlayer()->SetCustomProperties({{"Kills", 1}});
    RelayNetwork::LocalPlayer()->SetCustomProperties({{"Kills", 2}});
    EXPECT_EQ(*sent, (std::vector<std::string>{"SetPlayerProperties 2 1", "SetPlayerProperties 2 1"}));
    // The echo of the first write must not undo the second.
    server().Enqueue([this] { server().HandlePlayerProperties(2, {{"Kills", 1}}); });
    server().Enqueue([this] { server().HandlePlayerProperties(1, {{"Score", 10}}); });
    Frames(1);
    // The echo with 1 still raises its callback, as the journal below shows, but the newer local 2
    // stays. Values of other players are taken over from the server.
    EXPECT_EQ(RelayNetwork::LocalPlayer()->Property("Kills")->AsInt(), 2);
    EXPECT_EQ(host.Property("Score")->AsInt(), 10);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnPlayerPropertiesUpdate me Kills",
                                                  "OnPlayerPropertiesUpdate host Score"}));
}

TEST_F(ClientStateTest, TransformViewTeleportsFarAndInterpolatesNear) {
    JoinAsSecond();
    app.templates().Register("mover", [](GameObject& root) {
        RelayView& view = root.AddComponent<RelayView>();
        view.AddObserved(root.AddComponent<RelayTransformView>());
    });
    RelayInstantiation creation{1, "mover", Vector3(0), Quaternion(1, 0, 0, 0), 0, {}, {1001}, 0.0, 1};
    server().Enqueue([this, creation] { server().HandleInstantiate(creation); });
    Frames(1);
    Transform& t = client.FindView(1001)->transform();
    const Quaternion turned = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));
    // The values are built now but read in a later frame, so the queued call holds its own copy of
    // them.
    auto send = [this](Vector3 p, Quaternion q) {
        std::vector<Value> values = {Value(p), Value(q)};
        server().Enqueue([this, values] { server().HandleStream(1, 1001, 0, values, 0.0); });
    };
    send(Vector3(10, 0, 0), turned);
    Frames(2);  // read at the end of one frame, applied in the next
    EXPECT_FLOAT_EQ(t.localPosition().x, 10.0f) << "the first update places the copy";
    EXPECT_NEAR(Quat::Angle(t.localRotation(), turned), 0.0f, 0.01f);

    send(Vector3(11, 0, 0), turned);  // within the teleport distance: move over one interval
    // The gap is 1 unit and is covered in about 0.1 s, so a frame of 20 ms moves the copy by
    // roughly 0.2. After one step it must therefore lie strictly between 10 and 11.
    Frames(2);                        // read at the end of the first frame, moved in the second
    const float afterOne = t.localPosition().x;
    EXPECT_GT(afterOne, 10.0f);
    EXPECT_LT(afterOne, 11.0f);
    Frames(5);  // 0.1 s covers the gap at the estimated speed
    EXPECT_NEAR(t.localPosition().x, 11.0f, 1e-4f);

    send(Vector3(50, 0, 0), Quaternion(1, 0, 0, 0));  // beyond it: jump, rotation too
    // The jump of 39 units is applied as a whole: one step later both position and rotation
    // already have their final values.
    Frames(2);
    EXPECT_FLOAT_EQ(t.localPosition().x, 50.0f);
    EXPECT_NEAR(Quat::Angle(t.localRotation(), Quaternion(1, 0, 0, 0)), 0.0f, 0.01f);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the tests below their own suite name.
class TransformPartsTest : public ClientStateTest {};

TEST_F(TransformPartsTest, PartsSwitchOffAndExtrapolationProjectsByTheUpdatesAge) {
    JoinAsSecond();
    app.templates().Register("mover", [](GameObject& root) {
        RelayView& view = root.AddComponent<RelayView>();
        auto& sync = root.AddComponent<RelayTransformView>();
        // Each part is switched separately, and a part that is off writes no values. Both the sent
        // object and the received copy come from this template, so they agree on the layout of the
        // stream.
        sync.rotation.settings().synchronizeEnabled = false;
        sync.scale.settings().synchronizeEnabled = true;
        sync.position.settings().extrapolateOption = RelayPositionSettings::Extrapolate::SynchronizeValues;
        // With interpolation off the copy goes straight to the projected position, so the check
        // below need not wait for a movement to finish.
        sync.position.settings().interpolateOption = RelayPositionSettings::Interpolate::Disabled;
        view.AddObserved(sync);
    });
    // The owner's side writes position (compact: three ints of centimetres), speed, turn speed and
    // scale, and no rotation.
    GameObject* mine = RelayNetwork::Instantiate("mover", Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(mine, nullptr);
    // Ten frames are 0.2 s, which at ten streams a second is enough for at least one to go out.
    Frames(10);
    // Three ints for the position, then speed, turn speed and scale, make six; a rotation would
    // add to this.
    ASSERT_EQ(link->lastStream.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(link->lastStream[i].kind(), wire::ValueKind::Int);
    }
    EXPECT_EQ(link->lastStream[3].kind(), wire::ValueKind::Vector);
    EXPECT_EQ(link->lastStream[4].kind(), wire::ValueKind::Float);
    EXPECT_EQ(link->lastStream[5].kind(), wire::ValueKind::Vector);

    RelayInstantiation creation{1, "mover", Vector3(0), Quaternion(1, 0, 0, 0), 0, {}, {1001}, 0.0, 1};
    server().Enqueue([this, creation] { server().HandleInstantiate(creation); });
    Frames(1);
    Transform& t = client.FindView(1001)->transform();
    // Sent half a second ago at 2 units a second: the copy stands one unit further on. (A peer that
    // streams float positions is read as well.)
    const double sentAt = client.time() - 0.5;
    // In stream order: position, speed, turn speed, scale. The projection gives 10 + 2 * 0.5 = 11
    // along x.
    std::vector<Value> values = {Value(Vector3(10, 0, 0)), Value(Vector3(2, 0, 0)), Value(0.0f),
                                 Value(Vector3(2, 2, 2))};
    server().Enqueue([this, values, sentAt] { server().HandleStream(1, 1001, 0, values, sentAt); });
    // One frame to read the stream and one to apply it.
    Frames(2);
    // The age keeps growing until the copy is placed. At 2 units a second the tolerance of 0.05
    // allows 25 ms more, a little over one frame.
    EXPECT_NEAR(t.localPosition().x, 11.0f, 0.05f);
    EXPECT_FLOAT_EQ(t.localScale().y, 2.0f);
}

}  // namespace
