/*
 * Checks what the room server refuses: passwords and staff logins sent in the clear, events and
 * properties a client has no right to, and messages that cannot be decoded. Raw peers send
 * requests a normal client would not, and each test then looks at the reply, at what the other
 * members received and often at the server's log. Tests that need their own settings call Start
 * with a new config before connecting anyone. Staff passwords are checked off the server's thread,
 * and Settle waits for those checks.
 */
#include <sodium.h>

#include "server/ServerFixture.h"

namespace sky::server::test {

using namespace sky::wire;

namespace {

// Searches each packet on its own, so text split over two packets would not be found. An empty
// needle matches as soon as one packet is not empty.
bool Contains(const std::vector<Bytes>& packets, const std::string& needle) {
    for (const auto& p : packets) {
        if (std::search(p.begin(), p.end(), needle.begin(), needle.end()) != p.end()) {
            return true;
        }
    }
    return false;
}

// Makes a password hash in the text form libsodium verifies against, with salt and cost settings
// inside, so hashing the same password twice gives different strings. The lowest cost settings
// keep the login tests quick.
std::string Hash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(out, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    return out;
}

}  // namespace

TEST_F(ServerTest, ARoomPasswordIsCheckedAndNeverReachesAnyone) {
    const std::string password = "Zebra-Canary-4417";
    RawPeer& watcher = Connect("watcher");
    watcher.Send(JoinLobby{});
    RoomOptions locked;
    locked.password = password;
    locked.properties = Table{{"map", Value(1)}};
    locked.lobbyProperties = {"map"};
    RawPeer& host = Host("host", "locked", locked);

    RawPeer& guest = Connect("guest");
    guest.SendSealed(JoinRoom{"locked", "wrong", {}});
    Settle();
    const auto wrong = guest.TakeLast<OperationFailed>();
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->code, ErrorCode::WrongPassword) << "its own cause, not 'not found' or 'full'";
    guest.SendSealed(JoinRoom{"locked", "", {}});
    Settle();
    EXPECT_EQ(guest.TakeLast<OperationFailed>()->code, ErrorCode::WrongPassword);

    // In the clear it is refused before it is even compared.
    guest.Send(JoinRoom{"locked", password, {}});
    // This is the right password, so the refusal is about how it was sent, not what it says.
    Settle();
    EXPECT_EQ(guest.TakeLast<OperationFailed>()->code, ErrorCode::MustBeSealed);
    RawPeer& careless = Connect("careless");
    RoomOptions clear;
    clear.password = "in-the-clear";
    careless.Send(CreateRoom{"clear", clear, {}});
    Settle();
    EXPECT_EQ(careless.TakeLast<OperationFailed>()->code, ErrorCode::MustBeSealed);
    EXPECT_FALSE(server->FindRoom("1.0", "clear"));

    guest.SendSealed(JoinRoom{"locked", password, {}});
    Settle();
    const auto joined = guest.TakeLast<RoomJoined>();
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->isPrivate);
    host.Send(SetRoomProperties{Table{{"map", Value(2)}}, std::nullopt, std::nullopt});
    Settle();

    // The list says only that the room is private.
    watcher.Send(GetStats{});
    Settle();
    // Without this flag the check inside the loop would pass even if the room were never listed.
    bool listed = false;
    for (const auto& list : watcher.Take<RoomList>()) {
        for (const auto& r : list.rooms) {
            if (r.name == "locked") {
                listed = true;
                EXPECT_TRUE(r.isPrivate);
            }
        }
    }
    EXPECT_TRUE(listed);
    // Every byte any other peer received, and the creator's own, is free of the password.
    for (const auto& p : peers) {
        EXPECT_FALSE(Contains(p->received, password));
    }
    EXPECT_FALSE(Logged(password));
    EXPECT_FALSE(server->log().Contains("in-the-clear"));
    EXPECT_FALSE(server->FindRoom("1.0", "locked")->properties.Contains("password"));
}

