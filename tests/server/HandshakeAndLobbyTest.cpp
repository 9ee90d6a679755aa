/*
 * Exercises the server through raw peers on the fixture's simulated network: the Hello handshake
 * and its refusals, the hello timeout, the lobby's room list and counts, separation by game
 * version, chat channels and ping. Each test starts or connects peers through the fixture, sends
 * messages, calls Settle so that the replies are in, and then reads them from the peers' inboxes.
 * Take and TakeLast remove what they return, so a later check sees just what arrived since. Time
 * moves through network->Advance, which lets the timeout and clock tests use exact milliseconds.
 */
#include "server/ServerFixture.h"

namespace sky::server::test {

using namespace sky::wire;

TEST_F(ServerTest, HandshakeRefusalsCarryTheirCause) {
    struct Case {
        const char* what;
        Hello hello;
        RefusalCause cause;
    };
    ServerConfig config;
    config.gameVersions = {"1.0"};
    Start(config);
    // This peer lends its public key to the Hello variants below and stays silent until the end,
    // where the good Hello is sent from the peer whose key it carries.
    RawPeer& probe = Raw();
    Hello good = probe.MakeHello(kAppId, "1.0", "ana");
    Hello otherApp = good;
    otherApp.appId = "someone-else";
    Hello oldProtocol = good;
    // One above the current number: the check is for a version that differs, not just for one that
    // lags behind.
    oldProtocol.protocolVersion = kProtocolVersion + 1;
    Hello oldGame = good;
    oldGame.gameVersion = "0.9";
    const std::vector<Case> cases = {
        {"another application id", otherApp, RefusalCause::AppId},
        {"another protocol version", oldProtocol, RefusalCause::ProtocolVersion},
        {"a game version not accepted", oldGame, RefusalCause::GameVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused peer is disconnected, so each case needs a link of its own.
        RawPeer& p = Raw();
        p.Send(c.hello);
        Settle();
        const auto refused = p.TakeLast<Refused>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->cause, c.cause);
        EXPECT_TRUE(p.disconnected);
        EXPECT_EQ(p.cause, DisconnectCause::Remote);
        // The disconnect code repeats the cause of the Refused message, so the reason can be read
        // from either.
        EXPECT_EQ(p.code, static_cast<std::uint32_t>(c.cause));
    }
    const auto appRefusal = [&] {
        RawPeer& p = Raw();
        p.Send(otherApp);
        Settle();
        return p.TakeLast<Refused>()->text;
    }();
    EXPECT_EQ(appRefusal, "Invalid application id");
    EXPECT_TRUE(Logged("invalid application id \"someone-else\""));

    // Nothing but Hello opens a connection.
    RawPeer& early = Raw();
    early.Send(JoinLobby{});
    Settle();
    ASSERT_TRUE(early.TakeLast<Refused>());
    EXPECT_TRUE(early.disconnected);
    EXPECT_TRUE(Logged("before Hello"));
    // Nor does a server-to-client message, or anything undecodable: refused unread.
    for (const Bytes& bytes : {Encode(Welcome{}), Encode(RoomJoined{}), FromHex("91cc7f"), FromHex("c1")}) {
        RawPeer& odd = Raw();
        // SendRaw skips Encode, which is what lets bytes that are no valid message reach the
        // server.
        odd.SendRaw(bytes);
        Settle();
        const auto refused = odd.TakeLast<Refused>();
        ASSERT_TRUE(refused) << ToHex(bytes);
        EXPECT_EQ(refused->cause, RefusalCause::NotWelcome);
        EXPECT_TRUE(odd.disconnected);
    }

    probe.Send(good);
    Settle();
    const auto welcome = probe.TakeLast<Welcome>();
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(welcome->userId.empty()) << "the server assigns a user id";
}

TEST_F(ServerTest, PeersThatNeverSayHelloAreDropped) {
    ServerConfig config;
    config.helloTimeoutMs = 1000;
    Start(config);
    RawPeer& silent = Raw();
    // 999 ms is just inside the 1000 ms limit and the next 2 ms bring it to 1001, just past it, so
    // the test does not depend on what happens at exactly 1000.
    network->Advance(999);
    Settle();
    EXPECT_FALSE(silent.disconnected);
    network->Advance(2);
    Settle();
    EXPECT_TRUE(silent.disconnected);
    EXPECT_EQ(server->clientCount(), 0u);
}

TEST_F(ServerTest, TheLobbyListsVisibleRoomsAndPushesChangesWithCounts) {
    RawPeer& watcher = Connect("watcher");
    RoomOptions hidden;
    hidden.isVisible = false;
    RoomOptions published;
    published.maxPlayers = 4;
    published.properties = Table{{"map", Value(3)}, {"secretish", Value("x")}};
    published.lobbyProperties = {"map"};
    Host("a", "alpha", published);
    Host("h", "hidden", hidden);

    watcher.Send(JoinLobby{});
    Settle();
    ASSERT_EQ(watcher.Take<LobbyJoined>().size(), 1u);
    // Joining the lobby yields one full list; later pushes have full unset and carry just the
    // rooms that changed.
    auto lists = watcher.Take<RoomList>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].full);
    ASSERT_EQ(lists[0].rooms.size(), 1u) << "the invisible room is not listed";
    const RoomInfo& alpha = lists[0].rooms[0];
    EXPECT_EQ(alpha.name, "alpha");
    EXPECT_EQ(alpha.playerCount, 1);
    EXPECT_EQ(alpha.maxPlayers, 4);
    EXPECT_TRUE(alpha.isOpen);
    EXPECT_FALSE(alpha.isPrivate);
    EXPECT_EQ(alpha.properties, (Table{{"map", Value(3)}})) << "only the lobby-published keys";
    const auto stats = watcher.TakeLast<Stats>();
    ASSERT_TRUE(stats);
    // Two rooms, the hidden one included, and three connected peers: two in rooms and the watcher
    // in the lobby. Counts cover hidden rooms even though the list leaves them out.
    EXPECT_EQ(*stats, (Stats{2, 3, 2, 1}));

    // A join pushes the changed room and the new counts.
    Member("b", "alpha");
    const auto update = watcher.TakeLast<RoomList>();
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->full);
    ASSERT_EQ(update->rooms.size(), 1u);
    EXPECT_EQ(update->rooms[0].playerCount, 2);
    // The three are a and b in alpha and h in the hidden room.
    EXPECT_EQ(watcher.TakeLast<Stats>()->playersInRooms, 3);

    // Closing the room shows in the list; a room ending is pushed as removed.
    peers[1]->Send(SetRoomProperties{Table{}, false, std::nullopt});
    Settle();
    auto closed = watcher.TakeLast<RoomList>();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->rooms.at(0).isOpen);
    peers[1]->Send(LeaveRoom{});
    // Both members have to leave before the room ends; after the first one goes, b would still be
    // holding it open.
    peers.back()->Send(LeaveRoom{});
    Settle();
    auto gone = watcher.TakeLast<RoomList>();
    ASSERT_TRUE(gone);
    ASSERT_EQ(gone->rooms.size(), 1u);
    EXPECT_TRUE(gone->rooms[0].removed);
    EXPECT_FALSE(server->FindRoom("1.0", "alpha"));

    // A property that is not published to the lobby changes nothing there.
    RawPeer& h = *peers[2];
    // Emptied so that the count below can include only lists pushed after the property change.
    watcher.inbox.clear();
    h.Send(SetRoomProperties{Table{{"x", Value(1)}}, std::nullopt, std::nullopt});
    Settle();
    EXPECT_EQ(watcher.Count<RoomList>(), 0u);

    watcher.Send(GetStats{});
    Settle();
    // Only the hidden room is left, with h in it, but a and b are still connected after leaving,
    // which makes four peers online.
    EXPECT_EQ(*watcher.TakeLast<Stats>(), (Stats{1, 4, 1, 1}));
}

