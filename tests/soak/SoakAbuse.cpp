// skydrop-soak-abuse: a skydrop-server process under hostile peers, with two bystanders in a room of
// their own exchanging events 20 times a second. Prints the bystanders' round-trip percentiles, whether
// they were ever disconnected, and the server's memory.
//
//   skydrop-soak-abuse [--minutes 3]                      every attack at once, for minutes (make soak-abuse)
//   skydrop-soak-abuse --each --seconds 10 [--server BIN]  each attack alone against a fresh server, one row
//   each skydrop-soak-abuse --attack flood --attack garbage     only the attacks named

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "platform/server/StaffPassword.h"
#include "server/AbuseHarness.h"
#include "server/ServerProcess.h"

namespace {

using namespace sky::server::test;
using namespace sky::server::test::abuse;

// What one run of Soak() measured. usualMs is the median round trip of the calm second before the
// attacks, the baseline for trips, which covers the attack period only. sentAway pairs each
// attack's name with its count.
struct Figures {
    double usualMs = 0;
    std::vector<double> trips;
    bool disconnected = false;
    std::size_t peakResidentKiB = 0;  // the largest resident size seen while attacked
    std::size_t peakKiB = 0;  // the kernel's high-water mark (the staff hash checks' buffers included)
    std::size_t afterKiB = 0;
    std::vector<std::pair<std::string, int>> sentAway;
};

// One server, the bystanders, a calm second and then the attacks together for `seconds`.
Figures Soak(const std::string& binary, const std::vector<attacks::Named>& chosen, double seconds) {
    Figures f;
    // The process id in the name keeps two soaks on one machine from overwriting each other's
    // configuration.
    const auto config =
        std::filesystem::temp_directory_path() / fmt::format("skydrop-soak-{}.json", ::getpid());
    WriteAbuseConfig(config.string(), sky::server::StaffPassword::Hash("the-real-one"));
    ServerProcess server(binary, {"--port", "0", "--config", config.string()});
    // Port 0 leaves the choice to the system, so the real port has to be read from the server's
    // output. The configuration file is removed only after this wait, since the server needs it
    // while starting.
    const std::uint16_t port = server.WaitForPort();
    std::filesystem::remove(config);
    if (port == 0) {
        fmt::print(stderr, "skydrop-soak-abuse: {} printed no port\n", binary);
        std::exit(1);
    }
    // Held by pointer so that it can be ended with reset() before the server is stopped.
    auto reader = std::make_unique<OutputReader>(server);
    Bystanders bystanders(port);
    const double calmFrom = bystanders.NowMs();
    while (bystanders.NowMs() < calmFrom + 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    f.usualMs = Bystanders::Percentile(bystanders.Trips(calmFrom, bystanders.NowMs()), 50);

    std::atomic<bool> stop{false};
    // Sized before any thread starts and never grown, because each thread keeps a reference to its
    // own element.
    std::vector<AttackEnv> envs(chosen.size());
    std::vector<std::thread> threads;
    const double from = bystanders.NowMs();
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        envs[i].port = port;
        envs[i].stop = [&stop] { return stop.load(); };
        // The index is captured by value, since the loop changes it while the threads run. The
        // rest is by reference and stays valid until the joins below.
        threads.emplace_back([&, i] { chosen[i].run(envs[i]); });
    }
    while (bystanders.NowMs() < from + seconds * 1000.0) {
        // Sampled about every 50 ms, so a shorter spike can be missed here; the kernel's mark in
        // peakKiB still includes it.
        f.peakResidentKiB = std::max(f.peakResidentKiB, ProcessMemory::Of(server.pid()).residentKiB);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop = true;
    // Taken before the joins, so the time attackers need to wind down does not count as attack
    // time.
    const double to = bystanders.NowMs();
    for (auto& t : threads) {
        t.join();
    }
    // Half a second for round trips still under way to return, and for memory to settle before
    // afterKiB is read.
    const double settle = bystanders.NowMs() + 500;
    while (bystanders.NowMs() < settle) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    f.trips = bystanders.Trips(from, to);
    // Read while the server is still running, so its own shutdown cannot pass for a disconnection.
    f.disconnected = bystanders.disconnected();
    const ProcessMemory memory = ProcessMemory::Of(server.pid());
    f.peakKiB = memory.peakKiB;
    f.afterKiB = memory.residentKiB;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        f.sentAway.emplace_back(chosen[i].name, envs[i].sentAway->load());
    }
    bystanders.Stop();
    reader.reset();
    const int status = server.Stop(SIGTERM, std::chrono::seconds(15));
    // A bad exit is printed but leaves the figures as they are; a negative status means the
    // process did not end in time.
    if (status != 0) {
        fmt::print("  the server's exit after SIGTERM: {}\n",
                   status < 0 ? "none within 15 s" : std::to_string(status));
    }
    return f;
}

// Widths and order must match kHeader. Memory is divided as whole numbers, so 2047 KiB prints as 1
// MiB. Without any trips the worst value prints as 0.
std::string Row(const std::string& name, const Figures& f) {
    auto p = [&](double q) { return Bystanders::Percentile(f.trips, q); };
    const double worst = f.trips.empty() ? 0 : *std::max_element(f.trips.begin(), f.trips.end());
    return fmt::format("{:<14} {:>7.2f} {:>8.2f} {:>8.2f} {:>9.2f} {:>9.2f} {:>12} {:>11} {:>10} {:>10}",
                       name, f.usualMs, p(50), p(90), p(99), worst, f.disconnected ? "yes" : "no",
                       f.peakResidentKiB / 1024, f.peakKiB / 1024, f.afterKiB / 1024);
}

const char* kHeader =
    "attack          usual     p50      p90       p99     worst  disconnected  peakRSS MiB  HWM MiB  after "
    "MiB";

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"The room server under abuse, measured from a pair of bystanders"};
    std::string binary = SKYDROP_SERVER_BIN;
    double minutes = 3;
    double seconds = 0;
    bool each = false;
    std::vector<std::string> names;
    cli.add_option("--server", binary, "the skydrop-server executable to attack");
    cli.add_option("--minutes", minutes, "how long all the attacks run together");
    cli.add_option("--seconds", seconds, "how long, in seconds (overrides --minutes)");
    cli.add_flag("--each", each, "each attack alone against a fresh server, one row each");
    cli.add_option("--attack", names, "only these attacks (repeatable)");
    CLI11_PARSE(cli, argc, argv);

    std::vector<attacks::Named> chosen;
    for (const auto& a : attacks::All()) {
        // No --attack selects everything. An unknown name is passed over as long as another one
        // matches; if none does, the program exits with 2.
        if (names.empty() || std::find(names.begin(), names.end(), a.name) != names.end()) {
            chosen.push_back(a);
        }
    }
    if (chosen.empty()) {
        fmt::print(stderr, "skydrop-soak-abuse: no such attack\n");
        return 2;
    }
    // Zero seconds means not given, so the default is 3 minutes, or 180 s.
    const double duration = seconds > 0 ? seconds : minutes * 60.0;
    fmt::print("server {}\nbystander round trips in ms; server memory in MiB\n{}\n", binary, kHeader);
    if (each) {
        // Each attack gets its own server, so memory and delays do not carry over between rows.
        // This mode returns 0 whatever the rows say; the exit code reflects a disconnection only
        // when the attacks run together.
        for (const auto& a : chosen) {
            fmt::print("{}\n", Row(a.name, Soak(binary, {a}, duration)));
            // Shows each row as soon as its attack ends, even when the output goes to a pipe or
            // file.
            std::fflush(stdout);
        }
        return 0;
    }
    const Figures f = Soak(binary, chosen, duration);
    fmt::print("{}\n", Row("all at once", f));
    for (const auto& [name, count] : f.sentAway) {
        fmt::print("  {}: attackers sent away {} times\n", name, count);
    }
    return f.disconnected ? 1 : 0;
}
