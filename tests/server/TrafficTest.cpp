/*
 * Sends events, calls, objects and stream updates through a room server and checks who receives
 * them, in what order, and what a late joiner is replayed. A test queues messages with Send, lets
 * server and network run with Settle, then empties the peers' inboxes with Take, so each check
 * sees only what came since the last one. RoomTrafficTest starts with three members, while tests
 * on ServerTest host their own rooms, some with a changed configuration. View ids carry ownership:
 * 2001 lies in actor 2's block, and low ids such as 5 belong to the scene.
 */
#include "server/ServerFixture.h"

namespace sky::server::test {

using namespace sky::wire;

namespace {

// Keeps arrival order, so comparing two results also compares the order in which peers saw the
// calls.
std::vector<std::string> Methods(const std::vector<Rpc>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        out.push_back(c.method);
    }
    return out;
}

// The actor counts for RpcTarget::Player, where it names the receiver; the other targets here
// leave it 0.
SendRpc Call(std::int32_t view, std::string method, RpcTarget target, std::int32_t actor = 0) {
    return SendRpc{view, std::move(method), target, actor, ValueList{Value(1)}};
}

// One object may carry several views, as {2001, 2002} does. It is cached unless told otherwise, so
// late joiners receive it.
Instantiate Spawn(std::string name, IntArray views, bool cached = true, bool scene = false) {
    Instantiate m;
    m.templateName = std::move(name);
    m.viewIds = std::move(views);
    m.cached = cached;
    m.sceneObject = scene;
    return m;
}

}  // namespace

class RoomTrafficTest : public ServerTest {
protected:
    // Members are initialised in the order they are declared, so a hosts before b and c join. That
    // order gives them actors 1, 2 and 3, on which the view ids and expected senders below depend.
    // ClearAll then drops the join traffic, so that counts start from nothing.
    RoomTrafficTest() : a(Host("a", "r")), b(Member("b", "r")), c(Member("c", "r")) { ClearAll(); }
    RawPeer& a;  // actor 1, master
    RawPeer& b;  // actor 2
    RawPeer& c;  // actor 3
};

