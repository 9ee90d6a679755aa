#pragma once

// The msgpack side of the codec, shared by the value and message encoders inside this library. Not
// included by users of the library: msgpack stays a private dependency.

#include <msgpack.hpp>

#include "platform/wire/Codec.h"

namespace sky::wire::detail {

// A msgpack output stream that appends to a byte vector.
struct ByteSink {
    Bytes bytes;
    void write(const char* data, std::size_t size) {
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(data),
                     reinterpret_cast<const std::uint8_t*>(data) + size);
    }
};

using Packer = msgpack::packer<ByteSink>;

void PackValue(ByteSink& sink, const Value& value);
// msgpack-c packs a float with an integral value as an integer; the protocol keeps float32 always.
void PackFloat(ByteSink& sink, float value);

// Parses one whole msgpack document within the limits; trailing bytes, truncation and any bound
// exceeded raise DecodeError.
msgpack::object_handle Parse(std::span<const std::uint8_t> bytes, const CodecLimits& limits);

// Converts a parsed object into a boxed value; `depth` is the nesting level of `object`.
Value ToValue(const msgpack::object& object, const CodecLimits& limits, std::size_t depth);

}  // namespace sky::wire::detail
