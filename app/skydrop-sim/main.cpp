// skydrop-sim: load and benchmark scenarios run without a window.
//   skydrop-sim relay-bench [--rooms 1,10,100] [--clients 30] [--seconds 3] ...
//   skydrop-sim soak [--minutes 10] [--rooms 10] ...
//   skydrop-sim match --seed N --humans H --bots B [--loss P --delay MS --jitter MS] [--json PATH] [--bench]
// prints, for each room count, the room server and the ENet floor (the transport alone) side by side, then a
// run that offers more than one relay thread can deliver, and the ratios.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "MatchCommand.h"
#include "RelayBench.h"
#include "Soak.h"

namespace {

using sky::sim::RelayBenchOptions;
using sky::sim::RelayBenchResult;
using sky::sim::RelayKind;

// Prints one result under PrintHeader's columns, so a change of order or width has to be made in
// both. Times arrive in microseconds and are shown in milliseconds. The floor decodes nothing and
// has no receipt stamp, so its two relay latencies are dashes.
void PrintRow(const RelayBenchResult& r) {
    const bool server = r.kind == RelayKind::Server;
    fmt::print(
        "{:>6} {:>7} {:>6} {:>11.0f} {:>7.1f}% {:>8.2f} {:>8.2f} {:>8} {:>8} {:>9.2f} {:>8.2f} {:>11.0f} "
        "{:>9.2f} {:>8.0f} {:>8.0f} {:>8.0f} {:>8.0f} {:>10.0f}\n",
        server ? "server" : "floor", r.rooms, r.clients, r.deliveredPerSecond,
        r.expected ? 100.0 * static_cast<double>(r.delivered) / static_cast<double>(r.expected) : 0.0,
        r.endToEndP50Us / 1000.0, r.endToEndP99Us / 1000.0,
        server ? fmt::format("{:.2f}", r.relayP50Us / 1000.0) : std::string("-"),
        server ? fmt::format("{:.2f}", r.relayP99Us / 1000.0) : std::string("-"), r.serverCores(),
        r.serverCpuPerClientUs(), r.deliveredPerCpuSecond(), r.loadCpuSeconds / r.seconds,
        r.downDatagramsPerClient, r.downBytesPerClient, r.upDatagramsPerClient, r.upBytesPerClient,
        r.relayDatagramsPerSecond);
    // Flushed row by row, so that results show up during a long benchmark even when the output
    // goes to a pipe or a file.
    std::fflush(stdout);
}

// Runs the server and the floor with the same load, alternating which goes first so that neither
// always runs on a warmer machine; false when either could not be run.
bool RunPair(std::size_t rooms, const RelayBenchOptions& options, bool serverFirst, RelayBenchResult& server,
             RelayBenchResult& floor) {
    // Thousands of clients connecting at once on a busy machine may see an ENet time-out: try once more.
    auto run = [&](RelayKind kind) {
        // The result of the second attempt replaces the first whether or not it succeeded, so the
        // caller sees an error only after two failures in a row.
        RelayBenchResult r = sky::sim::RunRelayBench(kind, rooms, options);
        if (!r.error.empty()) {
            fmt::print(stderr, "{} with {} rooms failed ({}); once more\n",
                       kind == RelayKind::Server ? "server" : "floor", rooms, r.error);
            r = sky::sim::RunRelayBench(kind, rooms, options);
        }
        return r;
    };
    if (serverFirst) {
        server = run(RelayKind::Server);
        floor = run(RelayKind::Floor);
    } else {
        floor = run(RelayKind::Floor);
        server = run(RelayKind::Server);
    }
    // The server's row comes first whichever relay ran first. The loop stops at the first failure,
    // so a failed server run also leaves the floor's row unprinted, while a failed floor run comes
    // after the server's row is already out.
    for (const auto* r : {&server, &floor}) {
        if (!r->error.empty()) {
            fmt::print(stderr, "{} with {} rooms failed: {}\n",
                       r->kind == RelayKind::Server ? "server" : "floor", r->rooms, r->error);
            return false;
        }
        PrintRow(*r);
    }
    return true;
}

// Gives 0 instead of dividing by zero, so a floor that delivered nothing shows as a ratio of 0.00.
double Ratio(double a, double b) {
    return b > 0.0 ? a / b : 0.0;
}

// The delivery column is 8 wide here, while PrintRow uses 7 for the number and one for the percent
// sign.
void PrintHeader() {
    fmt::print(
        "{:>6} {:>7} {:>6} {:>11} {:>8} {:>8} {:>8} {:>8} {:>8} {:>9} {:>8} {:>11} {:>9} {:>8} {:>8} {:>8} "
        "{:>8} {:>10}\n",
        "relay", "rooms", "clients", "deliv/s", "deliv%", "e2e p50", "e2e p99", "rly p50", "rly p99",
        "srv cores", "us/cli/s", "deliv/cpu-s", "gen cores", "dn dg/s", "dn B/s", "up dg/s", "up B/s",
        "relay dg/s");
}

// Runs a server and floor pair for each room count, then the optional saturation pair, and prints
// the comparisons only after all rows are out. Returns 1 as soon as a pair of the first series
// fails, without any summary; a failed saturation run only drops its own part of the summary, and
// the result is still 0.
int RelayBench(const std::vector<std::size_t>& roomCounts, const RelayBenchOptions& options,
               double saturateHz, std::size_t saturateRooms) {
    fmt::print(
        "relay benchmark: {} clients a room, streams at {} Hz and calls at {} Hz a client, {} s measured "
        "after "
        "{} s warm-up, {} load threads, {} relay worker(s) x {} server group(s){}, stream interval {} ms{}\n",
        options.clientsPerRoom, options.streamHz, options.rpcHz, options.seconds, options.warmupSeconds,
        options.loadThreads, options.workers, options.servers,
        options.redis.empty() ? "" : " on Redis " + options.redis, options.streamIntervalMs,
        options.batchBytes == 0 ? ", unbatched" : "");
    PrintHeader();
    std::vector<std::pair<RelayBenchResult, RelayBenchResult>> runs;
    for (std::size_t i = 0; i < roomCounts.size(); ++i) {
        RelayBenchResult server;
        RelayBenchResult floor;
        // Even positions run the server first: with 1,10,100 rooms the server leads at 1 and 100,
        // the floor at 10.
        if (!RunPair(roomCounts[i], options, i % 2 == 0, server, floor)) {
            return 1;
        }
        runs.emplace_back(server, floor);
    }
    std::optional<std::pair<RelayBenchResult, RelayBenchResult>> saturated;
    // A zero for either the rate or the room count turns the closing run off.
    if (saturateHz > 0.0 && saturateRooms > 0) {
        // Works on a copy, so only the stream rate differs from the runs before. With the
        // defaults, 25 rooms of 30 clients each sending 60 + 2 messages a second make 46,500
        // messages, and with 29 recipients each, 1,348,500 deliveries owed per second.
        RelayBenchOptions heavy = options;
        heavy.streamHz = saturateHz;
        const std::size_t rooms = saturateRooms;
        fmt::print("saturation: the same at {} rooms with streams at {} Hz\n", rooms, saturateHz);
        RelayBenchResult server;
        RelayBenchResult floor;
        if (RunPair(rooms, heavy, true, server, floor)) {
            saturated.emplace(server, floor);
        }
    }
    fmt::print(
        "(latencies in ms; e2e: sender's stamp to recipient; rly: the server's receipt stamp to recipient;\n"
        " srv cores: relay thread CPU / wall time; us/cli/s: relay CPU microseconds per client per second;\n"
        " deliv/cpu-s: deliveries per relay CPU second; gen cores: the load generator's CPU / wall time;\n"
        " dn/up dg/s, B/s: datagrams and bytes (IPv4, UDP and ENet headers included) a client receives and\n"
        " sends per second; relay dg/s: datagrams the relay sent per second)\n\n");
    // These point into runs, which must not grow from here on, since a reallocation would leave
    // them dangling.
    const RelayBenchResult* passed = nullptr;
    const RelayBenchResult* under = nullptr;
    for (const auto& [server, floor] : runs) {
        fmt::print(
            "rooms {:>4}: delivered {:.2f} of the floor's rate ({:.0f} vs {:.0f} per second), {:.2f} of its "
            "deliveries per relay CPU second; {:.0f} clients per server core, {:.1f} us server CPU per "
            "client-second\n",
            server.rooms, Ratio(server.deliveredPerSecond, floor.deliveredPerSecond),
            server.deliveredPerSecond, floor.deliveredPerSecond,
            Ratio(server.deliveredPerCpuSecond(), floor.deliveredPerCpuSecond()), server.clientsPerCore(),
            server.serverCpuPerClientUs());
        // Finds where the relay's p99 crosses 5 ms (5000 us), taking the runs in the order the
        // room counts were given. passed keeps the first run above the limit and under the last
        // one before it: p99s of 1.2, 3.0 and 7.5 ms at 1, 10 and 100 rooms make under the 10-room
        // run and passed the 100-room run. Once passed is set, later runs change neither, so the
        // counts should be given in rising order.
        if (server.relayP99Us > 5000.0 && !passed) {
            passed = &server;
        }
        if (server.relayP99Us <= 5000.0 && !passed) {
            under = &server;
        }
    }
    // With a crossing found, the run before it is named too if there was one; when the very first
    // run is already over the limit, under is null and that part is left out.
    if (passed) {
        fmt::print(
            "p99 relay latency passes 5 ms at {} clients ({} rooms, {:.2f} ms): {:.0f} clients per server "
            "core",
            passed->clients, passed->rooms, passed->relayP99Us / 1000.0, passed->clientsPerCore());
        if (under) {
            fmt::print("; under it at {} clients ({:.2f} ms)", under->clients, under->relayP99Us / 1000.0);
        }
        fmt::print("\n");
    } else if (under) {
        fmt::print(
            "p99 relay latency stays under 5 ms up to {} clients ({:.0f} clients per server core there); "
            "add room counts to find where it passes\n",
            under->clients, under->clientsPerCore());
    }
    if (saturated) {
        const auto& [server, floor] = *saturated;
        fmt::print(
            "throughput ratio to floor: {:.2f} (goal >= 0.8)  [{:.0f} vs {:.0f} deliveries per second by one "
            "saturated relay thread]\n",
            Ratio(server.deliveredPerSecond, floor.deliveredPerSecond), server.deliveredPerSecond,
            floor.deliveredPerSecond);
        // The ratio says something about capacity only if the server had no CPU time to spare: 2.7
        // s of CPU in a 3 s window is 0.90 of a core and brings up this hint.
        if (server.serverCores() < 0.95) {
            fmt::print(
                "(the server was not saturated, {:.2f} of a core: raise --saturate-hz for a capacity "
                "figure)\n",
                server.serverCores());
        }
        // Compared in whole numbers, which needs no division: 94 delivered of 100 expected gives
        // 9400 < 9500 and prints the note, 95 of 100 does not.
        if (floor.expected > 0 && floor.delivered * 100 < floor.expected * 95) {
            fmt::print(
                "(the floor fell behind too, {:.0f}% delivered: both relays were overloaded; lower "
                "--saturate-hz)\n",
                100.0 * static_cast<double>(floor.delivered) / static_cast<double>(floor.expected));
        }
    }
    return 0;
}

}  // namespace

