// libFuzzer entry: one input is one harness script (RoomScriptHarness.h). A violation aborts with its text,
// so libFuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

#include "RoomScriptHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string violations = sky::fuzz::RunRoomFuzz({data, size});
    if (!violations.empty()) {
        std::fprintf(stderr, "room fuzz violation:\n%s", violations.c_str());
        std::abort();
    }
    return 0;
}