TEST_F(ServerTest, OnlyTheMasterClientCanKick) {
    RawPeer& master = Host("master", "r");
    RawPeer& b = Member("b", "r");
    RawPeer& c = Member("c", "r");
    ClearAll();
    // Forged by a raw peer: the normal client never sends it.
    b.Send(RaiseEvent{kKickEventCode, Value(3), ReceiverGroup::All, {3}, true, EventCaching::DoNotCache});
    // This forgery also asks to be cached. cacheSize below shows that a refused event does not get
    // stored for the room.
    b.Send(RaiseEvent{kKickEventCode, Value(), ReceiverGroup::All, {}, true, EventCaching::AddToRoomCache});
    Settle();
    EXPECT_EQ(c.Count<CustomEvent>(), 0u);
    EXPECT_EQ(master.Count<CustomEvent>(), 0u);
    EXPECT_EQ(server->FindRoom("1.0", "r")->cacheSize, 0u);
    EXPECT_TRUE(Logged("refused event 101"));
    // Others covers b and c, but the list {3} narrows it to c, so b must hear nothing.
    master.Send(
        RaiseEvent{kKickEventCode, Value(3), ReceiverGroup::Others, {3}, true, EventCaching::DoNotCache});
    Settle();
    const auto kick = c.TakeLast<CustomEvent>();
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->sender, 1);
    EXPECT_EQ(b.Count<CustomEvent>(), 0u);
}

TEST_F(ServerTest, MasterOnlyEventsAreTheConfiguredOnes) {
    ServerConfig config;
    // Replaces the default set instead of adding to it: with {7} the kick code is no longer
    // restricted.
    config.masterOnlyEvents = {7};
    // Start builds a new network and server and destroys the peers, so it has to come before the
    // first Host; earlier RawPeer references would dangle.
    Start(config);
    RawPeer& master = Host("master", "r");
    RawPeer& b = Member("b", "r");
    RawPeer& c = Member("c", "r");
    ClearAll();
    b.Send(RaiseEvent{7, Value(1), ReceiverGroup::Others, {}, true, EventCaching::DoNotCache});
    b.Send(RaiseEvent{kKickEventCode, Value(3), ReceiverGroup::Others, {}, true, EventCaching::DoNotCache});
    Settle();
    const auto heard = c.Take<CustomEvent>();
    ASSERT_EQ(heard.size(), 1u) << "event 7 is the master's only; the kick code is not, here";
    EXPECT_EQ(heard[0].code, kKickEventCode);
    master.Send(RaiseEvent{7, Value(1), ReceiverGroup::Others, {}, true, EventCaching::DoNotCache});
    Settle();
    EXPECT_EQ(c.Count<CustomEvent>(), 1u);
}

TEST_F(ServerTest, AClientWritesOnlyItsOwnPropertiesAndNeverItsRole) {
    RawPeer& a = Host("a", "r");
    RawPeer& b = Member("b", "r");
    ClearAll();
    // b is actor 2. The first request targets actor 1, the second its own properties but with the
    // reserved role key; each is refused for its own reason.
    b.Send(SetPlayerProperties{1, Table{{"kills", Value(99)}}});
    b.Send(SetPlayerProperties{2, Table{{kUserRoleKey, Value("admin")}}});
    Settle();
    const auto fails = b.Take<OperationFailed>();
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0].code, ErrorCode::NotAllowed);
    EXPECT_EQ(fails[1].code, ErrorCode::NotAllowed);
    EXPECT_EQ(a.Count<PlayerPropertiesChanged>(), 0u);
    EXPECT_TRUE(Logged("actor 1 is not its own"));

    // Nor through the properties given on join.
    RawPeer& c = Connect("c");
    c.Send(JoinRoom{"r", "", Table{{kUserRoleKey, Value("admin")}}});
    c.Send(CreateRoom{"mine", {}, Table{{kUserRoleKey, Value("admin")}}});
    c.Send(JoinRandom{{}, 0, Table{{kUserRoleKey, Value("admin")}}});
    Settle();
    // All three ways into a room refuse the key. Room r is open to a random join, so the last
    // request would have found a match without it.
    EXPECT_EQ(c.Take<OperationFailed>().size(), 3u);
    EXPECT_EQ(c.Count<RoomJoined>(), 0u);
}

