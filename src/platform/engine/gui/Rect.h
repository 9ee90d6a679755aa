#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {

// A rectangle of the immediate-mode interface, in screen pixels with y counted from the top: (x, y) is
// its upper-left corner.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The upper and left edges belong to the rectangle, the lower and right ones do not.
    bool Contains(const Vector2& point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace sky
