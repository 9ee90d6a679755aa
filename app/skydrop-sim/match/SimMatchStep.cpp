/*
 * Offers the simulated match as a script step: it reads a few options from JSON, plays the match
 * to its end inside the call, and prints and logs the outcome. The returned string is the verdict,
 * empty for success and otherwise the reason. Options the step has no key for keep their defaults.
 */
#include "SimMatchStep.h"

#include <cstdio>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "SimMatch.h"
#include "platform/engine/App.h"
#include "platform/engine/DataError.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ScriptRunner.h"

namespace sky::sim {

namespace {

std::string SimMatchStep(ScriptContext& context, const nlohmann::json& step) {
    JsonReader reader(step, context.source, context.stepPath);
    SimMatchOptions options;
    bool flat = false;
    reader.Read("seed", options.seed);
    reader.Read("humans", options.humans);
    reader.Read("bots", options.bots);
    reader.Read("round", options.roundSeconds);
    reader.Read("flat", flat);
    // The key is the opposite of the option: "flat" true gives island false.
    options.island = !flat;
    // Checked before anything is built: 2 humans with 28 bots pass, with 29 they are refused.
    if (options.humans < 1 || options.bots < 0 || options.humans + options.bots > 30 ||
        options.roundSeconds < 60) {
        return "simMatch takes 1 to 30 players in all, humans at least 1, and a round of 60 seconds or more";
    }
    std::printf("skydrop: autoplay: a whole match headless, seed %u, %d scripted players and %d bots\n",
                options.seed, options.humans, options.bots);
    // Flushed so that the line shows while the long call below runs.
    std::fflush(stdout);
    // The match's own Apps become current in turn; this App is current again afterwards.
    const SimMatchResult result = RunSimMatch(options);
    const std::string table = FormatStandings(result.record);
    std::printf("%s", table.c_str());
    const std::vector<MatchStanding> standings = result.record.Standings();
    const std::string line = fmt::format(
        "autoplay: the whole match ended after {:.0f} game seconds in {:.1f} wall seconds; {} won",
        result.gameSeconds, result.wallSeconds,
        standings.empty() ? std::string("no one") : standings.front().name);
    std::printf("skydrop: %s\n", line.c_str());
    std::fflush(stdout);
    context.app.log().Record(LogLevel::Message, line);
    // Checked last, so a match that was called off still leaves its table and line in the output.
    if (!result.ended) {
        return result.error.empty() ? std::string("the match did not end") : result.error;
    }
    return {};
}

}  // namespace

void RegisterSimMatchStep() {
    ScriptRunner::RegisterStep("simMatch", SimMatchStep);
}

}  // namespace sky::sim
