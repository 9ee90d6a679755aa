/*
 * Exercises the relay API in offline mode, where one process acts as the only player and no server
 * is involved. Requests are made through the static network interface, frames are run, and a
 * listener's journal of callback names is compared with the expected sequence. The recurring rule
 * is that callbacks and room entry wait for a frame, whereas property writes, remote calls and
 * object creation take effect before the call returns. Tests that need a room enter one first
 * through a shared helper, which leaves the journal empty for them.
 */
#include <gtest/gtest.h>

#include "platform/engine/Logger.h"
#include "platform/engine/Templates.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"
#include "relay/client/RelayTestSupport.h"

using namespace sky;

namespace {

class OfflineModeTest : public EngineTest {
protected:
    // The listener exists before any test body runs, so the journal also catches the very first
    // connection callbacks. The component and the fixture share the vector, which is why clearing
    // it here also clears it for the listener.
    OfflineModeTest() {
        journal = std::make_shared<std::vector<std::string>>();
        GameObject::Create("listener").AddComponent<CallbackJournal>(journal, "");
    }

    // Going offline and creating the room each get their own frame. Clearing the journal last
    // means that tests see only the callbacks they cause. The function returns void because the
    // ASSERT macros leave it with a plain return.
    void EnterOfflineRoom() {
        RelayNetwork::SetOfflineMode(true);
        Frames(1);
        ASSERT_TRUE(RelayNetwork::CreateRoom("solo", RoomOptions{}));
        Frames(1);
        ASSERT_TRUE(RelayNetwork::InRoom());
        journal->clear();
    }

    std::shared_ptr<std::vector<std::string>> journal;
};

TEST_F(OfflineModeTest, LocalRoomGivesTheUsualCallbacksBetweenFrames) {
    RelayNetwork::SetNickName("Ana");
    RelayNetwork::SetOfflineMode(true);
    EXPECT_TRUE(RelayNetwork::IsConnected());
    EXPECT_TRUE(journal->empty()) << "callbacks wait for the end of the frame";
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnConnected", "OnConnectedToMaster"}));

    // Clearing before each request lets the next comparison name exactly the callbacks of that
    // request.
    journal->clear();
    ASSERT_TRUE(RelayNetwork::CreateRoom("solo", RoomOptions{}));
    // A true result from CreateRoom means only that the request was accepted; the room is entered
    // when the next frame runs.
    EXPECT_FALSE(RelayNetwork::InRoom());
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnCreatedRoom", "OnJoinedRoom"}));
    ASSERT_TRUE(RelayNetwork::InRoom());
    EXPECT_TRUE(RelayNetwork::IsMasterClient());
    ASSERT_EQ(RelayNetwork::PlayerList().size(), 1u);
    EXPECT_EQ(RelayNetwork::PlayerList()[0]->nickName(), "Ana");
    EXPECT_TRUE(RelayNetwork::PlayerListOthers().empty());
    EXPECT_EQ(RelayNetwork::CurrentRoom()->name(), "solo");

    journal->clear();
    ASSERT_TRUE(RelayNetwork::LeaveRoom());
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnLeftRoom"}));
    EXPECT_FALSE(RelayNetwork::InRoom());
    EXPECT_EQ(RelayNetwork::CurrentRoom(), nullptr);

    journal->clear();
    ASSERT_TRUE(RelayNetwork::JoinRandomRoom());
    Frames(1);
    // Unlike CreateRoom above, this path reports only the join, with no OnCreatedRoom before it.
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnJoinedRoom"})) << "join-random offline makes a room";
}

TEST_F(OfflineModeTest, OnlyEnabledListenersHearCallbacks) {
    auto other = std::make_shared<std::vector<std::string>>();
    GameObject& off = GameObject::Create("disabled");
    // Two ways of being switched off are covered: a disabled component on an active object, and an
    // enabled component on an inactive object. Both write to the same journal, so one emptiness
    // check covers both.
    off.AddComponent<CallbackJournal>(other, "").SetEnabled(false);
    GameObject& inactive = GameObject::Create("inactive");
    inactive.AddComponent<CallbackJournal>(other, "");
    inactive.SetActive(false);

    RelayNetwork::SetOfflineMode(true);
    Frames(1);
    // The two entries are OnConnected and OnConnectedToMaster. They show that callbacks did go
    // out, so the silence of the other journal means something.
    EXPECT_EQ(journal->size(), 2u);
    EXPECT_TRUE(other->empty());
}

TEST_F(OfflineModeTest, PausedDispatchHoldsCallbacksInOrderUntilResumed) {
    RelayNetwork::SetOfflineMode(true);
    // Dispatch is paused before any frame has run, so even the connection callbacks stay queued.
    RelayNetwork::SetMessageQueueRunning(false);
    Frames(3);
    EXPECT_TRUE(journal->empty());
    ASSERT_TRUE(RelayNetwork::CreateRoom("solo", RoomOptions{}));
    Frames(3);
    EXPECT_TRUE(journal->empty());
    EXPECT_FALSE(RelayNetwork::InRoom()) << "the join itself waits with its callback";

    RelayNetwork::SetMessageQueueRunning(true);
    // One frame is enough to deliver the whole backlog, with the connection callbacks still ahead
    // of the room callbacks.
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnConnected", "OnConnectedToMaster", "OnCreatedRoom",
                                                  "OnJoinedRoom"}));
}