TEST_F(ServerTest, TheStaffRoleComesOnlyFromALoginTheServerChecked) {
    ServerConfig config;
    config.staff = {StaffEntry{"mod", Hash("correct horse"), "moderator"}};
    config.maxLoginFailures = 2;
    Start(config);
    RawPeer& a = Host("a", "r");
    RawPeer& staff = Member("staff", "r");
    ClearAll();

    staff.Send(StaffLogin{"mod", "correct horse"});
    Settle();
    EXPECT_EQ(staff.TakeLast<OperationFailed>()->code, ErrorCode::MustBeSealed) << "never in the clear";
    // This is the first counted failure. The limit is 2 and the login below still works, so the
    // attempt refused for being in the clear was not counted: with it the limit would be reached
    // already.
    staff.SendSealed(StaffLogin{"mod", "wrong"});
    Settle();
    EXPECT_FALSE(staff.TakeLast<StaffLoginResult>()->ok);
    EXPECT_EQ(a.Count<PlayerPropertiesChanged>(), 0u);

    staff.SendSealed(StaffLogin{"mod", "correct horse"});
    Settle();
    const auto result = staff.TakeLast<StaffLoginResult>();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->role, "moderator");
    const auto role = a.TakeLast<PlayerPropertiesChanged>();
    ASSERT_TRUE(role);
    EXPECT_EQ(role->actor, 2);
    EXPECT_EQ(role->properties, (Table{{kUserRoleKey, Value("moderator")}}));
    // The role follows the login into the next room.
    staff.Send(LeaveRoom{});
    staff.Send(CreateRoom{"next", {}, {}});
    Settle();
    EXPECT_EQ(staff.TakeLast<RoomJoined>()->players.at(0).properties.Find(kUserRoleKey)->AsString(),
              "moderator");
    EXPECT_FALSE(Logged("correct horse"));

    // Guessing stops after the configured number of failures.
    RawPeer& guesser = Connect("guesser");
    // Four logins go out in one batch. The first two guesses are checked and fail; the third guess
    // and even the correct password are then refused without a check, which gives 2 results and 2
    // failures.
    for (int i = 0; i < 3; ++i) {
        guesser.SendSealed(StaffLogin{"mod", "guess"});
    }
    guesser.SendSealed(StaffLogin{"mod", "correct horse"});
    Settle();
    EXPECT_EQ(guesser.Take<StaffLoginResult>().size(), 2u);
    EXPECT_EQ(guesser.Take<OperationFailed>().size(), 2u);
}

TEST_F(ServerTest, WhatFollowsAStaffLoginIsAnsweredAfterIt) {
    ServerConfig config;
    config.staff = {StaffEntry{"mod", Hash("pw"), "moderator"}};
    Start(config);
    RawPeer& p = Connect("p");
    p.SendSealed(StaffLogin{"mod", "pw"});
    // Sent while the check may still be running. The server has to hold these two back until the
    // login is answered, or LobbyJoined could arrive first.
    p.Send(JoinLobby{});
    p.Send(GetStats{});
    Settle();
    const auto types = p.Types();
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), MessageType::StaffLoginResult) << "checked off the room thread, answered first";
    EXPECT_TRUE(p.TakeLast<StaffLoginResult>()->ok);
    EXPECT_EQ(p.Count<LobbyJoined>(), 1u);
}

TEST_F(ServerTest, StaffLoginChecksHaveAServerWideBudget) {
    ServerConfig config;
    config.staff = {StaffEntry{"mod", Hash("pw"), "moderator"}};
    config.maxLoginChecksPerSecond = 3;
    Start(config);
    std::vector<RawPeer*> crowd;
    for (int i = 0; i < 5; ++i) {
        crowd.push_back(&Connect("c" + std::to_string(i)));
    }
    // Each connection guesses only once, so the budget of 3 must be shared: of five logins three
    // are checked and two refused.
    for (RawPeer* p : crowd) {
        p->SendSealed(StaffLogin{"mod", "guess"});
    }
    Settle();
    std::size_t checked = 0;
    std::size_t deferred = 0;
    for (RawPeer* p : crowd) {
        checked += p->Take<StaffLoginResult>().size();
        deferred += p->Take<OperationFailed>().size();
    }
    EXPECT_EQ(checked, 3u);
    EXPECT_EQ(deferred, 2u);
    // The next second has a fresh budget.
    network->Advance(1000);
    // The server's clock is the loopback network's, so the second passes without real waiting.
    crowd[4]->SendSealed(StaffLogin{"mod", "pw"});
    Settle();
    EXPECT_TRUE(crowd[4]->TakeLast<StaffLoginResult>()->ok);
}

