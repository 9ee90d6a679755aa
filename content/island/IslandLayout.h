#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace content {

// A settlement of the island: a town of houses round a square, or a walled compound of warehouses and
// watchtowers. Positions are metres on the ground plane (x, z) from the island's middle.
struct IslandPlace {
    std::string name;
    sky::Vector2 center{0.0f};
    // Towns: the radius of the flattened ground the houses stand on.
    float radius = 50.0f;
    int houses = 0;
    // Compounds: the walled yard's size, and what stands in it.
    bool compound = false;
    sky::Vector2 size{60.0f, 50.0f};
    int warehouses = 0;
    int towers = 0;
};

// What the island is made of, read from content/island/island.json: the seed every random choice
// follows, the terrain's shape, the settlements and the roads between them, how many trees, rocks and
// crates are scattered, and where the match's aircraft flies and its players jump. Two clients that
// read the same file build the same island.
struct IslandLayout {
    std::uint32_t seed = 1;
    // The island's square, in metres, and the terrain grid's step.
    float size = 1000.0f;
    float cellSize = 5.0f;
    float hillHeight = 45.0f;
    // Distance from the middle at which the land meets the sea, before the coast's noise.
    float coastRadius = 430.0f;
    sky::Vector2 lakeCenter{0.0f};
    float lakeRadius = 0.0f;
    // From the lake to the sea.
    std::vector<sky::Vector2> river;
    std::vector<IslandPlace> places;
    // Pairs of place names.
    std::vector<std::pair<std::string, std::string>> roads;
    int scatteredHouses = 0;
    int trees = 0;
    int rocks = 0;
    int crates = 0;
    int spawnPoints = 8;
    sky::Vector2 aircraftStart{-600.0f, -600.0f};
    sky::Vector2 aircraftEnd{600.0f, 600.0f};
    float aircraftHeight = 400.0f;
    sky::Vector3 spawn1{0.0f, 400.0f, 0.0f};
    sky::Vector2 zoneCenter{0.0f};
    float zoneWallHeight = 600.0f;
    // Where the island's sea level lies in the world. Everything above is laid out from sea level and
    // moved down with the island's root once built, so the map sits where the match's heights expect
    // it (the aircraft near 0, the ground about 390 below).
    float baseHeight = 0.0f;

    // The layout in `file`. Throws sky::DataError naming the file and key on a fault: a missing or
    // mistyped value, an unknown key, a road to a place that does not exist, counts out of range.
    static IslandLayout Load(const std::filesystem::path& file);
    // content/island/island.json of the current App's content root.
    static IslandLayout LoadDefault();

    const IslandPlace* FindPlace(const std::string& name) const;
};

}  // namespace content