TEST_F(ServerTest, GameVersionsNeverSeeEachOthersRooms) {
    Host("old", "shared-name", {}, "1.0");
    RawPeer& fresh = Connect("fresh", "2.0");
    fresh.Send(JoinLobby{});
    Settle();
    EXPECT_TRUE(fresh.TakeLast<RoomList>()->rooms.empty());
    // A room of another version gives the same error as a room that does not exist.
    fresh.Send(JoinRoom{"shared-name", "", {}});
    Settle();
    EXPECT_EQ(fresh.TakeLast<OperationFailed>()->code, ErrorCode::RoomNotFound);
    fresh.Send(JoinRandom{});
    Settle();
    EXPECT_EQ(fresh.TakeLast<OperationFailed>()->code, ErrorCode::NoMatchFound);
    // The same name is free in the other version.
    fresh.Send(CreateRoom{"shared-name", {}, {}});
    Settle();
    EXPECT_TRUE(fresh.TakeLast<RoomJoined>());
    EXPECT_EQ(server->StatsFor("2.0").rooms, 1);
    EXPECT_EQ(server->StatsFor("1.0").rooms, 1);
}

TEST_F(ServerTest, ChatLinesReachTheChannelsMembers) {
    RawPeer& a = Connect("a");
    // a and b join the channel, c has the same game version but never joins, and the last peer
    // joins a channel of the same name under another version.
    RawPeer& b = Connect("b");
    RawPeer& c = Connect("c");
    RawPeer& other = Connect("other", "2.0");
    a.Send(ChatJoin{"global"});
    b.Send(ChatJoin{"global"});
    other.Send(ChatJoin{"global"});
    Settle();
    a.Send(ChatSend{"global", "hello"});
    c.Send(ChatSend{"global", "not a member"});
    Settle();
    for (RawPeer* p : {&a, &b}) {
        const auto lines = p->Take<ChatLine>();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "hello");
        // The sender gets its own line back, and the line names the sender by the user id the
        // server assigned.
        EXPECT_EQ(lines[0].sender, a.userId);
    }
    EXPECT_TRUE(other.Take<ChatLine>().empty()) << "another game version's channel";
    EXPECT_EQ(c.TakeLast<OperationFailed>()->code, ErrorCode::InvalidRequest);
    b.Send(ChatLeave{"global"});
    // a and b have separate links, so the leave must be handled before a speaks again; otherwise
    // the line could reach b first.
    Settle();
    a.Send(ChatSend{"global", "again"});
    Settle();
    EXPECT_TRUE(b.Take<ChatLine>().empty());
    // One and not two, because the loop above already took the first line out of the inbox.
    EXPECT_EQ(a.Take<ChatLine>().size(), 1u);
}

TEST_F(ServerTest, PingAnswersWithTheServerClock) {
    RawPeer& a = Connect("a");
    network->Advance(1234);
    a.Send(Ping{77});
    Settle();
    const auto pong = a.TakeLast<Pong>();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->clientTimeMs, 77);
    // The exact match relies on Connect and Settle adding no time of their own to the simulated
    // clock.
    EXPECT_EQ(pong->serverTimeMs, 1234);
}

}  // namespace sky::server::test
