#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace sky