TEST_F(RoomTrafficTest, EventsReachTheirReceiversAndTheCacheReplaysThem) {
    struct Case {
        ReceiverGroup group;
        IntArray targets;
        std::vector<bool> reached;  // a, b, c
    };
    // b is the sender in each case. A target list overrides the group: All with {2} reaches b
    // alone. In {3, 3, 9} the repeated 3 still gives one delivery and the absent actor 9 is passed
    // over.
    const std::vector<Case> cases = {
        {ReceiverGroup::Others, {}, {true, false, true}},
        {ReceiverGroup::All, {}, {true, true, true}},
        {ReceiverGroup::MasterClient, {}, {true, false, false}},
        {ReceiverGroup::Others, {3, 3, 9}, {false, false, true}},
        {ReceiverGroup::All, {2}, {false, true, false}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        b.Send(RaiseEvent{7, Value(static_cast<std::int32_t>(i)), cases[i].group, cases[i].targets, true,
                          EventCaching::DoNotCache});
        Settle();
        RawPeer* all[] = {&a, &b, &c};
        for (int p = 0; p < 3; ++p) {
            // Taking the events here also clears them for the next case, which again expects one
            // or none.
            const auto got = all[p]->Take<CustomEvent>();
            ASSERT_EQ(got.size(), cases[i].reached[static_cast<std::size_t>(p)] ? 1u : 0u) << "peer " << p;
            if (!got.empty()) {
                EXPECT_EQ(got[0].sender, 2);
                EXPECT_EQ(got[0].code, 7);
            }
        }
    }
    // Cached events replay to a late joiner in send order; the sender can take its own back out.
    b.Send(RaiseEvent{20, Value("first"), ReceiverGroup::Others, {}, true, EventCaching::AddToRoomCache});
    c.Send(RaiseEvent{21, Value("second"), ReceiverGroup::Others, {}, true, EventCaching::AddToRoomCache});
    b.Send(RaiseEvent{22, Value("third"), ReceiverGroup::Others, {}, true, EventCaching::AddToRoomCache});
    a.Send(RaiseEvent{22, Value(), ReceiverGroup::Others, {}, true, EventCaching::RemoveFromRoomCache});
    Settle();
    b.Send(RaiseEvent{22, Value(), ReceiverGroup::Others, {}, true, EventCaching::RemoveFromRoomCache});
    Settle();
    RawPeer& late = Member("late", "r");
    const auto replay = late.Take<CustomEvent>();
    // Three events were cached, and 20 and 21 remain. They come from different senders, so the
    // replay order is that of the room and not of one sender.
    ASSERT_EQ(replay.size(), 2u) << "a cannot remove b's cached event; b removed its own";
    EXPECT_EQ(replay[0].content.AsString(), "first");
    EXPECT_EQ(replay[1].content.AsString(), "second");
}

TEST_F(RoomTrafficTest, CallsReachTheirTargetsWithTheSender) {
    struct Case {
        RpcTarget target;
        std::int32_t actor;
        std::vector<bool> reached;  // a, b, c; b sends
    };
    // The server does not return a call that its sender can run locally, so b gets nothing for
    // All, nor for Player 2, which is b itself. AllViaServer is the one target here that comes
    // back to b.
    const std::vector<Case> cases = {
        {RpcTarget::All, 0, {true, false, true}},  // the sender ran it at once
        {RpcTarget::Others, 0, {true, false, true}},      {RpcTarget::MasterClient, 0, {true, false, false}},
        {RpcTarget::Player, 3, {false, false, true}},     {RpcTarget::Player, 2, {false, false, false}},
        {RpcTarget::AllViaServer, 0, {true, true, true}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        b.Send(Call(2001, "M", cases[i].target, cases[i].actor));
        Settle();
        RawPeer* all[] = {&a, &b, &c};
        for (int p = 0; p < 3; ++p) {
            const auto got = all[p]->Take<Rpc>();
            ASSERT_EQ(got.size(), cases[i].reached[static_cast<std::size_t>(p)] ? 1u : 0u) << "peer " << p;
            if (!got.empty()) {
                EXPECT_EQ(got[0].sender, 2);
                EXPECT_EQ(got[0].viewId, 2001);
                EXPECT_EQ(got[0].args, ValueList{Value(1)});
            }
        }
    }
    // An actor number that nobody in the room has is not an error for the sender's connection; the
    // server logs it by number.
    b.Send(Call(2001, "M", RpcTarget::Player, 42));
    Settle();
    EXPECT_TRUE(Logged("actor 42 is not in the room"));
}

TEST_F(RoomTrafficTest, AllViaServerRunsEverywhereInTheServersOrder) {
    // Two players race for one weapon: every client, the senders included, sees the same order.
    b.Send(Call(1, "TakeWeapon-b", RpcTarget::AllViaServer));
    c.Send(Call(1, "TakeWeapon-c", RpcTarget::AllViaServer));
    b.Send(Call(1, "Second-b", RpcTarget::AllBufferedViaServer));
    Settle();
    // Either b or c may win the race, so no fixed order is expected. The order seen by a, who sent
    // nothing, becomes the reference for both senders.
    const auto order = Methods(a.Take<Rpc>());
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(Methods(b.Take<Rpc>()), order);
    EXPECT_EQ(Methods(c.Take<Rpc>()), order);
}

TEST_F(RoomTrafficTest, BufferedCallsReplayInSendOrderAndLeaveWithTheirViewOrSender) {
    a.Send(Spawn("Player", {1001}));
    // One object with two views: a call is later buffered on 2002, while the destroy names 2001.
    b.Send(Spawn("Player", {2001, 2002}));
    Settle();
    a.Send(Call(1001, "A1", RpcTarget::AllBuffered));
    b.Send(Call(2002, "B1", RpcTarget::OthersBuffered));
    a.Send(Call(1001, "A2", RpcTarget::AllBufferedViaServer));
    // c calls on a view that b owns, so this entry has a different sender and owner. It must go
    // when the view goes, although c stays.
    c.Send(Call(2001, "C1", RpcTarget::AllBuffered));
    b.Send(Call(2001, "B-unbuffered", RpcTarget::All));
    Settle();
    {
        RawPeer& late = Member("late1", "r");
        EXPECT_EQ(late.Take<Instantiated>().size(), 2u);
        // The four buffered calls keep their send order across views and senders; B-unbuffered is
        // absent because All alone is not stored.
        EXPECT_EQ(Methods(late.Take<Rpc>()), (std::vector<std::string>{"A1", "B1", "A2", "C1"}));
        // Objects arrive before the calls made on them.
        late.Send(LeaveRoom{});
        Settle();
    }
    // Destroying b's object removes the calls on any of its views (and its instantiation).
    b.Send(Destroy{2001});
    Settle();
    EXPECT_EQ(a.TakeLast<Destroyed>()->viewId, 2001);
    {
        RawPeer& late = Member("late2", "r");
        EXPECT_EQ(late.Take<Instantiated>().size(), 1u);
        // B1 was on 2002 and C1 was sent by c on 2001, yet both went with b's object. A1 and A2
        // are on view 1001 and stay.
        EXPECT_EQ(Methods(late.Take<Rpc>()), (std::vector<std::string>{"A1", "A2"}));
        late.Send(LeaveRoom{});
        Settle();
    }
    // A sender leaving a clean-up room takes its calls and objects with it.
    a.Send(LeaveRoom{});
    Settle();
    EXPECT_EQ(b.TakeLast<Destroyed>()->viewId, 1001);
    // Before a left, the cache held its instantiation, A1 and A2. Zero shows that the calls went
    // along with the object.
    EXPECT_EQ(server->FindRoom("1.0", "r")->cacheSize, 0u);
    EXPECT_EQ(server->FindRoom("1.0", "r")->objectCount, 0u);
}

TEST_F(ServerTest, WithoutCleanUpALeaversObjectsAndCallsStayAndTheMasterOwnsThem) {
    RoomOptions keep;
    // The host's options decide this for the whole room: b's object, call and event must all
    // outlive b.
    keep.cleanupCacheOnLeave = false;
    RawPeer& a = Host("a", "keep", keep);
    RawPeer& b = Member("b", "keep");
    b.Send(Spawn("Crate", {2001}));
    b.Send(Call(2001, "Open", RpcTarget::AllBuffered));
    b.Send(RaiseEvent{5, Value(1), ReceiverGroup::Others, {}, true, EventCaching::AddToRoomCache});
    Settle();
    b.Send(LeaveRoom{});
    Settle();
    EXPECT_EQ(a.Count<Destroyed>(), 0u);
    RawPeer& late = Member("late", "keep");
    EXPECT_EQ(late.Take<Instantiated>().size(), 1u);
    EXPECT_EQ(late.Take<Rpc>().size(), 1u);
    EXPECT_EQ(late.Take<CustomEvent>().size(), 1u);
    // The master may stream and destroy the orphan; the late joiner may not.
    late.Send(Destroy{2001});
    Settle();
    // b is gone, so view 2001 has no owner in the room. The right to destroy it falls to the
    // master, a, and not to whoever asks first.
    EXPECT_EQ(late.TakeLast<OperationFailed>()->code, ErrorCode::NotAllowed);
    a.Send(Destroy{2001});
    Settle();
    EXPECT_EQ(late.TakeLast<Destroyed>()->viewId, 2001);
}

TEST_F(RoomTrafficTest, InstantiationsAreCachedUntilDestroyedAndOnlyOwnerOrMasterDestroys) {
    b.Send(Spawn("Player", {2001}));
    b.Send(Spawn("bala", {2002}, /*cached=*/false));
    Settle();
    const auto seen = a.Take<Instantiated>();
    ASSERT_EQ(seen.size(), 2u) << "uncached objects still reach the members";
    EXPECT_EQ(seen[0].owner, 2);
    EXPECT_EQ(seen[0].templateName, "Player");
    EXPECT_EQ(b.Count<Instantiated>(), 0u) << "the creator made its own copy";
    {
        RawPeer& late = Member("late", "r");
        const auto replay = late.Take<Instantiated>();
        ASSERT_EQ(replay.size(), 1u);
        // 2002 was sent uncached, so it reached a live but is not replayed.
        EXPECT_EQ(replay[0].viewIds, IntArray{2001});
        late.Send(LeaveRoom{});
        Settle();
    }
    // Another member's destroy is refused and logged; the owner's and the master's are not.
    c.Send(Destroy{2001});
    Settle();
    EXPECT_EQ(c.TakeLast<OperationFailed>()->code, ErrorCode::NotAllowed);
    EXPECT_TRUE(Logged("refused Destroy of view 2001"));
    EXPECT_EQ(a.Count<Destroyed>(), 0u);
    // The server keeps no cache entry for 2002, so the refusal has to come from the id alone,
    // which lies in b's block.
    c.Send(Destroy{2002});
    Settle();
    EXPECT_EQ(c.TakeLast<OperationFailed>()->code, ErrorCode::NotAllowed) << "uncached: owner by view block";
    b.Send(Destroy{2002});
    a.Send(Destroy{2001});
    Settle();
    // One came from the owner (2002) and one from the master (2001); c's two refused attempts
    // added none.
    EXPECT_EQ(c.Take<Destroyed>().size(), 2u);
    EXPECT_EQ(server->FindRoom("1.0", "r")->cacheSize, 0u);

    // View ids come from the sender's own block and are never taken twice.
    b.Send(Spawn("Player", {1005}));
    b.Send(Spawn("Player", {2003, 2003}));
    b.Send(Spawn("Player", {2004}));
    b.Send(Spawn("Player", {2004}));
    b.Send(Spawn("Door", {5}, true, /*scene=*/true));
    Settle();
    // Five spawns, four refusals: 1005 is in a's block, 2003 is listed twice in one object, the
    // second 2004 repeats a view already taken, and 5 is a scene object from a member who is not
    // master. The first 2004 is accepted.
    const auto fails = b.Take<OperationFailed>();
    ASSERT_EQ(fails.size(), 4u);
    EXPECT_EQ(fails[3].code, ErrorCode::NotAllowed) << "only the master creates scene objects";
}

TEST_F(ServerTest, TheCacheNeverGrowsBeyondItsBound) {
    ServerConfig config;
    config.maxCachePerRoom = 3;
    // The server must be started with the small bound before anyone joins.
    Start(config);
    RawPeer& a = Host("a", "r");
    for (int i = 0; i < 5; ++i) {
        a.Send(Spawn("bala", {1001 + i}));
    }
    Settle();
    EXPECT_EQ(server->FindRoom("1.0", "r")->cacheSize, 3u);
    // Views 1001 to 1003 fill the three places; 1004 and 1005 are refused, and no older entry is
    // pushed out to make room.
    EXPECT_EQ(a.Take<OperationFailed>().size(), 2u);
    EXPECT_TRUE(Logged("cache is full"));
    // The destroy frees one place, the uncached 1010 takes none, and 1011 fills it: 3 - 1 + 1 = 3,
    // with no failure.
    a.Send(Destroy{1001});
    a.Send(Spawn("bala", {1010}, /*cached=*/false));
    a.Send(Spawn("bala", {1011}));
    Settle();
    EXPECT_EQ(server->FindRoom("1.0", "r")->cacheSize, 3u);
    EXPECT_TRUE(a.Take<OperationFailed>().empty());
}

TEST_F(RoomTrafficTest, SceneViewsBelongToTheMasterAndMoveWithTheSwitch) {
    a.Send(Spawn("Door", {5}, true, /*scene=*/true));
    Settle();
    // Owner 0 marks a scene object: it belongs to no actor, so control can pass from master to
    // master.
    EXPECT_EQ(b.TakeLast<Instantiated>()->owner, 0);
    // Both stream the same view in one step, and only the master's update may reach c.
    a.Send(SendStream{5, ValueList{Value(1)}});
    b.Send(SendStream{5, ValueList{Value(2)}});
    Settle();
    auto streams = c.Take<Stream>();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].sender, 1);
    EXPECT_TRUE(Logged("dropped a stream of view 5"));

    // After this b is the master, and the same stream that was dropped above must now pass.
    a.Send(LeaveRoom{});
    Settle();
    EXPECT_EQ(c.Count<Destroyed>(), 0u) << "scene objects outlive their creator";
    b.Send(SendStream{5, ValueList{Value(3)}});
    Settle();
    streams = c.Take<Stream>();
    ASSERT_EQ(streams.size(), 1u) << "the new master streams the scene view";
    EXPECT_EQ(streams[0].sender, 2);
    // Views of the scene block that were never instantiated are the master's too.
    c.Send(Destroy{7});
    b.Send(Destroy{7});
    Settle();
    // c receives both outcomes: the refusal of its own request, and the Destroyed that b's request
    // caused.
    EXPECT_EQ(c.TakeLast<OperationFailed>()->code, ErrorCode::NotAllowed);
    EXPECT_EQ(c.TakeLast<Destroyed>()->viewId, 7);
}

