#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/island/IslandLayout.h"
#include "content/island/IslandTerrain.h"
#include "content/island/LowPolyMesh.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/RandomGen.h"
#include "platform/engine/navigation/NavBuildSettings.h"

namespace sky {
class GameObject;
class Transform;
}  // namespace sky

namespace content {

// Names of the island's objects that the match's own pieces look for.
namespace island_names {
inline constexpr const char* kRoot = "Island";
// The tag (and name) of every surface a falling character lands on: terrain, floors, roofs.
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kSpawn1 = "spawn1";
inline constexpr const char* kAircraftPath = "AircraftPath";
inline constexpr const char* kAircraftStart = "AircraftStart";
inline constexpr const char* kAircraftEnd = "AircraftEnd";
inline constexpr const char* kSpawnPoints = "SpawnPoints";
inline constexpr const char* kSpawnPoint = "SpawnPoint";
inline constexpr const char* kBotDropAreas = "BotDropAreas";
inline constexpr const char* kBotDropArea = "BotDropArea";
inline constexpr const char* kLootSpawners = "LootSpawners";
inline constexpr const char* kLootSpawnTier0 = "LootSpawn0";
inline constexpr const char* kLootSpawnTier1 = "LootSpawn1";
inline constexpr const char* kCrateDroppers = "CrateDroppers";
inline constexpr const char* kCrateDrop = "CrateDrop";
inline constexpr const char* kLadders = "Ladders";
inline constexpr const char* kLadder = "Ladder";
inline constexpr const char* kZoneWall = "ZoneWall";
inline constexpr const char* kAirDropStation = "AirDropStation";
inline constexpr const char* kWater = "Water";
}  // namespace island_names

// What a build made, for tests and the log.
struct IslandStats {
    int terrainChunks = 0;
    int staticChunks = 0;
    int buildings = 0;
    int doors = 0;
    int trees = 0;
    int rocks = 0;
    int crates = 0;
    int ladders = 0;
    int colliders = 0;
    int triangles = 0;
};

// Builds the island of a layout into the current scene, the same on every client: every random choice
// comes from a generator seeded by the layout, in a fixed order, and nothing depends on time. It
// makes the sun, sky and fog; the terrain in chunks (drawn and collided, tagged "Ground"); the sea,
// lake and river; roads; towns and compounds of enterable buildings; scattered houses, trees, rocks,
// fences and crates; and the markers the match places its pieces at. Static geometry is merged into a
// few meshes per area; trees, rocks, crates and doors share meshes and draw instanced.
class IslandBuilder {
public:
    explicit IslandBuilder(const IslandLayout& layout);
    ~IslandBuilder();
    IslandBuilder(const IslandBuilder&) = delete;
    IslandBuilder& operator=(const IslandBuilder&) = delete;

    // Builds everything; returns the island's root object.
    sky::GameObject& Build();

    const IslandTerrain& terrain() const { return m_terrain; }
    const IslandStats& stats() const { return m_stats; }

private:
    static constexpr int kStaticChunks = 4;

    void BuildSky();
    void BuildTerrain();
    void BuildWater();
    // The terrain of grid columns c0..c1 and rows r0..r1 at half the resolution, for far away.
    LowPolyMesh CoarseTerrain(int c0, int r0, int c1, int r1) const;
    void BuildRoads();
    void BuildPlaces();
    void BuildTown(const IslandPlace& town);
    void BuildCompound(const IslandPlace& compound);
    void BuildCars();
    void BuildScatteredHouses();
    void BuildTrees();
    void BuildRocks();
    void BuildCrates();
    void BuildMarkers();
    void FlushStatics();
    void RegisterSharedMeshes();

    // A house of `floors` storeys with its door facing local -z, at `position`, turned `yaw`.
    void BuildHouse(const sky::Vector3& position, float yaw, int floors, bool tier1Loot);
    void BuildWarehouse(const sky::Vector3& position, float yaw);
    void BuildTower(const sky::Vector3& position, float yaw);
    void BuildFenceRun(const sky::Vector3& a, const sky::Vector3& b, const sky::Color& color, bool wall);
    void BuildLadder(const sky::Vector3& foot, float yaw, float height);
    void BuildDoor(const sky::Vector3& hinge, float yaw, float width);

    // The static mesh of the area around a point.
    LowPolyMesh& StaticAt(const sky::Vector3& point);
    // A static box collider in the placement `position` + `yaw` (the box's centre and size in that
    // placement's space), under `parent`.
    void Collider(sky::Transform& parent, const sky::Vector3& position, float yaw, const sky::Vector3& center,
                  const sky::Vector3& size, bool ground);
    // A box of a building in its placement's space: drawn into the area's mesh, and collided with
    // unless `solid` is false.
    void Part(sky::Transform& parent, const sky::Vector3& center, const sky::Vector3& size,
              const sky::Color& color, bool solid = true, bool ground = false);
    // A wall along local x at depth z, from x0 to x1 and y0 to y1, with window openings (glazed, and
    // solid to collisions) and at most one door opening (open to collisions).
    struct Opening {
        float from = 0.0f;
        float to = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
        bool door = false;
    };
    void WallAlongX(sky::Transform& parent, float z, float x0, float x1, float y0, float y1,
                    const std::vector<Opening>& openings, const sky::Color& color);
    void WallAlongZ(sky::Transform& parent, float x, float z0, float z1, float y0, float y1,
                    const std::vector<Opening>& openings, const sky::Color& color);
    // Where a point of the current building's space lies in the world.
    sky::Vector3 Placed(const sky::Vector3& local) const;
    void SetBuildingPlacement(const sky::Vector3& position, float yaw);
    bool Reserve(const sky::Vector2& center, float radius);
    sky::GameObject& Marker(sky::Transform& parent, const std::string& name, const sky::Vector3& position,
                            float yaw = 0.0f);
    sky::GameObject& Group(const char* name);
    // A flat spot for something of `radius`: on land, off roads and settlements, not too steep.
    bool FindOpenSpot(float radius, float maxSlope, sky::Vector3& out, int tries);
    float Random(float lo, float hi) { return m_random.Range(lo, hi); }

    const IslandLayout& m_layout;
    IslandTerrain m_terrain;
    sky::RandomGen m_random;
    IslandStats m_stats;
    sky::GameObject* m_root = nullptr;
    sky::GameObject* m_buildings = nullptr;
    sky::GameObject* m_props = nullptr;
    std::array<LowPolyMesh, kStaticChunks * kStaticChunks> m_statics;
    // Where loot, crates and ladders go, gathered while the buildings are laid out.
    std::vector<sky::Vector3> m_loot0;
    std::vector<sky::Vector3> m_loot1;
    std::vector<sky::Vector3> m_crateDrops;
    std::vector<sky::Vector3> m_landingAreas;
    std::vector<std::string> m_landingNames;
    int m_nextLadder = 1;
    // The building being laid out: its placement, as its parts' boxes take it.
    sky::Vector3 m_placePosition{0.0f};
    float m_placeYaw = 0.0f;
    LowPolyMesh* m_placeMesh = nullptr;
    // Footprints already taken (centre on the ground plane, radius), so nothing is built into another.
    std::vector<std::pair<sky::Vector2, float>> m_taken;
};

// How the island's navigation mesh is cut: coarser than the engine's default, for a kilometre of map.
sky::NavBuildSettings IslandNavigationSettings();

// The island of content/island/island.json, built into the current scene, with the navigation
// mesh's settings for it.
sky::GameObject& BuildIsland();

}  // namespace content
