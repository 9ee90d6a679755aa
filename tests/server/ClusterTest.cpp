/*
 * Checks how two room servers in one process share rooms: the lobby places a room on a worker and
 * answers with a Redirect holding a signed ticket, and the client redeems that ticket at the
 * worker before repeating its request. Both servers share a registry, a ticket key and a wall
 * clock set by the test. In the fixture nothing moves until Settle advances the network and steps
 * the servers and then the peers, so tests send, settle and only then read inboxes. The ticket key
 * is also tested alone, without any server.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/server/RoomRegistry.h"
#include "platform/server/RoomServer.h"
#include "platform/server/RoomTicket.h"
#include "platform/server/StaffPassword.h"
#include "platform/wire/LoopbackTransport.h"
#include "server/RawPeer.h"

namespace sky::server::test {

namespace {

using namespace sky::wire;

constexpr const char* kApp = "skydrop-cluster";
constexpr std::uint16_t kLobbyPort = 7350;
constexpr std::uint16_t kWorkerPort = 7351;

// Gives the same claims on each call, so that opened claims can be compared with those of a second
// call. Key and nonce are filled with different bytes, so a mix-up of the two would show.
TicketClaims SampleClaims() {
    TicketClaims c;
    c.operation = MessageType::CreateRoom;
    c.gameVersion = "1.0";
    c.room = "arena";
    c.userId = "u-1";
    c.staffRole = "moderator";
    c.clientKey.fill(7);
    c.target = "s-1/w2";
    c.expiresAtMs = 1'800'000'000'000;
    c.nonce.fill(9);
    return c;
}

// Two workers of one process on a loopback network: the lobby (port 7350) and a second worker
// (7351), sharing a registry and a ticket key, stepped in turn with raw peers.
class ClusterTest : public ::testing::Test {
protected:
    ClusterTest() : key(TicketKey::Random()) {
        ServerConfig config;
        config.appId = kApp;
        config.staff = {StaffEntry{"mod", StaffPassword::Hash("pw", StaffPassword::Minimum()), "moderator"}};
        config.staffLoginThreads = 0;  // checked on the server's thread, within the step
        // The order fixes the indexes the tests use: servers[0] is the lobby and servers[1] the
        // second worker.
        for (const std::uint16_t port : {kLobbyPort, kWorkerPort}) {
            auto server = std::make_unique<RoomServer>(config, network.Listen(port, 256));
            // Two separate clocks: this one follows the network and moves with each Settle, while
            // the wall clock below moves only when a test changes wallMs. Both lambdas read
            // through this, so a change is seen at the next call.
            server->SetClock([this] { return static_cast<std::int64_t>(network.nowMs()); });
            server->SetWallClock([this] { return wallMs; });
            server->JoinCluster(ClusterRole{registry, port == kLobbyPort ? "p/w0" : "p/w1", "", key, 10000});
            servers.push_back(std::move(server));
        }
    }

    // The default four rounds pass 240 ms of network time. Servers step before peers are pumped,
    // so a peer can read an answer in the round that produced it; anything that leads to a further
    // message needs a later round.
    void Settle(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            network.Advance(60);  // past the lobby's push interval
            for (auto& s : servers) {
                s->Step();
            }
            for (auto& p : peers) {
                p->Pump();
            }
        }
    }

    RawPeer& Dial(std::uint16_t port, const std::string& nickname, const RawPeer* sameClient = nullptr) {
        // Peers are held by pointer, so the references handed to tests stay valid when the vector
        // grows, and they live until the fixture is destroyed.
        peers.push_back(std::make_unique<RawPeer>(network.Client(), "127.0.0.1", port));
        RawPeer& p = *peers.back();
        Settle();
        Hello hello = p.MakeHello(kApp, "1.0", nickname);
        // Makes the new connection the same client as an earlier peer: it takes over the keys and
        // sends that peer's hello with its user id. Without this the worker sees a different
        // client from the one the ticket is made out to.
        if (sameClient != nullptr) {
            p.AdoptKeys(*sameClient);
            hello = sameClient->MakeHello(kApp, "1.0", nickname);
            hello.userId = sameClient->userId;
        }
        p.Send(hello);
        Settle();
        // Fatal assertions need a function returning void, so a peer that was not welcomed is
        // recorded as a failure and still returned.
        EXPECT_FALSE(p.userId.empty()) << nickname << " was not welcomed";
        return p;
    }

    // A room name the placement gives to the second worker, and the lobby's redirect there for it.
    std::pair<std::string, Redirect> RedirectedCreate(RawPeer& lobbyPeer) {
        // Tries room0, room1 and so on, since which worker a name goes to is the placement's
        // choice. After 64 names without a redirect it records a failure and returns an empty
        // name, which a caller can test for.
        for (int i = 0; i < 64; ++i) {
            const std::string name = "room" + std::to_string(i);
            lobbyPeer.Send(CreateRoom{name, {}, {}});
            Settle();
            if (auto redirect = lobbyPeer.TakeLast<Redirect>()) {
                return {name, *redirect};
            }
            lobbyPeer.Send(LeaveRoom{});  // placed on the lobby's own worker: try another name
            Settle();
            // Drops the answers about the room just left, so that the next try begins with an
            // empty inbox.
            lobbyPeer.inbox.clear();
        }
        ADD_FAILURE() << "no room name was placed on the second worker";
        return {};
    }

    // Declared first and so destroyed last, after the servers and peers that were built on it.
    LoopbackNetwork network;
    std::shared_ptr<RoomRegistry> registry = std::make_shared<RoomRegistry>();
    TicketKey key;
    std::int64_t wallMs = 1'800'000'000'000;
    std::vector<std::unique_ptr<RoomServer>> servers;
    std::vector<std::unique_ptr<RawPeer>> peers;
};

}  // namespace

TEST(RoomTicket, OpensOnlyWhatItsOwnKeySignedWhole) {
    const TicketKey key = TicketKey::Random();
    const Bytes ticket = key.Sign(SampleClaims());
    const auto opened = key.Open(ticket);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, SampleClaims());
    // Flips the lowest bit of one byte at a time, so that a part of the ticket left out of the
    // check would be found by its position.
    for (std::size_t i = 0; i < ticket.size(); ++i) {
        Bytes damaged = ticket;
        damaged[i] ^= 0x01;
        EXPECT_FALSE(key.Open(damaged)) << "byte " << i;
    }
    EXPECT_FALSE(TicketKey::Random().Open(ticket)) << "another fleet's key";
    EXPECT_FALSE(key.Open(Bytes(ticket.begin(), ticket.end() - 1)));
    EXPECT_FALSE(key.Open(Bytes{}));
    // Lengths of 0, 2, 63 and 66 digits are wrong; the string of 64 has the right length but g is
    // not a hex digit.
    for (const std::string& hex : {std::string(), std::string("00"), std::string(63, 'a'),
                                   std::string(64, 'g'), std::string(66, 'a')}) {
        EXPECT_FALSE(TicketKey::FromHex(hex)) << hex;
    }
    const std::string hex(64, 'a');
    ASSERT_TRUE(TicketKey::FromHex(hex));
    // The hex is parsed anew for each use, so this also shows that two keys read from the same
    // text open each other's tickets.
    EXPECT_TRUE(TicketKey::FromHex(hex)->Open(TicketKey::FromHex(hex)->Sign(SampleClaims())));
}

TEST_F(ClusterTest, TheLobbyHandsACreateToItsWorkerWhoseTicketTakesTheClientIn) {
    RawPeer& ana = Dial(kLobbyPort, "ana");
    const auto [name, redirect] = RedirectedCreate(ana);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(redirect.operation, MessageType::CreateRoom);
    EXPECT_EQ(redirect.port, kWorkerPort);
    EXPECT_TRUE(redirect.host.empty()) << "a worker of the same process: the host the client reached";

    RawPeer& there = Dial(kWorkerPort, "ana", &ana);
    EXPECT_EQ(there.userId, ana.userId);
    // The ticket goes first and sealed, and the create must repeat the operation and room name it
    // was issued for. The worker handles both within the one Settle.
    there.SendSealed(Redeem{redirect.ticket});
    there.Send(CreateRoom{name, {}, {}});
    Settle();
    const auto joined = there.TakeLast<RoomJoined>();
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->created);
    EXPECT_TRUE(servers[1]->FindRoom("1.0", name));
    EXPECT_FALSE(servers[0]->FindRoom("1.0", name));

    // Every lobby lists it, and counts it.
    RawPeer& bob = Dial(kLobbyPort, "bob");
    bob.Send(JoinLobby{});
    Settle();
    // The lobby has no such room itself, as checked above, so this entry can only have come by way
    // of the shared registry.
    const auto list = bob.Take<RoomList>();
    ASSERT_FALSE(list.empty());
    ASSERT_EQ(list.front().rooms.size(), 1u);
    EXPECT_EQ(list.front().rooms.front().name, name);
    const auto stats = bob.TakeLast<Stats>();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->rooms, 1);
    // The one player is ana on the worker; bob is in the lobby and in no room.
    EXPECT_EQ(stats->playersInRooms, 1);

    // A join by name at the lobby is sent on to the worker too.
    bob.Send(JoinRoom{name, "", {}});
    Settle();
    const auto join = bob.TakeLast<Redirect>();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->operation, MessageType::JoinRoom);
    EXPECT_EQ(join->port, kWorkerPort);
}

TEST_F(ClusterTest, ATicketIsTakenOnceFromTheClientItIsMadeOutToBeforeItExpires) {
    RawPeer& ana = Dial(kLobbyPort, "ana");
    const auto [name, redirect] = RedirectedCreate(ana);
    ASSERT_FALSE(name.empty());
    Bytes forged = redirect.ticket;
    // Changes a single bit in the middle and leaves the length alone.
    forged[forged.size() / 2] ^= 0x40;

    struct Case {
        const char* what;
        Bytes ticket;
        bool sameClient;
        bool sealed;
        std::int64_t laterMs;
        std::string room;
        const char* logged;  // empty: taken
    };
    // The order matters. Three refused cases present the very ticket that "good" then redeems,
    // which shows that a refusal does not use it up, and "used twice" has to follow "good". The
    // last case gets a fresh ticket, drawn while this list is built and so before the clock is
    // moved or any case has run.
    const std::vector<Case> cases = {
        {"forged", forged, true, true, 0, name, "not signed with this fleet's key"},
        {"another client's", redirect.ticket, false, true, 0, name, "made out to another client"},
        {"unsealed", redirect.ticket, true, false, 0, name, "unsealed ticket"},
        {"expired", redirect.ticket, true, true, 10'001, name, "expired"},
        {"good", redirect.ticket, true, true, 0, name, ""},
        {"used twice", redirect.ticket, true, true, 0, name, "already used"},
        {"for another room", RedirectedCreate(ana).second.ticket, true, true, 0, name + "-other",
         "for another request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Time is moved only while this case talks to the worker and is put back before the
        // checks, and before the continue below, so that later cases start from the original time.
        wallMs += c.laterMs;
        RawPeer& there = Dial(kWorkerPort, "ana", c.sameClient ? &ana : nullptr);
        if (c.sealed) {
            there.SendSealed(Redeem{c.ticket});
        } else {
            there.Send(Redeem{c.ticket});
        }
        there.Send(CreateRoom{c.room, {}, {}});
        Settle();
        wallMs -= c.laterMs;
        if (*c.logged == '\0') {
            EXPECT_TRUE(there.TakeLast<RoomJoined>());
            // Takes the player out of the room before the next case asks for the same name.
            there.Send(LeaveRoom{});
            Settle();
            continue;
        }
        const auto failed = there.TakeLast<OperationFailed>();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->operation, MessageType::CreateRoom);
        EXPECT_EQ(failed->code, ErrorCode::NotAllowed);
        EXPECT_FALSE(there.TakeLast<Redirect>()) << "a refused ticket never sends the client on again";
        EXPECT_FALSE(there.TakeLast<RoomJoined>());
        // The client gets the same code for each refusal, so the log is what tells the reasons
        // apart. It covers earlier cases as well, which is why each case looks for a text of its
        // own.
        EXPECT_TRUE(servers[1]->log().Contains(c.logged)) << c.logged;
    }
}

TEST_F(ClusterTest, ARandomJoinIsSentToAWorkerWithAMatchingRoom) {
    RawPeer& ana = Dial(kLobbyPort, "ana");
    const auto [name, redirect] = RedirectedCreate(ana);
    ASSERT_FALSE(name.empty());
    RawPeer& host = Dial(kWorkerPort, "ana", &ana);
    host.SendSealed(Redeem{redirect.ticket});
    // The redirect was given for a create without options, and the worker is still expected to
    // accept the ticket with these: the options are not part of what it is checked against.
    RoomOptions options;
    options.maxPlayers = 4;
    options.properties = Table{{"mode", Value("ctf")}};
    options.lobbyProperties = {"mode"};
    host.Send(CreateRoom{name, options, {}});
    Settle();
    ASSERT_TRUE(host.TakeLast<RoomJoined>());

    RawPeer& bob = Dial(kLobbyPort, "bob");
    // No room has this mode, so the lobby must answer by itself. This shows that the filter counts
    // and that not just any room on the worker will do.
    bob.Send(JoinRandom{Table{{"mode", Value("br")}}, 0, {}});
    Settle();
    const auto none = bob.TakeLast<OperationFailed>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->code, ErrorCode::NoMatchFound);

    bob.Send(JoinRandom{Table{{"mode", Value("ctf")}}, 0, {}});
    Settle();
    const auto sent = bob.TakeLast<Redirect>();
    ASSERT_TRUE(sent);
    RawPeer& bobThere = Dial(kWorkerPort, "bob", &bob);
    bobThere.SendSealed(Redeem{sent->ticket});
    // The ticket does not replace the request: bob repeats the random join with the same filter,
    // and the worker finds the room.
    bobThere.Send(JoinRandom{Table{{"mode", Value("ctf")}}, 0, {}});
    Settle();
    const auto joined = bobThere.TakeLast<RoomJoined>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->name, name);
    EXPECT_EQ(joined->players.size(), 2u);
}

TEST_F(ClusterTest, AStaffRoleCheckedAtTheLobbyGoesWithTheClientIntoItsRoomsWorker) {
    RawPeer& ana = Dial(kLobbyPort, "ana");
    // The login comes before the create, so that the role is already known when the lobby makes
    // out the ticket.
    ana.SendSealed(StaffLogin{"mod", "pw"});
    Settle();
    const auto login = ana.TakeLast<StaffLoginResult>();
    ASSERT_TRUE(login && login->ok);
    const auto [name, redirect] = RedirectedCreate(ana);
    ASSERT_FALSE(name.empty());
    RawPeer& there = Dial(kWorkerPort, "ana", &ana);
    there.SendSealed(Redeem{redirect.ticket});
    there.Send(CreateRoom{name, {}, {}});
    Settle();
    const auto joined = there.TakeLast<RoomJoined>();
    ASSERT_TRUE(joined);
    // This connection never logged in at the worker, so the role of its only player must have come
    // with the ticket.
    const Value* role = joined->players.at(0).properties.Find(kUserRoleKey);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->AsString(), "moderator");
}

}  // namespace sky::server::test
