#pragma once

// The compact form of a pose in a stream: a position as whole centimetres from the map's origin (three
// ints, 1 to 5 bytes each on the wire, 3 for anything within 327 m), a rotation as its smallest three
// components in one 32-bit int (2 bits for which component was left out, 10 bits for each of the
// others: about a tenth of a degree). The float forms take 15 and 18 bytes.

#include <array>
#include <cstdint>

#include "platform/engine/MathTypes.h"

namespace sky {

class StreamQuantizer {
public:
    static std::array<std::int32_t, 3> Centimetres(const Vector3& position, const Vector3& origin);
    static Vector3 Position(const std::array<std::int32_t, 3>& centimetres, const Vector3& origin);

    static std::int32_t PackRotation(const Quaternion& rotation);
    static Quaternion UnpackRotation(std::int32_t packed);
};

}  // namespace sky