TEST_F(RoomTrafficTest, StreamsRelayTheLatestUpdateAndNeverFollowALaterCallOfTheirView) {
    b.Send(Spawn("Player", {2001}));
    Settle();
    // Drops the Instantiated messages, which would otherwise show up in the Types() comparison
    // further down.
    ClearAll();
    // Several updates in one step: the latest goes out, unreliably, to the others.
    b.Send(SendStream{2001, ValueList{Value(1)}}, Delivery::UnreliableSequenced);
    b.Send(SendStream{2001, ValueList{Value(2)}}, Delivery::UnreliableSequenced);
    Settle();
    for (RawPeer* p : {&a, &c}) {
        const auto got = p->Take<Stream>();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].values, ValueList{Value(2)});
        EXPECT_EQ(got[0].sender, 2);
    }
    EXPECT_EQ(b.Count<Stream>(), 0u);

    // Update, then a call of the same view, in one step: the update would trail the call and is dropped.
    b.Send(SendStream{2001, ValueList{Value(3)}}, Delivery::UnreliableSequenced);
    b.Send(Call(2001, "Fire", RpcTarget::Others));
    b.Send(SendStream{2001, ValueList{Value(4)}}, Delivery::UnreliableSequenced);
    Settle();
    // Value 3 was sent before Fire and is gone; value 4 was sent after it and follows it. Sending
    // 3 after the call would show a state older than the call.
    EXPECT_EQ(a.Types(), (std::vector<MessageType>{MessageType::Rpc, MessageType::Stream}));
    EXPECT_EQ(a.Take<Stream>()[0].values, ValueList{Value(4)});

    // Only the owner streams its view.
    c.Send(SendStream{2001, ValueList{Value(9)}});
    Settle();
    EXPECT_EQ(a.Count<Stream>(), 0u);
}

