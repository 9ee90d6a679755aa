/*
 * Builds the island's ground once, in the constructor, and answers queries about it afterwards.
 * Natural land is shaped from noise, levelled at the settlements, crossed by roads graded over
 * that levelled ground, and the sum is baked into a square grid of heights. Height and normal
 * queries read only the baked grid, while distance queries go back to the layout and the road
 * lines. The layout is kept by reference, so it must outlive the terrain and stay unchanged.
 */
#include "content/island/IslandTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/island/LowPolyMesh.h"

namespace content {

namespace {

// Also the height reported outside the grid, so the open sea goes on at the depth where the land's
// slope ends.
constexpr float kSeaFloor = -14.0f;
constexpr float kRiverHalfWidth = 7.0f;
// How far the roads' grading reaches either side of the centre line.
constexpr float kRoadShoulder = 11.0f;

sky::Vector2 Flat(const sky::Vector3& p) {
    return {p.x, p.z};
}

}  // namespace

// Projects p onto the line through a and b and clamps to the ends. For a = (0, 0), b = (10, 0) and
// p = (13, 4), along is 1 and the distance 5. A segment of no length counts as the point a.
float SegmentDistance(const sky::Vector2& p, const sky::Vector2& a, const sky::Vector2& b, float& along) {
    const sky::Vector2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    along = lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * along));
}

IslandTerrain::IslandTerrain(const IslandLayout& layout)
    : m_layout(layout),
      m_noise(layout.seed),
      m_cells(static_cast<int>(std::lround(layout.size / layout.cellSize))),
      m_cellSize(layout.cellSize),
      m_origin(-0.5f * static_cast<float>(m_cells) * layout.cellSize) {
    // Must come first: SettledHeight reads one height per place, by the same index. The minimum of
    // 3 keeps a settlement dry even when its centre falls in the sea, the lake or the river.
    for (const IslandPlace& place : layout.places) {
        m_placeHeights.push_back(std::max(NaturalHeight(place.center.x, place.center.y), 3.0f));
    }
    // Roads take their heights from SettledHeight, not from the grid, which is still empty here
    // and needs the finished roads below.
    LayRoads();
    // One more grid point than cells along a side: 200 cells of 5 m need 201 points.
    const int side = m_cells + 1;
    m_heights.resize(static_cast<std::size_t>(side * side));
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const float x = m_origin + static_cast<float>(column) * m_cellSize;
            const float z = m_origin + static_cast<float>(row) * m_cellSize;
            float h = SettledHeight(x, z);
            // The roads' beds: level across, graded along, blended into the ground beside them.
            float best = std::numeric_limits<float>::max();
            float roadHeight = 0.0f;
            for (const IslandRoad& road : m_roads) {
                // The box is widened by the shoulder, so a road is skipped only when it is too far
                // away to shape this point.
                if (x < road.lo.x - kRoadShoulder || x > road.hi.x + kRoadShoulder ||
                    z < road.lo.y - kRoadShoulder || z > road.hi.y + kRoadShoulder) {
                    continue;
                }
                for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
                    float along = 0.0f;
                    const float d =
                        SegmentDistance({x, z}, Flat(road.points[i]), Flat(road.points[i + 1]), along);
                    // Only the nearest segment of all roads sets the bed, so where roads cross
                    // their heights are not added up.
                    if (d < best) {
                        best = d;
                        roadHeight = Mix(road.points[i].y, road.points[i + 1].y, along);
                    }
                }
            }
            if (best < kRoadShoulder) {
                // Up to 4.2 m from the centre line the ground is the bed alone, 5 cm under the
                // road's height. It fades out at 11 m: at 7.6 m the result is half bed, half
                // settled ground.
                h = Mix(roadHeight - 0.05f, h, SmoothStep(kRoadHalfWidth + 1.0f, kRoadShoulder, best));
            }
            m_heights[static_cast<std::size_t>(row * side + column)] = h;
        }
    }
}