TEST_F(ServerTest, BadMessagesAreRefusedWithAReasonAndOtherRoomsGoOn) {
    RawPeer& a = Host("a", "calm");
    RawPeer& b = Member("b", "calm");
    a.Send(SetRoomProperties{Table{{"round", Value(1)}}, std::nullopt, std::nullopt});
    Settle();
    const auto before = server->FindRoom("1.0", "calm");

    const Bytes valid =
        Encode(RaiseEvent{1, Value(1), ReceiverGroup::All, {}, true, EventCaching::DoNotCache});
    // what labels a failing case in the test output, bytes are sent as they are, and logged is the
    // part of the log line that names the reason.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* logged;
    };
    // Nine strings of 8000 characters make 72000 bytes, over the limit of 65536 that the log
    // names.
    Bytes oversized =
        Encode(SendStream{3001, ValueList{Value(std::string(8000, 'x')), Value(std::string(8000, 'x')),
                                          Value(std::string(8000, 'x')), Value(std::string(8000, 'x')),
                                          Value(std::string(8000, 'x')), Value(std::string(8000, 'x')),
                                          Value(std::string(8000, 'x')), Value(std::string(8000, 'x')),
                                          Value(std::string(8000, 'x'))}});
    const std::vector<Case> cases = {
        {"truncated", Bytes(valid.begin(), valid.end() - 2), "truncated"},
        {"garbage", Bytes{0xc1, 0xff, 0x00}, "malformed"},
        {"oversized", oversized, "exceeds 65536"},
        {"unknown type", FromHex("91cc7f"), "unknown message type 127"},
        {"wrong field", FromHex("925001"), "ChatJoin: field 2 is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new peer, since a bad message ends the connection. Its own room lets
        // the room count at the end show that such rooms close.
        RawPeer& rogue = Connect("rogue");
        rogue.Send(CreateRoom{"", {}, {}});
        Settle();
        rogue.SendRaw(c.bytes);
        Settle();
        EXPECT_TRUE(rogue.TakeLast<Refused>()) << "told why";
        EXPECT_TRUE(rogue.disconnected);
        EXPECT_TRUE(Logged(c.logged));
    }
    // A server-to-client message from a client is unexpected: refused and logged, connection kept.
    RawPeer& odd = Member("odd", "calm");
    odd.Send(Welcome{});
    odd.Send(RoomJoined{});
    Settle();
    EXPECT_TRUE(Logged("refused unexpected Welcome"));
    EXPECT_FALSE(odd.disconnected);
    // Requests that need a room, sent outside one, fail cleanly.
    RawPeer& lost = Connect("lost");
    lost.Send(SendRpc{1001, "X", RpcTarget::All, 0, {}});
    lost.Send(Destroy{1001});
    lost.Send(SetPlayerProperties{0, {}});
    lost.Send(SendStream{1001, {}});
    Settle();
    // Four requests were sent but three failures come back: one kind of message gets no such
    // answer outside a room.
    EXPECT_EQ(lost.Take<OperationFailed>().size(), 3u);

    // The calm room saw none of it.
    const auto after = server->FindRoom("1.0", "calm");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->actors, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(after->properties, before->properties);
    // The room must still work, not just look the same, so an RPC goes from a to b.
    b.inbox.clear();
    a.Send(SendRpc{1001, "StillHere", RpcTarget::Others, 0, {}});
    Settle();
    EXPECT_EQ(b.Take<Rpc>().size(), 1u);
    EXPECT_EQ(server->StatsFor("1.0").rooms, 1) << "the rogues' rooms ended with them";
}

TEST_F(ServerTest, ASealedMessageThatDoesNotOpenIsRefused) {
    RawPeer& p = Connect("p");
    // 64 bytes of the value 7 were not sealed for this server, so opening them fails. Unlike a
    // missing seal, which only fails the request, this ends the connection.
    p.Send(Sealed{Bytes(64, 7)});
    Settle();
    EXPECT_TRUE(p.disconnected);
    EXPECT_TRUE(Logged("does not open"));
}

}  // namespace sky::server::test
