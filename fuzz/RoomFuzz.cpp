// libFuzzer target: message streams from several raw peers into real rooms (see RoomFuzzHarness.h).
// Built and run by `make fuzz` (scripts/fuzz) with clang++-14.

#include <cstdio>
#include <cstdlib>

#include "server/RoomFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sky::server::test::RoomFuzzHarness harness;
    harness.Feed(std::span<const std::uint8_t>(data, size));
    const std::string problem = harness.CalmRoomProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "room fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