float IslandTerrain::NaturalHeight(const float x, const float z) const {
    // Noise moves the coast by up to 18% either way, so a radius of 430 ranges from about 353 to
    // 507 m.
    const float r = std::sqrt(x * x + z * z);
    const float coast =
        m_layout.coastRadius * (1.0f + 0.36f * (m_noise.Fractal(x / 210.0f, z / 210.0f, 3) - 0.5f));
    // Distance inside the coast in units of 90 m, negative out at sea. Land starts to rise from
    // the sea floor 31.5 m outside the coast and is complete 81 m inside it, while hills begin
    // only 13.5 m inside.
    const float inland = (coast - r) / 90.0f;
    const float land = SmoothStep(-0.35f, 0.9f, inland);
    const float hills = m_noise.Fractal(x / 190.0f + 40.0f, z / 190.0f - 13.0f, 4);
    const float ridges = m_noise.Fractal(x / 85.0f - 7.0f, z / 85.0f + 3.0f, 3);
    // Powers flatten the middling noise and keep the peaks: 0.5 in both gives 0.25, 1 in both
    // gives 1.4. Summits can therefore pass hillHeight.
    const float relief = 0.6f * hills * hills + 0.4f * ridges * ridges * ridges * 2.0f;
    float h = Mix(kSeaFloor, 2.0f + m_layout.hillHeight * relief * SmoothStep(0.15f, 1.6f, inland), land);
    // The lake: a bowl below the water with a low shore round it.
    if (m_layout.lakeRadius > 0.0f) {
        // In lake radii: 1 is the nominal shore and the lake's influence ends at 2.6. Taking the
        // smaller height means the lake can only lower ground, never lift the sea floor around it.
        const float d = glm::length(sky::Vector2{x, z} - m_layout.lakeCenter) / m_layout.lakeRadius;
        const float bed = Mix(-3.5f, 1.2f, SmoothStep(0.55f, 1.2f, d));
        h = std::min(h, Mix(bed, h, SmoothStep(1.0f, 2.6f, d)));
    }
    // The river: a bed below the water in a valley that opens out to the hills.
    const float river = RiverDistance(x, z);
    // The valley's blend also ends at 90 m, so the ground has no step where this branch stops
    // applying. Without a river the distance is the largest float and the branch is skipped.
    if (river < 90.0f) {
        const float bed = Mix(-2.2f, 1.0f, SmoothStep(kRiverHalfWidth * 0.5f, kRiverHalfWidth + 3.0f, river));
        h = std::min(h, Mix(bed, h, SmoothStep(kRiverHalfWidth + 2.0f, 90.0f, river)));
    }
    return h;
}

// Levels each place inside its radius and blends back to the natural ground over the next 40 m;
// with a radius of 50, the ground 70 m out is halfway. Places are applied in layout order, so
// where two overlap the later one has the last word.
float IslandTerrain::SettledHeight(const float x, const float z) const {
    float h = NaturalHeight(x, z);
    for (std::size_t i = 0; i < m_layout.places.size(); ++i) {
        const IslandPlace& place = m_layout.places[i];
        const float d = glm::length(sky::Vector2{x, z} - place.center);
        h = Mix(m_placeHeights[i], h, SmoothStep(place.radius, place.radius + 40.0f, d));
    }
    return h;
}

