#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "match/MatchRecord.h"
#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"

namespace sky {
class Picture;
}

// The ground a match was played on, seen from above with +z up: RGBA pixels (row 0 at the largest z)
// over the world square [minX, maxX] × [minZ, maxZ].
struct MatchMap {
    float minX = -500.0f;
    float minZ = -500.0f;
    float maxX = 500.0f;
    float maxZ = 500.0f;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return columns <= 0 || rows <= 0; }
};

// A match at a glance, drawn from its record alone: how many were alive over time with the zone's
// phases marked, each player's kills (humans marked), and the map with where the deaths happened as a
// heat map and the zone's circles.
class MatchReport {
public:
    struct Box {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };
    // Where each part of the picture went, and what it drew.
    struct Layout {
        Box alive;
        Box kills;
        Box map;
        int bars = 0;
        int deathsOnMap = 0;
        int zoneCircles = 0;
    };

    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 1000;
    // More players with kills than this are summed in the last bar's caption.
    static constexpr int kMaxBars = 16;

    // Colours a reader (or a test) tells apart.
    static const sky::Color& HumanBar();
    static const sky::Color& BotBar();

    static Layout Draw(const MatchRecord& record, const MatchMap& map, sky::Picture& picture);
    // Draws the report into a new PNG file; an empty string on success, else why it failed.
    static std::string Write(const MatchRecord& record, const MatchMap& map,
                             const std::filesystem::path& file);
};
