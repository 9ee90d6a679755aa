/*
 * Runs one headless match from the command line and reports on it. The first function binds the
 * command's options to a struct; the second takes that struct once it is parsed, plays the match,
 * prints the standings and a summary line, and then writes the JSON, draws the report and measures
 * the floor, each only if asked. These steps run in that order, and a file that cannot be written
 * ends the command before the later ones. Progress and errors go to standard error, which leaves
 * standard output to the results.
 */
#include "MatchCommand.h"

#include <cstdio>
#include <fstream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "MatchFloor.h"
#include "content/island/IslandLayout.h"
#include "content/island/IslandMap.h"
#include "match/MatchReport.h"
#include "platform/engine/App.h"

namespace sky::sim {

// The options are bound by reference: parsing writes straight into the struct, so it has to stay
// alive and in place until the command line is parsed. Values already in the struct are the
// defaults for options not given.
CLI::App* AddMatchCommand(CLI::App& cli, MatchCommandOptions& options) {
    CLI::App* match = cli.add_subcommand(
        "match", "one whole battle-royale match headless: scripted players, bots, the room, the end table");
    SimMatchOptions& m = options.match;
    match->add_option("--seed", m.seed, "seed of every generator of the match");
    // The ranges here and for the bots limit each number alone; their sum is checked in
    // RunMatchCommand.
    match->add_option("--humans", m.humans, "client Apps with scripted players")->check(CLI::Range(1, 30));
    match->add_option("--bots", m.bots, "bots that fill the other places")->check(CLI::Range(0, 29));
    // One watcher unless told otherwise: the match goes on to its last survivor.
    m.watchers = 1;
    // The default of 1 is set before parsing, so a given --watchers, 0 included, replaces it.
    match
        ->add_option("--watchers", m.watchers,
                     "client Apps that only watch from the map and hold the bots once every player is out "
                     "(default 1)")
        ->check(CLI::Range(0, 4));
    match->add_option("--loss", m.loss, "share of unreliable packets lost (0 to 1)")
        ->check(CLI::Range(0.0, 1.0));
    match->add_option("--delay", m.delayMs, "one-way delay of every packet, ms")->check(CLI::Range(0, 5000));
    match->add_option("--jitter", m.jitterMs, "extra random delay of unreliable packets, ms")
        ->check(CLI::Range(0, 5000));
    match->add_option("--json", options.json, "write the summary here");
    match->add_option("--record", m.recordDir, "record the room's traffic into this directory (a replay)");
    match->add_option("--report", options.report, "draw the match report as PNG here");
    match->add_option("--server", m.server, "play against a skydrop-server at HOST:PORT over UDP");
    match->add_option("--max-seconds", m.maxSeconds, "call the match off after this much game time")
        ->check(CLI::Range(10.0, 100000.0));
    match->add_option("--frame", m.frameSeconds, "game seconds of a frame")->check(CLI::Range(0.005, 0.2));
    match->add_flag("--flat", options.flat, "the flat test ground instead of the island");
    // The delimiter splits one argument into the list: 90,5,5,1 gives four waits.
    match
        ->add_option("--zone-times", m.zoneTimes,
                     "the zone's waits in seconds, e.g. 90,5,5,1 (default: the map's)")
        ->delimiter(',');
    match
        ->add_option("--zone-shrink", m.zoneShrinkSeconds,
                     "seconds a shrink of the zone takes (default: the map's)")
        ->check(CLI::Range(1, 600));
    match->add_option("--round", m.roundSeconds, "seconds of the round (the room's TimeRoom)")
        ->check(CLI::Range(60, 7200));
    match->add_option("--master-leaves-at", m.masterLeavesAt,
                      "the master client's App leaves the room this many seconds after the map loads");
    match->add_flag("--bench", options.bench,
                    "also measure the floor: bare Bullet and Detour doing the match's physics and paths");
    return match;
}

// Works on its own copy of the options, as it fills in the island, trace and progress fields
// before the match starts.
int RunMatchCommand(MatchCommandOptions options) {
    SimMatchOptions& m = options.match;
    m.island = !options.flat;
    // The trace is what MeasureMatchFloor replays, so it is asked for only when the bench will
    // need it.
    m.trace = options.bench;
    // For example, 20 humans and 15 bots each pass their own range but make 35.
    if (m.humans + m.bots > 30) {
        std::fprintf(stderr, "skydrop-sim match: %d humans and %d bots are more than the 30 places\n",
                     m.humans, m.bots);
        return 2;
    }
    // The carriage return rewrites the same line each time, and the trailing blanks cover what a
    // slightly longer line before it left behind.
    m.progress = [](const std::string& line) {
        std::fprintf(stderr, "\r%s   ", line.c_str());
        std::fflush(stderr);
    };
    fmt::print(
        "match: seed {}, {} humans, {} bots, {} watching, loss {:.0f}%, delay {} ms, jitter {} ms, {}\n",
        m.seed, m.humans, m.bots, m.watchers, m.loss * 100.0, m.delayMs, m.jitterMs,
        m.server.empty() ? std::string("server in process (loopback)") : "server " + m.server);
    const SimMatchResult result = RunSimMatch(m);
    // Ends the progress line, so that what follows starts on a line of its own.
    std::fprintf(stderr, "\n");
    // An error without a record leaves nothing to report. An error with a record still gets its
    // standings and summary, and its text is printed after them.
    if (!result.error.empty() && result.record.empty()) {
        std::fprintf(stderr, "skydrop-sim match: %s\n", result.error.c_str());
        return 1;
    }
    fmt::print("{}", FormatStandings(result.record));
    const nlohmann::json summary = result.Summary();
    fmt::print(
        "winner {}; {:.0f} game seconds in {:.1f} wall seconds ({:.0f}x real time); {:.1f} MB peak per App; "
        "{:.0f} bytes down per client per second\n",
        summary["winner"].get<std::string>(), result.gameSeconds, result.wallSeconds, result.speedUp(),
        result.peakBytesPerApp / 1e6, result.downBytesPerClientSecond);
    if (!result.error.empty()) {
        fmt::print("({})\n", result.error);
    }
    if (!options.json.empty()) {
        std::ofstream out(options.json);
        out << summary.dump(2) << "\n";
        // Tested after the write, so one check catches a file that did not open as well as a write
        // that has failed by then.
        if (!out) {
            std::fprintf(stderr, "skydrop-sim match: cannot write %s\n", options.json.c_str());
            return 1;
        }
    }
    if (!options.report.empty()) {
        // On the flat ground the map stays default-constructed, and the report is drawn with that.
        MatchMap map;
        if (m.island) {
            // The island's layout file is found through an App's content root.
            App::Options quiet;
            quiet.consoleLog = false;
            App app(quiet);
            // The App and its scope have to live through the loading of the layout. The finished
            // map is assigned to the outer variable and is used after both are gone.
            const App::Scope scope(app);
            map = content::IslandMatchMap(content::IslandLayout::LoadDefault(), 512);
        }
        // An empty string from Write means success; otherwise it holds the reason.
        if (const std::string why = MatchReport::Write(result.record, map, options.report); !why.empty()) {
            std::fprintf(stderr, "skydrop-sim match: %s\n", why.c_str());
            return 1;
        }
        fmt::print("report written to {}\n", options.report);
    }
    if (options.bench) {
        const MatchFloorResult floor = MeasureMatchFloor(result, m);
        // Microseconds per character and frame: 12 s over 2,000,000 character-frames give 6. A
        // match without character-frames gives 0 instead of a division by zero.
        const auto perCharacterFrame = [&](const double seconds) {
            return result.characterFrames > 0 ? seconds * 1e6 / static_cast<double>(result.characterFrames)
                                              : 0.0;
        };
        const double match = perCharacterFrame(result.wallSeconds);
        const double onMap = perCharacterFrame(result.mapSeconds);
        const double bare = floor.microsPerCharacterFrame;
        fmt::print("bench: {:.0f}x real time for the whole match\n", result.speedUp());
        // The ratios tell how many times the bare cost the match took: 30 us against a floor of 6
        // us print as 5.00x. A floor of zero prints 0.00x.
        fmt::print(
            "bench: {:.1f} us per character-frame for the whole run ({:.1f} us in the Apps' frames on the "
            "map) "
            "against {:.1f} us for the floor: {:.2f}x ({:.2f}x on the map)\n",
            match, onMap, bare, bare > 0.0 ? match / bare : 0.0, bare > 0.0 ? onMap / bare : 0.0);
        fmt::print(
            "bench: the floor is bare Bullet + Detour doing the Apps' physics and paths frame for frame: up "
            "to {} capsules an App; per App-frame {:.1f} rays, {:.1f} sweeps, {:.1f} overlap tests, {:.2f} "
            "paths and {:.1f} other mesh queries; {:.1f} s in all\n",
            floor.capsules, floor.raysPerFrame, floor.sweepsPerFrame, floor.overlapsPerFrame,
            floor.pathsPerFrame, floor.navPerFrame, floor.seconds);
    }
    // A match that did not end returns 1, although its table, files and bench have been produced
    // by then.
    return result.ended ? 0 : 1;
}

}  // namespace sky::sim