void IslandTerrain::LayRoads() {
    for (const auto& [from, to] : m_layout.roads) {
        const IslandPlace* a = m_layout.FindPlace(from);
        const IslandPlace* b = m_layout.FindPlace(to);
        if (a == nullptr || b == nullptr) {
            continue;
        }
        const sky::Vector2 start = a->center;
        const sky::Vector2 end = b->center;
        const sky::Vector2 along = end - start;
        const float length = glm::length(along);
        // Also keeps the division by length below away from zero.
        if (length < 1.0f) {
            continue;
        }
        const sky::Vector2 side{-along.y / length, along.x / length};
        // The road bends gently: a sideways sway that is zero at both ends.
        const float sway =
            (m_noise.Hash(static_cast<std::int32_t>(start.x), static_cast<std::int32_t>(end.y)) - 0.5f) *
            0.22f * length;
        // At least two steps, so even a short road has an inner point to bend and smooth. A 300 m
        // road on 5 m cells gets 60 steps and 61 points.
        const int steps = std::max(2, static_cast<int>(length / m_cellSize));
        IslandRoad road;
        std::vector<float> heights;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            // A parabola that is 0 at both ends and 1 halfway. With the sway's limit of 11% of the
            // length, a 300 m road strays at most 33 m from the straight line.
            const float bend = 4.0f * t * (1.0f - t);
            const sky::Vector2 p = start + along * t + side * (sway * bend);
            road.points.push_back({p.x, 0.0f, p.y});
            heights.push_back(SettledHeight(p.x, p.y));
        }
        // Graded: the ground's heights averaged along the way, and never below a causeway over water.
        for (int pass = 0; pass < 4; ++pass) {
            // Writes go to a copy, so a pass averages only the heights of the pass before. The two
            // end points are left alone and the road still meets its settlements at their level.
            std::vector<float> smooth = heights;
            for (std::size_t i = 1; i + 1 < heights.size(); ++i) {
                // Nine points wide, cut short near the ends: point 1 averages points 0 to 5, hence
                // the division by the actual count.
                const std::size_t lo = i >= 4 ? i - 4 : 0;
                const std::size_t hi = std::min(heights.size() - 1, i + 4);
                float sum = 0.0f;
                for (std::size_t j = lo; j <= hi; ++j) {
                    sum += heights[j];
                }
                smooth[i] = sum / static_cast<float>(hi - lo + 1);
            }
            heights = smooth;
        }
        road.lo = Flat(road.points.front());
        road.hi = road.lo;
        for (std::size_t i = 0; i < heights.size(); ++i) {
            // Raised after smoothing, since averaging afterwards could pull a causeway below the
            // limit again. The box is gathered here too, and the constructor relies on it to skip
            // far roads.
            road.points[i].y = std::max(heights[i], 1.6f);
            road.lo = glm::min(road.lo, Flat(road.points[i]));
            road.hi = glm::max(road.hi, Flat(road.points[i]));
        }
        m_roads.push_back(std::move(road));
    }
}

// Indices past the edge repeat the border's height, so callers may ask for neighbours without
// checking.
float IslandTerrain::GridHeight(const int column, const int row) const {
    const int c = std::clamp(column, 0, m_cells);
    const int r = std::clamp(row, 0, m_cells);
    return m_heights[static_cast<std::size_t>(r * (m_cells + 1) + c)];
}

sky::Vector3 IslandTerrain::GridPoint(const int column, const int row) const {
    return {m_origin + static_cast<float>(column) * m_cellSize, GridHeight(column, row),
            m_origin + static_cast<float>(row) * m_cellSize};
}

float IslandTerrain::HeightAt(const float x, const float z) const {
    const float gx = (x - m_origin) / m_cellSize;
    const float gz = (z - m_origin) / m_cellSize;
    // Tested before the casts, which round towards zero and would put -0.5 into column 0.
    if (gx < 0.0f || gz < 0.0f || gx > static_cast<float>(m_cells) || gz > static_cast<float>(m_cells)) {
        return kSeaFloor;
    }
    // A point exactly on the far edge belongs to the last cell, at fraction 1.
    const int column = std::min(static_cast<int>(gx), m_cells - 1);
    const int row = std::min(static_cast<int>(gz), m_cells - 1);
    const float fx = gx - static_cast<float>(column);
    const float fz = gz - static_cast<float>(row);
    const float h00 = GridHeight(column, row);
    const float h10 = GridHeight(column + 1, row);
    const float h01 = GridHeight(column, row + 1);
    const float h11 = GridHeight(column + 1, row + 1);
    // Each cell is cut along its (0, 0)-(1, 1) diagonal.
    if (fx >= fz) {
        return h00 + (h10 - h00) * fx + (h11 - h10) * fz;
    }
    return h00 + (h11 - h01) * fx + (h01 - h00) * fz;
}

