/*
 * Plays out the life of a room on a server in memory: creating, joining by name or at random,
 * passing on the master role and changing properties. Each test starts with a fresh server from
 * the fixture, queues requests on raw peers and calls Settle, which steps the server and pumps the
 * peers, before it reads replies. Actor numbers follow the order of joining, so a room's Host is
 * actor 1 and the first Member 2, and the expected values rest on that.
 */
#include "server/ServerFixture.h"

namespace sky::server::test {

using namespace sky::wire;

TEST_F(ServerTest, RoomNamesAreUniqueAndCreatorIsTheFirstMaster) {
    RawPeer& a = Host("a", "r1");
    EXPECT_EQ(a.actor, 1);
    RawPeer& b = Connect("b");
    b.Send(CreateRoom{"r1", {}, {}});
    Settle();
    const auto failed = b.TakeLast<OperationFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->operation, MessageType::CreateRoom);
    EXPECT_EQ(failed->code, ErrorCode::NameTaken);
    // An empty name asks the server for a generated one. The refused request left b outside any
    // room, so it may try again, and both requests wait for the same Settle.
    b.Send(CreateRoom{"", {}, {}});
    RawPeer& c = Connect("c");
    c.Send(CreateRoom{"", {}, {}});
    Settle();
    const auto nb = b.TakeLast<RoomJoined>();
    const auto nc = c.TakeLast<RoomJoined>();
    ASSERT_TRUE(nb && nc);
    EXPECT_FALSE(nb->name.empty());
    EXPECT_NE(nb->name, nc->name) << "generated names are unique";
    EXPECT_EQ(nb->masterActor, nb->actor);
    // One room at a time.
    a.Send(CreateRoom{"r2", {}, {}});
    // Nobody holds the name r2, so the refusal can only come from a still being in r1.
    Settle();
    EXPECT_EQ(a.TakeLast<OperationFailed>()->code, ErrorCode::AlreadyInRoom);
}

TEST_F(ServerTest, JoinByNameShowsPlayersInActorOrderAndUserIdsOnlyWhenPublished) {
    RoomOptions open;
    // The limit counts the creator too: a, b and c fill all three places, which is what d runs
    // into below.
    open.maxPlayers = 3;
    RawPeer& a = Host("a", "open", open);
    RawPeer& b = Member("b", "open");
    RawPeer& c = Connect("c");
    c.Send(JoinRoom{"open", "", Table{{"team", Value(2)}}});
    Settle();
    const auto joined = c.TakeLast<RoomJoined>();
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->players.size(), 3u);
    EXPECT_EQ(joined->players[0].nickname, "a");
    EXPECT_EQ(joined->players[1].nickname, "b");
    EXPECT_EQ(joined->players[2].nickname, "c");
    EXPECT_EQ(joined->players[2].properties, (Table{{"team", Value(2)}}));
    EXPECT_EQ(joined->actor, 3);
    EXPECT_EQ(joined->masterActor, 1);
    for (const auto& p : joined->players) {
        EXPECT_TRUE(p.userId.empty()) << "user ids stay hidden";
    }
    // a has also seen b enter, so only its last message is the one about c.
    for (RawPeer* member : {&a, &b}) {
        const auto entered = member->TakeLast<PlayerJoined>();
        ASSERT_TRUE(entered);
        EXPECT_EQ(entered->player.actor, 3);
    }
    RawPeer& d = Connect("d");
    d.Send(JoinRoom{"open", "", {}});
    d.Send(JoinRoom{"nowhere", "", {}});
    Settle();
    // Both requests went out before one Settle, and the failures come back in the order sent: the
    // full room first, then the unknown name.
    const auto fails = d.Take<OperationFailed>();
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0].code, ErrorCode::RoomFull);
    EXPECT_EQ(fails[1].code, ErrorCode::RoomNotFound);

    RoomOptions published;
    published.publishUserId = true;
    RawPeer& e = Host("e", "ids", published);
    RawPeer& f = Member("f", "ids");
    (void)f;
    RawPeer& g = Connect("g");
    g.Send(JoinRoom{"ids", "", {}});
    Settle();
    const auto withIds = g.TakeLast<RoomJoined>();
    ASSERT_TRUE(withIds);
    EXPECT_EQ(withIds->players[0].userId, e.userId);
}

TEST_F(ServerTest, JoinRandomPicksOnlyOpenVisiblePublicRoomsWithSpace) {
    RawPeer& seeker = Connect("seeker");
    seeker.Send(JoinRandom{});
    Settle();
    const auto none = seeker.TakeLast<OperationFailed>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->code, ErrorCode::NoMatchFound);
    EXPECT_EQ(none->operation, MessageType::JoinRandom);

    RoomOptions closed;
    closed.isOpen = false;
    RoomOptions hidden;
    hidden.isVisible = false;
    // The host takes the only place, so this room is full as soon as it exists.
    RoomOptions full;
    full.maxPlayers = 1;
    RoomOptions locked;
    locked.password = "pw";
    RoomOptions otherMap;
    otherMap.properties = Table{{"map", Value(1)}};
    Host("h1", "closed", closed);
    Host("h2", "hidden", hidden);
    Host("h3", "full", full);
    Host("h4", "locked", locked);
    Host("h5", "other-map", otherMap);
    seeker.Send(JoinRandom{Table{{"map", Value(2)}}, 0, {}});
    Settle();
    EXPECT_EQ(seeker.TakeLast<OperationFailed>()->code, ErrorCode::NoMatchFound)
        << "closed, hidden, full, private and unmatched rooms are never a random match";

    // Exactly one room now fits, which makes the random choice predictable.
    RoomOptions good;
    good.properties = Table{{"map", Value(2)}};
    Host("h6", "good", good);
    seeker.Send(JoinRandom{Table{{"map", Value(2)}}, 0, {}});
    Settle();
    const auto joined = seeker.TakeLast<RoomJoined>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->name, "good");
}