TEST_F(ServerTest, StreamOrderHoldsUnderLossAndReorderingOfTheNetwork) {
    RawPeer& a = Host("a", "r");
    RawPeer& b = Member("b", "r");
    // Set only after both peers have joined, so loss and jitter act on the traffic under test.
    // With sends 7 ms apart, 30 ms of jitter lets an update be overtaken by several later ones.
    // The fixed seed makes a run repeatable.
    network->SetOptions({.delayMs = 5, .loss = 0.2, .jitterMs = 30, .seed = 11});
    // A message takes two hops, owner to server and server to receiver. Each round advances 50 ms,
    // more than the 5 ms delay plus 30 ms jitter of one hop.
    auto settle = [&] {
        network->Advance(50);
        Settle();
        network->Advance(50);
        Settle();
    };
    settle();
    a.Send(Spawn("Player", {1001}));
    settle();
    b.inbox.clear();
    // The owner alternates numbered stream updates and calls. Updates travel unsequenced on their own
    // channel, so they may arrive in any order; a receiver that applies the room's numbers (as the
    // client does: an update at or below the view's last applied number is stale) never applies a
    // call after a later update, nor an update older than one it applied.
    for (std::int32_t i = 1; i <= 60; ++i) {
        a.Send(SendStream{1001, ValueList{Value(i)}, static_cast<std::uint32_t>(i)}, Delivery::Unsequenced,
               kStreamChannel);
        if (i % 5 == 0) {
            // The call reuses the number of the update just sent: update 10, then call 10. Sixty
            // updates with a call after each fifth make the 12 calls expected below.
            a.Send(SendRpc{1001, "Mark", RpcTarget::Others, 0, ValueList{Value(i)},
                           static_cast<std::uint32_t>(i)});
        }
        network->Advance(7);
        Settle(2);
    }
    settle();
    std::uint32_t applied = 0;
    std::int32_t lastStream = 0;
    std::int32_t calls = 0;
    std::int32_t streams = 0;
    for (const auto& m : b.inbox) {
        if (const auto* s = std::get_if<Stream>(&m)) {
            // Stands in for the client's check. After call 10 has raised applied to 10, a delayed
            // update 8, or update 10 itself, is skipped here.
            if (s->sequence <= applied) {
                continue;
            }
            applied = s->sequence;
            const std::int32_t v = s->values.at(0).AsInt();
            EXPECT_GT(v, lastStream);
            lastStream = v;
            ++streams;
        } else if (const auto* r = std::get_if<Rpc>(&m)) {
            // Calls run whatever their number is; max keeps a call from ever moving the mark
            // backwards.
            applied = std::max(applied, r->sequence);
            const std::int32_t v = r->args.at(0).AsInt();
            // Equality is allowed, because update 10 may properly arrive just before call 10.
            EXPECT_GE(v, lastStream) << "a stream update of " << lastStream << " arrived before the call of "
                                     << v;
            ++calls;
        }
    }
    EXPECT_GT(streams, 0) << "updates sent 7 ms apart under 30 ms of jitter mostly overtake each other";
    EXPECT_EQ(calls, 12) << "calls are reliable";
    EXPECT_GT(lastStream, 0);
}