// Declares the options of all three subcommands, parses once, then hands over to the one that was
// chosen and returns its result as the exit code. Options are bound to the local variables by
// reference, so a variable keeps its initial value as the default when its option is not given,
// and it must stay in scope until the parse is done.
int main(int argc, char** argv) {
    CLI::App cli{"Skydrop load and benchmark scenarios"};
    // Exactly one subcommand has to be given; without one the parse fails and no scenario starts.
    cli.require_subcommand(1);
    auto* bench = cli.add_subcommand(
        "relay-bench", "rooms of clients over ENet on loopback: room server against the bare transport");
    std::vector<std::size_t> rooms{1, 10, 100};
    RelayBenchOptions options;
    // The delimiter lets one argument carry several counts, so 1,10,100 replaces the default list
    // with three entries, run in that order.
    bench->add_option("--rooms", rooms, "room counts to run, e.g. 1,10,100")->delimiter(',');
    // At least two clients, since a client alone in its room has nobody to send to and would owe
    // no deliveries.
    bench->add_option("--clients", options.clientsPerRoom, "clients a room")->check(CLI::Range(2, 255));
    bench->add_option("--stream-hz", options.streamHz, "stream updates per client per second")
        ->check(CLI::Range(0.1, 1000.0));
    bench->add_option("--rpc-hz", options.rpcHz, "remote calls per client per second")
        ->check(CLI::Range(0.1, 1000.0));
    bench->add_option("--seconds", options.seconds, "measured seconds a run")->check(CLI::Range(0.1, 600.0));
    bench->add_option("--warmup", options.warmupSeconds, "seconds of traffic before measuring")
        ->check(CLI::Range(0.0, 60.0));
    bench->add_option("--threads", options.loadThreads, "load generator threads")->check(CLI::Range(1, 64));
    // The saturation run is part of a plain relay-bench call, because both defaults are above
    // zero.
    double saturateHz = 60.0;
    std::size_t saturateRooms = 25;
    bench->add_option("--saturate-hz", saturateHz, "stream rate of the closing saturation run (0: none)")
        ->check(CLI::Range(0.0, 1000.0));
    bench->add_option("--saturate-rooms", saturateRooms,
                      "room count of the closing saturation run (0: none)");
    bench
        ->add_option("--stream-interval-ms", options.streamIntervalMs,
                     "the relays send each client's stream channel at most this often (0: every step)")
        ->check(CLI::Range(0, 1000));
    bench
        ->add_option("--workers", options.workers,
                     "relay threads, each with its own transport: the sharded server's workers (rooms "
                     "placed by the server, clients redirected by its lobby), and as many floor threads "
                     "(default 1)")
        ->check(CLI::Range(1, 256));
    bench
        ->add_option("--servers", options.servers,
                     "server groups, each as one skydrop-server process, sharing their rooms in --redis; "
                     "every join crosses groups (default 1)")
        ->check(CLI::Range(1, 64));
    bench->add_option("--redis", options.redis, "HOST:PORT of the Redis the server groups share");
    bool unbatched = false;
    bench->add_flag("--unbatched", unbatched,
                    "send every message in a packet of its own (the transports' behaviour before batching)");
    auto* soak = cli.add_subcommand(
        "soak", "rooms created, filled, played and ended in a loop against one skydrop-server process");
    // The soak has its own variables, so --rooms and --clients mean a single count here and leave
    // the values of relay-bench alone.
    sky::sim::SoakOptions soakOptions;
    soak->add_option("--minutes", soakOptions.minutes, "how long to run")->check(CLI::Range(0.1, 10000.0));
    soak->add_option("--rooms", soakOptions.rooms, "rooms of each round")->check(CLI::Range(1, 1000));
    soak->add_option("--clients", soakOptions.clientsPerRoom, "clients a room")->check(CLI::Range(2, 255));
    soak->add_option("--round-seconds", soakOptions.roundSeconds, "how long each round plays")
        ->check(CLI::Range(1.0, 3600.0));
    sky::sim::MatchCommandOptions matchOptions;
    auto* match = sky::sim::AddMatchCommand(cli, matchOptions);
    // On a bad argument or a request for help this macro prints the message and returns from main,
    // so the code below sees only values that passed their checks.
    CLI11_PARSE(cli, argc, argv);
    // The flag is turned into a batch size only after parsing; 0 stands for a packet per message,
    // and without the flag the default of 1200 bytes stays.
    if (unbatched) {
        options.batchBytes = 0;
    }
    if (bench->parsed()) {
        // This rule joins two options, so the range checks on each one cannot express it: several
        // groups reach each other's rooms only through Redis, while a single group runs without
        // it.
        if (options.servers > 1 && options.redis.empty()) {
            fmt::print(stderr, "skydrop-sim: --servers needs --redis HOST:PORT\n");
            return 2;
        }
        return RelayBench(rooms, options, saturateHz, saturateRooms);
    }
    if (soak->parsed()) {
        return sky::sim::RunSoak(soakOptions);
    }
    if (match->parsed()) {
        return sky::sim::RunMatchCommand(matchOptions);
    }
    return 0;
}