TEST_F(OfflineModeTest, PropertiesChangeLocallyAtOnceAndReportNextFrame) {
    EnterOfflineRoom();
    RelayPlayer& me = *RelayNetwork::LocalPlayer();
    me.SetCustomProperties({{"Kills", 2}, {"Team", "Delta"}});
    EXPECT_EQ(me.Property("Kills")->AsInt(), 2);
    EXPECT_EQ(me.Property("Team")->AsString(), "Delta");
    EXPECT_TRUE(journal->empty());
    Frames(1);
    // Two keys set in one call give one callback that lists both, not one callback per key.
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnPlayerPropertiesUpdate  Kills Team"}));

    RelayRoom& room = *RelayNetwork::CurrentRoom();
    room.SetCustomProperties({{"Team1Score", 5}});
    EXPECT_EQ(room.Property("Team1Score")->AsInt(), 5);
    me.SetCustomProperties({{"Team", Value{}}});
    // Property returns a null pointer for a key that is not set, so code reading a key that may be
    // absent has to test the pointer first.
    EXPECT_EQ(me.Property("Team"), nullptr) << "an empty value removes the key";
    room.SetOpen(false);
    EXPECT_FALSE(room.isOpen());
}

TEST_F(OfflineModeTest, RemoteCallsRunLocallyWithNoSender) {
    EnterOfflineRoom();
    app.templates().Register("box", [](GameObject& root) {
        root.AddComponent<RelayView>();
        root.AddComponent<RpcReceiver>();
    });
    GameObject* box = RelayNetwork::Instantiate("box", Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
    ASSERT_NE(box, nullptr);
    RelayView& view = *box->GetComponent<RelayView>();
    auto& target = *box->GetComponent<RpcReceiver>();
    EXPECT_TRUE(view.isMine());
    EXPECT_EQ(view.viewID(), 1001);
    EXPECT_EQ(RelayNetwork::GetRelayView(1001), &view);

    // The calls run inside RPC itself, so no frame is needed before the check. With a single
    // player, All and AllBuffered run once here, Others reaches nobody, and MasterClient runs
    // because the local player is the master. Four calls therefore leave three entries, with
    // "Ping" appearing once.
    view.RPC("Hit", sky::RpcTarget::All, 7, "gun");
    view.RPC("Ping", sky::RpcTarget::Others);
    view.RPC("Ping", sky::RpcTarget::MasterClient);
    view.RPC("Who", sky::RpcTarget::AllBuffered);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Hit 7 gun", "Ping", "Who none"}));

    // The first call has a known name but one value where two are needed, and the second has a
    // name nobody declares. Both are dropped with a log line, so the count stays at three.
    view.RPC("Hit", sky::RpcTarget::All, 7);
    view.RPC("Missing", sky::RpcTarget::All);
    EXPECT_EQ(target.calls.size(), 3u) << "a call that does not fit the procedure is not run";
    EXPECT_TRUE(app.log().Contains("takes 2 values, the call carried 1"));
    EXPECT_TRUE(app.log().Contains("RPC method \"Missing\" not found"));
}

TEST_F(OfflineModeTest, NetworkObjectsGetInstantiateCallbackAndGoWithTheRoom) {
    EnterOfflineRoom();
    app.templates().Register("box", [](GameObject& root) {
        root.AddComponent<RelayView>();
        root.AddComponent<CallbackJournal>(nullptr, "");
        // The child carries a view of its own, so one Instantiate call has to number two views:
        // the root gets 1001 and the part 1002.
        GameObject& child = GameObject::Create("part");
        child.transform().SetParent(&root.transform());
        child.AddComponent<RelayView>();
    });
    auto own = std::make_shared<std::vector<std::string>>();
    app.templates().Register("noted", [own](GameObject& root) {
        root.AddComponent<RelayView>();
        root.AddComponent<CallbackJournal>(own, "");
    });
    // The trailing arguments are the group, 3, and the instantiation data, whose first value is
    // read back as 9.
    GameObject* box = RelayNetwork::Instantiate("box", Vector3(0), Quaternion(1, 0, 0, 0), 3, {Value(9)});
    ASSERT_NE(box, nullptr);
    const auto views = box->GetComponentsInChildren<RelayView>();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->viewID(), 1001);
    EXPECT_EQ(views[1]->viewID(), 1002);
    EXPECT_EQ(views[0]->group(), 3);
    EXPECT_EQ(views[0]->instantiationData().at(0).AsInt(), 9);

    ASSERT_NE(RelayNetwork::Instantiate("noted", Vector3(0), Quaternion(1, 0, 0, 0)), nullptr);
    // No frame has run since the call, so OnInstantiate was delivered before Instantiate returned.
    // The journal given to this template is separate from the fixture's, which keeps other
    // callbacks out of the comparison.
    EXPECT_EQ(*own, (std::vector<std::string>{"OnInstantiate"})) << "only the created object hears it";
    // A name with no registered template yields a null pointer, so callers must check the result
    // before using it.
    EXPECT_EQ(RelayNetwork::Instantiate("nothing", Vector3(0), Quaternion(1, 0, 0, 0)), nullptr);

    EXPECT_TRUE(RelayNetwork::Destroy(*box));
    Frames(1);
    EXPECT_EQ(RelayNetwork::GetRelayView(1001), nullptr);

    RelayNetwork::LeaveRoom();
    Frames(2);
    // The box used 1001 and 1002, so 1003 is the "noted" object. It was never destroyed
    // explicitly, which leaves its removal to the room exit.
    EXPECT_EQ(RelayNetwork::GetRelayView(1003), nullptr) << "leaving the room removes its network objects";
}