TEST_F(ServerTest, AStreamIntervalForwardsEachViewsLatestUpdateAtThatRateAndKeepsTheOrderWithCalls) {
    ServerConfig config;
    config.streamIntervalMs = 100;
    Start(config);
    RawPeer& a = Host("a", "r");
    RawPeer& b = Member("b", "r");
    Settle();
    b.inbox.clear();
    // An update every 10 ms for a second, a call after every 25th.
    for (std::int32_t i = 1; i <= 100; ++i) {
        // View 1001 is never instantiated here; its number alone places it in a's block, which is
        // enough for a to stream it.
        a.Send(SendStream{1001, ValueList{Value(i)}, static_cast<std::uint32_t>(i)}, Delivery::Unsequenced,
               kStreamChannel);
        if (i % 25 == 0) {
            a.Send(SendRpc{1001, "Mark", RpcTarget::Others, 0, ValueList{Value(i)},
                           static_cast<std::uint32_t>(i)});
        }
        network->Advance(10);
        Settle(1);
    }
    // Gives an update still held back by the interval time to go out before the inbox is read.
    network->Advance(100);
    Settle();
    std::int32_t last = 0;
    int streams = 0;
    for (const auto& m : b.inbox) {
        if (const auto* st = std::get_if<Stream>(&m)) {
            // Unlike the test above, nothing stale is skipped first, so the order the server
            // forwards must itself be right. An update must be strictly newer than what came
            // before, while a call may equal the update that shares its number.
            EXPECT_GT(st->values.at(0).AsInt(), last)
                << "never an update older than a call or update before it";
            last = st->values.at(0).AsInt();
            ++streams;
        } else if (const auto* r = std::get_if<Rpc>(&m)) {
            EXPECT_GE(r->args.at(0).AsInt(), last);
            last = r->args.at(0).AsInt();
        }
    }
    EXPECT_GE(streams, 7) << "a call drops the pending update of its view";
    // One second at 100 ms gives ten updates; the bound leaves room for one more at the edges.
    EXPECT_LE(streams, 11) << "about one update a tenth of a second, the latest of each";
    EXPECT_EQ(b.Count<Rpc>(), 4u);
}

}  // namespace sky::server::test
