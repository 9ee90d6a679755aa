#pragma once

#include <array>

#include "platform/engine/Ref.h"
#include "platform/engine/render/LineRenderer.h"

// Draws an ellipse of `segments` pieces through a line renderer, in its object's own space on the
// object's ground plane. Each constructor draws at once.
class WorldCircle {
public:
    explicit WorldCircle(sky::LineRenderer* renderer);
    WorldCircle(sky::LineRenderer* renderer, int segments);
    WorldCircle(sky::LineRenderer* renderer, int segments, float xradius, float yradius);
    WorldCircle(sky::LineRenderer* renderer, int segments, const std::array<float, 2>& radii);

    void Draw(int segments, float xradius, float yradius);
    void Draw(int segments, const std::array<float, 2>& radii);
    void CreatePoints();
    std::array<float, 2> radii() const { return {xradius, yradius}; }

    int segments = 256;
    float xradius = 5.0f;
    float yradius = 5.0f;
    sky::Ref<sky::LineRenderer> renderer;
};
