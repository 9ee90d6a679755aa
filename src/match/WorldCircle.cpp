/*
 * Draws an ellipse in the renderer's local XZ plane as a closed line. Every constructor ends in
 * the three-value Draw, which stores the shape and sizes the line before CreatePoints fills it.
 */
#include "match/WorldCircle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/LineRenderer.h"

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
}

WorldCircle::WorldCircle(sky::LineRenderer* lineRenderer) : renderer(lineRenderer) {
    Draw(segments, xradius, yradius);
}

WorldCircle::WorldCircle(sky::LineRenderer* lineRenderer, const int count) : renderer(lineRenderer) {
    Draw(count, 5.0f, 5.0f);
}

WorldCircle::WorldCircle(sky::LineRenderer* lineRenderer, const int count, const float x, const float y)
    : renderer(lineRenderer) {
    Draw(count, x, y);
}

WorldCircle::WorldCircle(sky::LineRenderer* lineRenderer, const int count, const std::array<float, 2>& both)
    : renderer(lineRenderer) {
    Draw(count, both);
}

void WorldCircle::Draw(const int count, const float x, const float y) {
    // A circle needs a few pieces; a designer's 0 or less would draw nothing but a point.
    segments = std::max(count, 3);
    xradius = x;
    yradius = y;
    if (renderer) {
        renderer->SetUseWorldSpace(false);
        // One point more than segments, so the last lands on the first and closes the ring;
        // CreatePoints writes indices 0 to segments.
        renderer->SetPositionCount(segments + 1);
    }
    CreatePoints();
}

void WorldCircle::Draw(const int count, const std::array<float, 2>& both) {
    Draw(count, both[0], both[1]);
}

void WorldCircle::CreatePoints() {
    if (!renderer) {
        return;
    }
    for (int i = 0; i <= segments; ++i) {
        // With 4 segments the points fall at 20, 110, 200, 290 and 380 degrees, the last being 20
        // again.
        const float angle =
            (20.0f + static_cast<float>(i) * 360.0f / static_cast<float>(segments)) * kDegrees;
        renderer->SetPosition(i, {std::sin(angle) * xradius, 0.0f, std::cos(angle) * yradius});
    }
}
