/*
 * Starts a real server process for each test, puts it under one hostile load at a time, and checks
 * that ordinary clients and the server's memory stay within bounds. SetUp brings up the server and
 * connects the bystanders; Attack measures a calm second, runs the load it is given and returns an
 * Outcome, which ExpectBystandersUnharmed and the test itself then judge. The output reader works
 * on the running process, so TearDown drops it before reading the output lines directly and
 * stopping the server. Some tests drive raw peers themselves, pumping them until an answer arrives
 * or the wait gives up.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/server/StaffPassword.h"
#include "server/AbuseHarness.h"
#include "server/ServerProcess.h"

namespace sky::server::test::abuse {

using namespace sky::wire;
using sky::server::test::ServerProcess;

namespace {

// A bystander's worst round trip during an attack may be this many times its usual one (taken no lower
// than kTripFloorMs, below which loopback times are noise).
constexpr double kTripRatio = 80.0;
// Used as the base when the usual trip is shorter: at 0.2 ms usual the worst may still reach 80 *
// 1.0 = 80 ms, while at 2 ms usual it may reach 160 ms.
constexpr double kTripFloorMs = 1.0;
// 65536 KiB of resident growth. Attack stops waiting for memory to fall at this bound and
// ExpectBystandersUnharmed asserts it, so a change here moves both.
constexpr std::size_t kMemoryGrowthKiB = 64 * 1024;

// Hashed on first use and kept for the life of the test binary, so that the SetUp of later tests
// does not pay for the hashing again.
const std::string& StaffHash() {
    static const std::string hash = StaffPassword::Hash("the-real-one");
    return hash;
}

// A server process with a staff account, and bystanders measuring it.
class AbuseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test binaries running side by side from overwriting
        // each other's config.
        const auto config =
            std::filesystem::temp_directory_path() / fmt::format("skydrop-abuse-{}.json", ::getpid());
        WriteAbuseConfig(config.string(), StaffHash());
        // SKYDROP_ABUSE_SERVER runs the attacks against another build of the server.
        const char* other = std::getenv("SKYDROP_ABUSE_SERVER");
        server = std::make_unique<ServerProcess>(
            other != nullptr ? other : SKYDROP_SERVER_BIN,
            std::vector<std::string>{"--port", "0", "--config", config.string()});
        port = server->WaitForPort();
        // Removed before the assertion below, which returns from SetUp on failure, so a server
        // that did not start leaves no file behind.
        std::filesystem::remove(config);
        ASSERT_NE(port, 0);
        reader = std::make_unique<OutputReader>(*server);
        bystanders = std::make_unique<Bystanders>(port);
        ASSERT_TRUE(bystanders->ready());
    }

    void TearDown() override {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so reader and
        // bystanders may still be null here; resetting an empty pointer does nothing.
        bystanders.reset();
        reader.reset();
        if (std::getenv("SKYDROP_ABUSE_LOG") != nullptr) {
            for (const auto& line : server->lines()) {
                fmt::print("server: {}\n", line);
            }
        }
        if (server) {
            EXPECT_EQ(server->Stop(SIGTERM), 0) << "the server honours SIGTERM after the attack";
        }
    }

    // Times are in milliseconds and come from the bystanders: usualMs is the median of the calm
    // second, the other two cover the attack alone. The memory readings bracket the attack.
    struct Outcome {
        double usualMs = 0;
        double worstMs = 0;
        double p99Ms = 0;
        ProcessMemory before;
        ProcessMemory after;
        int sentAway = 0;
    };

    // One second of calm, then the attack for `seconds`, measured.
    Outcome Attack(const std::function<void(const AttackEnv&)>& attack, double seconds = 2.0) {
        Outcome out;
        const double calmFrom = bystanders->NowMs();
        WaitMs(1000);
        // The median, so that a single slow trip in the calm second does not raise the base from
        // which the bound is scaled.
        out.usualMs = Bystanders::Percentile(bystanders->Trips(calmFrom, bystanders->NowMs()), 50);
        // Read after the calm second, so that what the server needed to start and to serve the
        // bystanders belongs to the base.
        out.before = ProcessMemory::Of(server->pid());
        AttackEnv env;
        env.port = port;
        const double from = bystanders->NowMs();
        // The end is worked out once, when the lambda is made: 2.0 seconds gives from + 2000 ms.
        // The attack runs on this thread and has to poll stop itself, since nothing here
        // interrupts it.
        env.stop = [this, end = from + seconds * 1000.0] { return bystanders->NowMs() >= end; };
        attack(env);
        const double to = bystanders->NowMs();
        // The events raised during the attack are answered (or overdue) a moment after it.
        WaitMs(300);
        const auto trips = bystanders->Trips(from, to);
        // With no trips in the window max_element would return the end iterator, which must not be
        // dereferenced.
        out.worstMs = trips.empty() ? 0 : *std::max_element(trips.begin(), trips.end());
        out.p99Ms = Bystanders::Percentile(trips, 99);
        // Work the attack queued (staff logins still being checked, with Argon2id's 64 MiB each) may
        // take a moment to finish: memory is read once the server has come back within the bound,
        // or at a deadline.
        const double until = bystanders->NowMs() + 10000;
        // Reads memory at least once and keeps the last reading. If the deadline of 10 seconds
        // passes first, that reading is still above the bound and the caller's expectation fails
        // with it.
        do {
            WaitMs(50);
            out.after = ProcessMemory::Of(server->pid());
        } while (out.after.residentKiB > out.before.residentKiB + kMemoryGrowthKiB &&
                 bystanders->NowMs() < until);
        out.sentAway = *env.sentAway;
        return out;
    }

    // Keeps the server's output read while the bystanders go on.
    void WaitMs(double ms) {
        // Waits on the bystanders' clock, the same one from which the trip windows are cut, so
        // that waits and windows agree.
        const double end = bystanders->NowMs() + ms;
        while (bystanders->NowMs() < end) {
            std::this_thread::yield();
        }
    }
    // Counted under the reader's lock, because the reader is working on the same process object.
    // The difference between two calls is the number of lines that came in between.
    std::size_t ServerLines() {
        return reader->Locked([](ServerProcess& p) { return p.lines().size(); });
    }

    void ExpectBystandersUnharmed(const Outcome& o) {
        // Printed before the checks, so that a passing run also shows how near to the bounds it
        // came.
        fmt::print(
            "bystander round trip: usual {:.2f} ms, during the attack p99 {:.2f} ms, worst {:.2f} ms; "
            "server memory {} -> {} KiB; attackers sent away {}\n",
            o.usualMs, o.p99Ms, o.worstMs, o.before.residentKiB, o.after.residentKiB, o.sentAway);
        EXPECT_FALSE(bystanders->disconnected()) << "a bystander was disconnected";
        EXPECT_LE(o.worstMs, kTripRatio * std::max(o.usualMs, kTripFloorMs))
            << "usual round trip " << o.usualMs << " ms, worst during the attack " << o.worstMs << " ms";
        EXPECT_LE(o.after.residentKiB, o.before.residentKiB + kMemoryGrowthKiB)
            << "server memory grew from " << o.before.residentKiB << " to " << o.after.residentKiB << " KiB";
    }

    std::unique_ptr<ServerProcess> server;
    // Built from *server and declared after it, so it is destroyed before the process object it
    // works on.
    std::unique_ptr<OutputReader> reader;
    std::uint16_t port = 0;
    std::unique_ptr<Bystanders> bystanders;
};

}  // namespace

TEST_F(AbuseTest, CostlyMessagesAreDecodedInLinearTime) {
    ExpectBystandersUnharmed(Attack(attacks::CostlyMessages));
}

TEST_F(AbuseTest, StaffLoginsAreCheckedOffTheRoomThread) {
    ExpectBystandersUnharmed(Attack(attacks::StaffLogins));
}

TEST_F(AbuseTest, AStaffLoginTakesAsLongForANameThatDoesNotExist) {
    // Answer times of logins for the real name and an unknown one, alternating, a few of each.
    std::vector<double> real;
    std::vector<double> unknown;
    // Even rounds use the real name and odd ones the unknown name, three of each, so that a drift
    // in machine load falls on both. Each round dials a new peer, whose count of results starts at
    // zero, and the clock starts after dialling, so connecting is not timed.
    for (int i = 0; i < 6; ++i) {
        auto p = Dial(port, "timer");
        const bool forReal = i % 2 == 0;
        const auto sent = SteadyClock::now();
        p->SendSealed(StaffLogin{forReal ? kStaffUser : "nobody", "wrong"});
        ASSERT_TRUE(PumpUntil({p.get()}, [&] { return p->Count<StaffLoginResult>() > 0; }));
        (forReal ? real : unknown).push_back(MsSince(sent));
    }
    const double ratio = Bystanders::Percentile(unknown, 50) / Bystanders::Percentile(real, 50);
    fmt::print("staff login answer: real name {:.1f} ms, unknown name {:.1f} ms\n",
               Bystanders::Percentile(real, 50), Bystanders::Percentile(unknown, 50));
    // The medians may differ by less than a factor of two either way: 30 ms against 40 ms gives
    // 0.75 and passes, 1 ms against 40 ms gives 0.025 and fails.
    EXPECT_GT(ratio, 0.5) << "an unknown name is answered much sooner: the timing tells the names";
    EXPECT_LT(ratio, 2.0);
}

}  // namespace sky::server::test::abuse

namespace sky::server::test::abuse {

namespace {

// The relay tool beside the server in the build.
std::string RelayToolPath() {
    // Keeps everything up to and including the last slash: "/build/server" becomes
    // "/build/skydrop-relay". Without a slash, npos + 1 wraps to 0 and the bare tool name is left.
    const std::string bin = SKYDROP_SERVER_BIN;
    return bin.substr(0, bin.rfind('/') + 1) + "skydrop-relay";
}

// Runs the command through the shell and returns its standard output up to end of file. The exit
// status is not looked at, and a pipe that cannot be opened gives an empty string, which the JSON
// parser of the caller rejects by throwing.
std::string RunTool(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) {
        out.append(buf, n);
    }
    pclose(pipe);
    return out;
}

}  // namespace

TEST_F(AbuseTest, ARoomsCacheIsBoundedInBytesAndSharedByItsJoiners) {
    const Outcome o = Attack(attacks::CacheBloat, 3.0);
    // A quarter of the growth allowed elsewhere: separate 2 MiB copies for more than eight joiners
    // would already go past 16 MiB.
    ExpectBystandersUnharmed(o);
    // The room holds at most its cache bound (2 MiB), once, however many join.
    EXPECT_LE(o.after.residentKiB, o.before.residentKiB + 16 * 1024);
}

TEST_F(AbuseTest, EveryRoomAPeerCanBuildIsOneAClientCanJoin) {
    ExpectBystandersUnharmed(Attack(attacks::JoinTrap));

    auto trapper = Dial(port, "trapper");
    trapper->Send(CreateRoom{"!trap-2", {}, {}});
    // Four batches of six values of 8000 characters, about 48 KB each and 192 KB together. The
    // keys run from p0 to p23 without repeating, so each batch would add to the room and not
    // replace earlier values. At least two batches have to be refused.
    for (int batch = 0; batch < 4; ++batch) {
        Table props;
        for (int i = 0; i < 6; ++i) {
            props.Set(fmt::format("p{}", batch * 6 + i), Value(std::string(8000, 't')));
        }
        trapper->Send(SetRoomProperties{props, std::nullopt, std::nullopt});
    }
    ASSERT_TRUE(PumpUntil({trapper.get()}, [&] { return trapper->Count<OperationFailed>() >= 2; }));
    for (const auto& failed : trapper->Take<OperationFailed>()) {
        EXPECT_EQ(failed.operation, MessageType::SetRoomProperties);
        EXPECT_NE(failed.text.find("at most"), std::string::npos) << failed.text;
    }
    // A crowd with large player properties: the joiner still gets a room it can read.
    std::vector<std::unique_ptr<RawPeer>> crowd;
    for (int i = 0; i < 12; ++i) {
        crowd.push_back(Dial(port, fmt::format("big-{}", i)));
        crowd.back()->Send(JoinRoom{"!trap-2", "", Table{{"bio", Value(std::string(7000, 'b'))}}});
    }
    auto victim = Dial(port, "victim");
    std::vector<RawPeer*> all{trapper.get()};
    for (auto& p : crowd) {
        all.push_back(p.get());
    }
    // The whole crowd must be in before the victim joins, so that its view of the room has to
    // carry all their properties, some 84 KB.
    ASSERT_TRUE(PumpUntil(all, [&] { return trapper->Count<PlayerJoined>() == 12; }));
    victim->Send(JoinRoom{"!trap-2", "", {}});
    all.push_back(victim.get());
    // A message the victim cannot decode also ends the wait, so that such a failure shows at once
    // in the next check and not as a timeout.
    ASSERT_TRUE(PumpUntil(all, [&] { return victim->Count<RoomJoined>() > 0 || victim->undecodable > 0; }));
    EXPECT_EQ(victim->undecodable, 0u);
    std::size_t players = 0;
    // The predicate runs many times and players adds up over the calls, which counts on Take
    // removing what it returns. The 14 are the trapper, the crowd of 12 and the victim.
    ASSERT_TRUE(PumpUntil(all, [&] {
        for (const auto& j : victim->Take<RoomJoined>()) {
            players += j.players.size();
        }
        players += victim->Take<PlayerJoined>().size();
        return players == 14;
    })) << "the room's players, in RoomJoined and the PlayerJoined after it";
}

TEST_F(AbuseTest, TheRoomListPagesPastTheElementBoundAndJoinsStillWork) {
    std::atomic<bool> stop{false};
    AttackEnv env;
    env.port = port;
    env.stop = [&] { return stop.load(); };
    std::atomic<std::size_t> created{0};
    // The crowd runs on its own thread because this one has to pump the lister while the rooms
    // exist; created and stop cross between the two, hence the atomics.
    std::thread crowd([&] { attacks::ManyRooms(env, 1100, &created); });
    auto lister = Dial(port, "lister");
    ASSERT_TRUE(PumpUntil(
        {lister.get()}, [&] { return created.load() >= 1100; }, std::chrono::seconds(60)));
    // The list the lobby gives, pages and all, up to the counts that follow it; once more while the
    // last rooms are still being made.
    std::map<std::string, RoomInfo> listed;
    std::int32_t roomsCounted = 0;
    bool all = false;
    const auto giveUp = SteadyClock::now() + std::chrono::seconds(30);
    while (!all && SteadyClock::now() < giveUp) {
        lister->inbox.clear();
        lister->Send(JoinLobby{});
        bool fullSeen = false;
        // A full list starts the map afresh and later pages add to it by name. Stats end the wait
        // only once a full list was seen in this round, so counts left over from an earlier round
        // are passed over. The inbox is emptied after each pass so that no page is handled twice.
        ASSERT_TRUE(PumpUntil({lister.get()}, [&] {
            for (const auto& m : lister->inbox) {
                if (const auto* list = std::get_if<RoomList>(&m)) {
                    if (list->full) {
                        listed.clear();
                        fullSeen = true;
                    }
                    for (const auto& r : list->rooms) {
                        listed[r.name] = r;
                    }
                } else if (std::holds_alternative<Stats>(m) && fullSeen) {
                    roomsCounted = std::get<Stats>(m).rooms;
                    return true;
                }
            }
            lister->inbox.clear();
            return false;
        }));
        // The 1100 rooms of the crowd and at least one of the bystanders'.
        all = listed.size() >= 1101;
        lister->Send(LeaveLobby{});
    }
    EXPECT_TRUE(all) << listed.size() << " rooms listed (the crowd's and the bystanders'), " << roomsCounted
                     << " counted";
    EXPECT_EQ(listed.count("room-01099"), 1u);
    // Rooms are numbered from 0, so 01099 is the last of 1100; 1099 is 157 * 7, so the value
    // expected is 0.
    EXPECT_EQ(listed["room-01099"].properties.Find("map")->AsInt(), 1099 % 7);

    // The tool is checked only where it was built next to the server.
    if (access(RelayToolPath().c_str(), X_OK) == 0) {
        const auto json = nlohmann::json::parse(RunTool(fmt::format(
            "{} rooms --server 127.0.0.1:{} --app-id {} --version 1.0", RelayToolPath(), port, kAbuseApp)));
        EXPECT_GE(json.size(), 1101u) << "the crowd's rooms and the bystanders'";
    }
    auto joiner = Dial(port, "joiner");
    joiner->Send(JoinRoom{"room-01099", "", {}});
    EXPECT_TRUE(PumpUntil({joiner.get()}, [&] { return joiner->Count<RoomJoined>() > 0; }));
    EXPECT_FALSE(bystanders->disconnected());
    // Set only after the join and the bystander check, which are meant to happen with the crowd
    // still there. It must come before join(), which waits for the crowd's thread to see it.
    stop = true;
    crowd.join();
}

TEST_F(AbuseTest, AFloodIsDroppedAndItsSenderSentAway) {
    const Outcome o = Attack(attacks::Flood);
    ExpectBystandersUnharmed(o);
    EXPECT_GE(o.sentAway, 1);
}

TEST_F(AbuseTest, GarbageIsLoggedWithinABudgetAndItsSenderSentAway) {
    const std::size_t linesBefore = ServerLines();
    const Outcome o = Attack(attacks::Garbage);
    ExpectBystandersUnharmed(o);
    EXPECT_GE(o.sentAway, 1);
    const std::size_t lines = ServerLines() - linesBefore;
    // Forty lines for each sender sent away and forty more for those still connected at the end:
    // with 3 sent away, 160 lines are allowed.
    EXPECT_LE(lines, 40u * static_cast<std::size_t>(o.sentAway + 1)) << lines << " log lines";
}

TEST_F(AbuseTest, APacketLargerThanAnyMessageIsRefusedAndItsSenderDisconnected) {
    const Outcome o = Attack(attacks::HugePacket);
    ExpectBystandersUnharmed(o);
    EXPECT_GE(o.sentAway, 1);
    // The load above reports only a count, so one more oversized packet is sent from a peer whose
    // inbox can be read.
    auto giant = attacks::Giant(port);
    const auto end = SteadyClock::now() + std::chrono::seconds(10);
    while (!giant->disconnected && SteadyClock::now() < end) {
        giant->Pump(1);
    }
    ASSERT_TRUE(giant->disconnected);
    ASSERT_FALSE(giant->inbox.empty());
    // The refusal has to be the last message before the connection closes, hence back(), which
    // needs the check for an empty inbox above.
    const auto* refused = std::get_if<Refused>(&giant->inbox.back());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->cause, RefusalCause::Malformed);
    EXPECT_EQ(refused->text, "Packet too large");
}

}  // namespace sky::server::test::abuse
