#pragma once

#include <string>

#include "SimMatch.h"

namespace CLI {
class App;
}

namespace sky::sim {

struct MatchCommandOptions {
    SimMatchOptions match;
    std::string json;
    std::string report;
    bool bench = false;
    bool flat = false;
};

// `skydrop-sim match`: one whole match headless, its table and its summary.
CLI::App* AddMatchCommand(CLI::App& cli, MatchCommandOptions& options);
int RunMatchCommand(MatchCommandOptions options);

}  // namespace sky::sim
