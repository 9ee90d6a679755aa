// libFuzzer target: the message decoder. Whatever decodes must encode and decode back to itself.

#include <cstdio>
#include <cstdlib>

#include "platform/wire/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky::wire;
    Message first;
    try {
        first = Decode(std::span<const std::uint8_t>(data, size));
    } catch (const DecodeError&) {
        return 0;
    }
    const Bytes again = Encode(first);
    const Message second = Decode(again);
    // NaN floats compare unequal; the bytes must still agree.
    if (Encode(second) != again) {
        std::fprintf(stderr, "codec fuzz: %s does not survive a round trip\n",
                     MessageTypeName(TypeOf(first)));
        std::abort();
    }
    return 0;
}
