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
constexpr double kTripRatio = 50.0;
constexpr double kTripFloorMs = 1.0;
constexpr std::size_t kMemoryGrowthKiB = 64 * 1024;

const std::string& StaffHash() {
    static const std::string hash = StaffPassword::Hash("the-real-one");
    return hash;
}

// A server process with a staff account, and bystanders measuring it.
class AbuseTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto config =
            std::filesystem::temp_directory_path() / fmt::format("skydrop-abuse-{}.json", ::getpid());
        WriteAbuseConfig(config.string(), StaffHash());
        // SKYDROP_ABUSE_SERVER runs the attacks against another build of the server.
        const char* other = std::getenv("SKYDROP_ABUSE_SERVER");
        server = std::make_unique<ServerProcess>(
            other != nullptr ? other : SKYDROP_SERVER_BIN,
            std::vector<std::string>{"--port", "0", "--config", config.string()});
        port = server->WaitForPort();
        std::filesystem::remove(config);
        ASSERT_NE(port, 0);
        bystanders = std::make_unique<Bystanders>(port);
        ASSERT_TRUE(bystanders->ready());
    }

    void TearDown() override {
        bystanders.reset();
        if (server) {
            EXPECT_EQ(server->Stop(SIGTERM), 0) << "the server honours SIGTERM after the attack";
        }
    }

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
        out.usualMs = Bystanders::Percentile(bystanders->Trips(calmFrom, bystanders->NowMs()), 50);
        out.before = ProcessMemory::Of(server->pid());
        AttackEnv env;
        env.port = port;
        const double from = bystanders->NowMs();
        env.stop = [this, end = from + seconds * 1000.0] {
            server->Drain();
            return bystanders->NowMs() >= end;
        };
        attack(env);
        const double to = bystanders->NowMs();
        // The events raised during the attack are answered (or overdue) a moment after it.
        WaitMs(300);
        const auto trips = bystanders->Trips(from, to);
        out.worstMs = trips.empty() ? 0 : *std::max_element(trips.begin(), trips.end());
        out.p99Ms = Bystanders::Percentile(trips, 99);
        out.after = ProcessMemory::Of(server->pid());
        out.sentAway = *env.sentAway;
        return out;
    }

    // Keeps the server's output read while the bystanders go on.
    void WaitMs(double ms) {
        const double end = bystanders->NowMs() + ms;
        while (bystanders->NowMs() < end) {
            server->Drain();
            std::this_thread::yield();
        }
    }

    void ExpectBystandersUnharmed(const Outcome& o) {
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
    for (int i = 0; i < 6; ++i) {
        auto p = Dial(port, "timer");
        const bool forReal = i % 2 == 0;
        const auto sent = SteadyClock::now();
        p->SendSealed(StaffLogin{forReal ? kStaffUser : "nobody", "wrong"});
        ASSERT_TRUE(PumpUntil({p.get()}, [&] { return p->Count<StaffLoginResult>() > 0; }));
        (forReal ? real : unknown).push_back(MsSince(sent));
        server->Drain();
    }
    const double ratio = Bystanders::Percentile(unknown, 50) / Bystanders::Percentile(real, 50);
    fmt::print("staff login answer: real name {:.1f} ms, unknown name {:.1f} ms\n",
               Bystanders::Percentile(real, 50), Bystanders::Percentile(unknown, 50));
    EXPECT_GT(ratio, 0.5) << "an unknown name is answered much sooner: the timing tells the names";
    EXPECT_LT(ratio, 2.0);
}

}  // namespace sky::server::test::abuse
