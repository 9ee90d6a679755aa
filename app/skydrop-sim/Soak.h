#pragma once

// The soak: one skydrop-server process, and rooms created, filled, played and ended against it in a
// loop for a number of minutes; at the end, the server's memory against its level after the first
// minute, and every error line of its log.

#include <cstddef>

namespace sky::sim {

struct SoakOptions {
    double minutes = 10.0;
    std::size_t rooms = 10;  // rooms of each round
    std::size_t clientsPerRoom = 30;
    double roundSeconds = 20.0;  // how long a round plays
};

// 0 when the server's memory at the end is within 10 % of its level after the first minute and its
// log holds no error; 1 otherwise; 2 when the server cannot be started.
int RunSoak(const SoakOptions& options);

}  // namespace sky::sim