TEST_F(OfflineModeTest, EventsForTheLocalPlayerArriveNextFrame) {
    EnterOfflineRoom();
    RaiseEventOptions all;
    all.receivers = ReceiverGroup::All;
    RelayNetwork::RaiseEvent(42, Value(1), all);
    // Default options do not send the event back to its sender, so 43 never reaches the journal.
    // Event 42 arrives because its receivers include everyone, and 44 because it names the local
    // actor as a target.
    RelayNetwork::RaiseEvent(43, Value(1), RaiseEventOptions{});
    RaiseEventOptions me;
    me.targetActors = {RelayNetwork::LocalPlayer()->actorNumber()};
    RelayNetwork::RaiseEvent(44, Value(), me);
    EXPECT_TRUE(journal->empty());
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"OnEvent 42 from 1", "OnEvent 44 from 1"}));
}

TEST_F(OfflineModeTest, SceneViewsAreNumberedInBuildOrderPerScene) {
    // These views are added directly, without Instantiate and without a room, and are numbered
    // from 1 in the order they are added. Reordering the two objects would swap their ids.
    GameObject& a = GameObject::Create("a");
    a.AddComponent<RelayView>();
    GameObject& b = GameObject::Create("b");
    b.AddComponent<RelayView>();
    EXPECT_EQ(a.GetComponent<RelayView>()->viewID(), 1);
    EXPECT_EQ(b.GetComponent<RelayView>()->viewID(), 2);
    EXPECT_TRUE(a.GetComponent<RelayView>()->isSceneView());
}

}  // namespace
