#pragma once

#include <vector>

#include "content/island/IslandLayout.h"
#include "content/island/IslandNoise.h"
#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"

namespace content {

// A road's centre line: points about a grid step apart, each at the height the road runs.
struct IslandRoad {
    std::vector<sky::Vector3> points;
    // The centre line's box on the ground plane.
    sky::Vector2 lo{0.0f};
    sky::Vector2 hi{0.0f};
};

// The island's ground as a height field: hills inside a noisy coast, beaches, the sea floor, a lake
// with its river to the sea, flattened ground for the settlements and graded beds for the roads. The
// grid is sampled once from the layout; heights between grid points follow the same two triangles a
// cell is drawn and collided with, so whatever stands on HeightAt stands on the drawn ground.
class IslandTerrain {
public:
    static constexpr float kWaterLevel = 0.0f;
    static constexpr float kRoadHalfWidth = 3.2f;

    explicit IslandTerrain(const IslandLayout& layout);

    int cells() const { return m_cells; }
    float cellSize() const { return m_cellSize; }
    // World x (and z) of grid column (row) 0.
    float origin() const { return m_origin; }
    float GridHeight(int column, int row) const;
    sky::Vector3 GridPoint(int column, int row) const;

    float HeightAt(float x, float z) const;
    // The ground's upward normal at the point.
    sky::Vector3 NormalAt(float x, float z) const;
    bool IsUnderWater(float x, float z) const { return HeightAt(x, z) < kWaterLevel + 0.4f; }
    bool Inside(float x, float z, float margin) const;

    const std::vector<IslandRoad>& roads() const { return m_roads; }
    // Distance on the ground plane to the nearest road centre line.
    float RoadDistance(float x, float z) const;
    // Distance to the nearest settlement's edge (negative inside one).
    float PlaceDistance(float x, float z) const;
    float RiverDistance(float x, float z) const;
    // Distance to the nearest settlement's middle, where its square is paved.
    float SquareDistance(float x, float z) const;

    // The colour of a ground facet from its middle and its normal: sand by the water, grass on gentle
    // slopes, rock on steep ones, packed earth in the settlements.
    sky::Color FacetColor(const sky::Vector3& center, const sky::Vector3& normal) const;

    const IslandNoise& noise() const { return m_noise; }

private:
    float NaturalHeight(float x, float z) const;
    float SettledHeight(float x, float z) const;
    void LayRoads();

    const IslandLayout& m_layout;
    IslandNoise m_noise;
    int m_cells = 0;
    float m_cellSize = 5.0f;
    float m_origin = -500.0f;
    std::vector<float> m_heights;
    std::vector<float> m_placeHeights;
    std::vector<IslandRoad> m_roads;
};

// Distance from p to the segment a-b on the ground plane, and where along it (0..1) the nearest point is.
float SegmentDistance(const sky::Vector2& p, const sky::Vector2& a, const sky::Vector2& b, float& along);

}  // namespace content
