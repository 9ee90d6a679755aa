#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/wire/Value.h"

namespace sky::wire {

using Bytes = std::vector<std::uint8_t>;

// Bounds every decoded message must keep. A message beyond any of them is refused whole.
struct CodecLimits {
    std::size_t maxMessageBytes = 64 * 1024;
    std::size_t maxContainer = 1024;   // elements of one array, table or typed array
    std::size_t maxString = 8 * 1024;  // bytes of one string
    std::size_t maxBinary = 8 * 1024;  // bytes of one binary or extension payload
    std::size_t maxDepth = 8;          // nesting of arrays and tables, the message's own array included
};

// Thrown by every decoder for bytes that are not a well-formed, bounded message; what() says why.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Scoped enumerators are always named with their enum, so IntArray and StringArray here never hide the
// array types of the same names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
// The msgpack extension types that box the values msgpack has no type for.
enum class ExtType : std::int8_t {
    Byte = 1,
    Vector = 2,
    Rotation = 3,
    Player = 4,
    IntArray = 5,
    StringArray = 6,
};
#pragma GCC diagnostic pop

// One value alone, as a self-contained msgpack document.
Bytes EncodeValue(const Value& value);
Value DecodeValue(std::span<const std::uint8_t> bytes, const CodecLimits& limits = {});

// Lower-case hex of bytes, for logs and golden tests.
std::string ToHex(std::span<const std::uint8_t> bytes);
Bytes FromHex(std::string_view hex);

}  // namespace sky::wire