sky::Vector3 IslandTerrain::NormalAt(const float x, const float z) const {
    // Slopes are measured across one cell width centred on the point, so the normal is smoothed
    // over neighbouring facets. Within half a cell of the border a sample falls off the grid and
    // reads the sea floor, which tilts the normal outwards.
    const float e = m_cellSize * 0.5f;
    const float dx = HeightAt(x + e, z) - HeightAt(x - e, z);
    const float dz = HeightAt(x, z + e) - HeightAt(x, z - e);
    return glm::normalize(sky::Vector3{-dx, 2.0f * e, -dz});
}

bool IslandTerrain::Inside(const float x, const float z, const float margin) const {
    // Minus the origin is half the grid's side: 1000 m with a margin of 20 accepts coordinates
    // strictly between -480 and 480.
    const float limit = -m_origin - margin;
    return x > -limit && x < limit && z > -limit && z < limit;
}

float IslandTerrain::RoadDistance(const float x, const float z) const {
    // Stays at the largest float when there are no roads, so tests for being near one simply fail.
    float best = std::numeric_limits<float>::max();
    for (const IslandRoad& road : m_roads) {
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            float along = 0.0f;
            best = std::min(best,
                            SegmentDistance({x, z}, Flat(road.points[i]), Flat(road.points[i + 1]), along));
        }
    }
    return best;
}

float IslandTerrain::PlaceDistance(const float x, const float z) const {
    float best = std::numeric_limits<float>::max();
    for (const IslandPlace& place : m_layout.places) {
        // A point 30 m from the middle of a place of radius 50 gives -20.
        best = std::min(best, glm::length(sky::Vector2{x, z} - place.center) - place.radius);
    }
    return best;
}

float IslandTerrain::SquareDistance(const float x, const float z) const {
    float best = std::numeric_limits<float>::max();
    for (const IslandPlace& place : m_layout.places) {
        best = std::min(best, glm::length(sky::Vector2{x, z} - place.center));
    }
    return best;
}

float IslandTerrain::RiverDistance(const float x, const float z) const {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < m_layout.river.size(); ++i) {
        float along = 0.0f;
        best = std::min(best, SegmentDistance({x, z}, m_layout.river[i], m_layout.river[i + 1], along));
    }
    return best;
}

sky::Color IslandTerrain::FacetColor(const sky::Vector3& center, const sky::Vector3& normal) const {
    // 0 on level ground, 1 on a vertical face. The limit 0.3 is a tilt of about 46 degrees and
    // 0.42 about 55.
    const float slope = 1.0f - normal.y;
    // Brightness from 0.94 to 1.04, hashed from the position, so a facet keeps its shade whenever
    // it is asked for.
    const float jitter = 0.94f + 0.1f * m_noise.Hash(static_cast<std::int32_t>(center.x * 3.0f),
                                                     static_cast<std::int32_t>(center.z * 3.0f));
    const float patch = m_noise.Value(center.x / 40.0f, center.z / 40.0f);
    sky::Color color;
    const float place = PlaceDistance(center.x, center.z);
    // The order of these tests matters: the sea bed comes before everything, sand before rock, and
    // rock before the paved square, so a steep face in a square is still rock.
    if (center.y < -1.0f) {
        color = MixColor(Hex(0xC9B98A), Hex(0x8A8260), SmoothStep(-1.0f, -10.0f, center.y));
    } else if (center.y < 1.1f + 0.9f * patch && slope < 0.3f && place > 0.0f) {
        color = Hex(0xE8D49A);
    } else if (slope > 0.42f) {
        color = MixColor(Hex(0x8C8378), Hex(0x6E6A66), patch);
    } else if (SquareDistance(center.x, center.z) < 16.0f) {
        color = Hex(0xB8AC94);
    } else {
        const sky::Color lush = MixColor(Hex(0x6A9E44), Hex(0x578E3A), patch);
        const sky::Color dry = Hex(0x9AA45C);
        // Grass dries with height, steepness and settlement. Flat ground at 31.5 m outside a
        // settlement is 35% dry.
        color = MixColor(lush, dry,
                         SmoothStep(18.0f, 45.0f, center.y) * 0.7f + SmoothStep(0.25f, 0.42f, slope) * 0.3f +
                             (place < 0.0f ? 0.25f : 0.0f));
    }
    return Shade(color, jitter);
}

}  // namespace content
