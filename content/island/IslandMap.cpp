/*
 * Rebuilds the terrain from the layout and samples it once at the middle of each pixel to paint a
 * top-down picture. Height decides water first, then distance to a road decides tarmac, and what
 * is left takes the ground's own facet colour. Water wins over roads, so a road shows only where
 * its bed stands above the sea.
 */
#include "content/island/IslandMap.h"

#include <algorithm>
#include <cmath>

#include "content/island/IslandTerrain.h"

namespace content {

namespace {

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

MatchMap IslandMatchMap(const IslandLayout& layout, int size) {
    const IslandTerrain terrain(layout);
    MatchMap map;
    map.minX = -layout.size / 2.0f;
    map.maxX = layout.size / 2.0f;
    map.minZ = -layout.size / 2.0f;
    map.maxZ = layout.size / 2.0f;
    // At least one pixel a side, so the step below never divides by zero.
    map.columns = std::max(1, size);
    map.rows = map.columns;
    map.rgba.resize(static_cast<std::size_t>(map.columns) * map.rows * 4);
    const float step = layout.size / static_cast<float>(map.columns);
    const sky::Color shallow{0.36f, 0.68f, 0.80f, 1.0f};
    const sky::Color deep{0.12f, 0.33f, 0.55f, 1.0f};
    const sky::Color road{0.42f, 0.42f, 0.44f, 1.0f};
    for (int row = 0; row < map.rows; ++row) {
        // Row 0 is the +Z edge and z falls as rows go down. With size 1000 and 500 columns the
        // step is 2, so the first pixel samples (-499, 499).
        const float z = map.maxZ - (static_cast<float>(row) + 0.5f) * step;
        for (int column = 0; column < map.columns; ++column) {
            const float x = map.minX + (static_cast<float>(column) + 0.5f) * step;
            const float height = terrain.HeightAt(x, z);
            sky::Color color;
            if (height < IslandTerrain::kWaterLevel) {
                // Full depth colour from 12 m down: a bed at -6 gives 0.5, halfway between the two
                // blues.
                const float depth = std::clamp(-height / 12.0f, 0.0f, 1.0f);
                color = {shallow.r + (deep.r - shallow.r) * depth, shallow.g + (deep.g - shallow.g) * depth,
                         shallow.b + (deep.b - shallow.b) * depth, 1.0f};
            } else if (terrain.RoadDistance(x, z) < IslandTerrain::kRoadHalfWidth) {
                color = road;
            } else {
                color = terrain.FacetColor({x, height, z}, terrain.NormalAt(x, z));
            }
            const std::size_t at = (static_cast<std::size_t>(row) * map.columns + column) * 4;
            map.rgba[at] = Byte(color.r);
            map.rgba[at + 1] = Byte(color.g);
            map.rgba[at + 2] = Byte(color.b);
            map.rgba[at + 3] = 255;
        }
    }
    return map;
}

}  // namespace content