TEST_F(ServerTest, MasterIsHandedToTheLowestActorAndAnEmptyRoomEnds) {
    RawPeer& a = Host("a", "r");
    RawPeer& b = Member("b", "r");
    RawPeer& c = Member("c", "r");
    ClearAll();
    a.Send(LeaveRoom{});
    Settle();
    EXPECT_EQ(a.Take<RoomLeft>().size(), 1u);
    // Actor 1 is gone and 2 and 3 remain, so the role goes to 2. Both are told who left and who
    // took over.
    for (RawPeer* p : {&b, &c}) {
        EXPECT_EQ(p->TakeLast<PlayerLeft>()->actor, 1);
        EXPECT_EQ(p->TakeLast<MasterChanged>()->actor, 2);
    }
    EXPECT_EQ(server->FindRoom("1.0", "r")->master, 2);

    // Only the master hands over the role.
    c.Send(SetMaster{3});
    Settle();
    EXPECT_EQ(c.TakeLast<OperationFailed>()->code, ErrorCode::NotAllowed);
    b.Send(SetMaster{3});
    Settle();
    EXPECT_EQ(c.TakeLast<MasterChanged>()->actor, 3);

    // A disconnect leaves like a leave.
    c.transport().Disconnect(c.peer());
    // Only the connection is cut here, with no LeaveRoom sent. The server must still notice, or
    // the room would keep a master who is gone.
    Settle();
    EXPECT_EQ(b.TakeLast<MasterChanged>()->actor, 2);
    b.Send(LeaveRoom{});
    Settle();
    EXPECT_FALSE(server->FindRoom("1.0", "r")) << "an empty room ends";
    // The name is free again; actor numbers start anew.
    a.Send(CreateRoom{"r", {}, {}});
    Settle();
    // The first room r had handed out numbers up to 3; the new one starts again at 1.
    EXPECT_EQ(a.TakeLast<RoomJoined>()->actor, 1);
    b.Send(LeaveRoom{});
    Settle();
    EXPECT_EQ(b.TakeLast<OperationFailed>()->code, ErrorCode::NotInRoom);
}

TEST_F(ServerTest, PropertyChangesBroadcastOnlyTheChangedKeys) {
    RoomOptions options;
    options.properties = Table{{"bots", Value(0)}, {"mode", Value("br")}};
    RawPeer& a = Host("a", "r", options);
    RawPeer& b = Member("b", "r");
    ClearAll();

    b.Send(SetPlayerProperties{2, Table{{"kills", Value(1)}, {"team", Value(1)}}});
    Settle();
    // kills goes from 1 to 2 and team stays 1, so only kills may be in the second broadcast.
    b.Send(SetPlayerProperties{2, Table{{"kills", Value(2)}, {"team", Value(1)}}});
    Settle();
    for (RawPeer* p : {&a, &b}) {
        const auto changes = p->Take<PlayerPropertiesChanged>();
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].actor, 2);
        EXPECT_EQ(changes[1].properties, (Table{{"kills", Value(2)}})) << "team did not change";
    }
    // Removing a key with null.
    b.Send(SetPlayerProperties{2, Table{{"team", Value()}}});
    Settle();
    EXPECT_EQ(a.TakeLast<PlayerPropertiesChanged>()->properties, (Table{{"team", Value()}}));

    // Any member writes room properties and the flags.
    b.Send(SetRoomProperties{Table{{"bots", Value(5)}, {"mode", Value("br")}}, false, true});
    // bots goes from 0 to 5 and the room closes, while mode and visibility get the values they
    // already have and so stay out of the broadcast.
    Settle();
    for (RawPeer* p : {&a, &b}) {
        const auto changed = p->TakeLast<RoomPropertiesChanged>();
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->sender, 2);
        EXPECT_EQ(changed->properties, (Table{{"bots", Value(5)}}));
        EXPECT_EQ(changed->isOpen, std::optional<bool>(false));
        EXPECT_EQ(changed->isVisible, std::nullopt) << "visible did not change";
    }
    const auto state = server->FindRoom("1.0", "r");
    EXPECT_FALSE(state->isOpen);
    EXPECT_EQ(state->properties.Find("bots")->AsInt(), 5);

    // A late joiner sees the current values.
    a.Send(SetRoomProperties{Table{}, true, std::nullopt});
    // Opens the room again before c joins. The empty table and the nullopt leave properties and
    // visibility alone.
    Settle();
    RawPeer& c = Connect("c");
    c.Send(JoinRoom{"r", "", {}});
    Settle();
    const auto joined = c.TakeLast<RoomJoined>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->properties.Find("bots")->AsInt(), 5);
    // Index 1 is b. Its team was removed, so the last value of kills is all that remains.
    EXPECT_EQ(joined->players[1].properties, (Table{{"kills", Value(2)}}));
}

}  // namespace sky::server::test
