#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "relay/MessageSamples.h"

namespace sky::wire::test {

// Prints the current bytes of every sample, to refresh the golden table after a protocol change.
TEST(GoldenBytes, PrintWhenAsked) {
    if (!std::getenv("SKYDROP_PRINT_GOLDEN")) {
        GTEST_SKIP() << "set SKYDROP_PRINT_GOLDEN=1 to print";
    }
    for (const auto& s : AllSamples()) {
        std::printf("        {\"%s\", \"%s\"},\n", s.name.c_str(), ToHex(Encode(s.message)).c_str());
    }
}

}  // namespace sky::wire::test
