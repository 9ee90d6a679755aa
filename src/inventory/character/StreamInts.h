#pragma once

#include <cstdint>
#include <span>

#include "platform/relay/RelayStream.h"

// Reads `values.size()` whole numbers off a stream update into `values` (0 where one is missing or
// not a whole number). False unless the update held that many whole numbers.
inline bool ReceiveInts(sky::RelayStream& stream, std::span<std::int32_t> values) {
    bool good = stream.Count() >= stream.readPosition() + values.size();
    for (std::size_t i = 0; i < values.size() && stream.readPosition() < stream.Count(); ++i) {
        const sky::Value value = stream.ReceiveNext();
        const std::int32_t* number = value.Get<std::int32_t>();
        good = good && number != nullptr;
        values[i] = number != nullptr ? *number : 0;
    }
    return good;
}
