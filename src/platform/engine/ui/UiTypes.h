#pragma once

#include "platform/engine/MathTypes.h"
#include "platform/engine/render/TextAnchor.h"

namespace sky {

// An axis-aligned rectangle in canvas units: x and y are its lower-left corner, y counts upwards.
struct UiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The lower and left edges belong to the rectangle, the upper and right ones to its neighbours, so a
    // point on the border of two tiled rectangles is in exactly one.
    bool Contains(const Vector2& point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    bool operator==(const UiRect&) const = default;
};

// Inner margins of a layout group, in canvas units.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
// 0 top, 0.5 middle, 1 bottom.
inline float VerticalFraction(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

}  // namespace sky
