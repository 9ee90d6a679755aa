/*
 * Reads an island's JSON description into an IslandLayout, checking each value as it goes. Load
 * walks the document top down through small helpers that leave a field's default in place when its
 * key is absent and report bad values through the reader's Fail. The code after a Fail relies on
 * it not returning. Places are read before roads, because roads refer to them by name, and each
 * object ends by rejecting keys that no read asked for.
 */
#include "content/island/IslandLayout.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/JsonReader.h"

namespace content {

namespace {

constexpr int kMaxScattered = 20000;

// Fills `out` with exactly `count` numbers and returns true, or returns false with `out` untouched
// when the key is absent. A value of the wrong shape is a failure, not an absence.
bool ReadNumbers(sky::JsonReader& reader, const std::string_view key, float* out, const std::size_t count,
                 const char* shape) {
    const nlohmann::json* value = reader.Find(key);
    if (value == nullptr) {
        return false;
    }
    // Must come before the loop, which indexes `count` elements without further checks.
    if (!value->is_array() || value->size() != count) {
        reader.Fail(key, fmt::format("must be {}", shape));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const nlohmann::json& n = (*value)[i];
        if (!n.is_number() || !std::isfinite(n.get<double>())) {
            reader.Fail(key, fmt::format("must be {} of numbers", shape));
        }
        out[i] = n.get<float>();
    }
    return true;
}

void ReadVec2(sky::JsonReader& reader, const std::string_view key, sky::Vector2& out) {
    float v[2] = {out.x, out.y};
    if (ReadNumbers(reader, key, v, 2, "[x, z]")) {
        out = {v[0], v[1]};
    }
}

void ReadVec3(sky::JsonReader& reader, const std::string_view key, sky::Vector3& out) {
    float v[3] = {out.x, out.y, out.z};
    if (ReadNumbers(reader, key, v, 3, "[x, y, z]")) {
        out = {v[0], v[1], v[2]};
    }
}

// Both ends are allowed, so 0 is a valid count. The range is checked only when the key is present;
// a default passes as it stands.
void ReadCount(sky::JsonReader& reader, const std::string_view key, int& out, const int max) {
    if (reader.Read(key, out) && (out < 0 || out > max)) {
        reader.Fail(key, fmt::format("must be between 0 and {}", max));
    }
}

void ReadPositive(sky::JsonReader& reader, const std::string_view key, float& out) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (reader.Read(key, out) && !(out > 0.0f)) {
        reader.Fail(key, "must be greater than 0");
    }
}

IslandPlace ReadTown(sky::JsonReader& reader) {
    IslandPlace town;
    town.name = reader.RequireString("name");
    ReadVec2(reader, "center", town.center);
    ReadPositive(reader, "radius", town.radius);
    ReadCount(reader, "houses", town.houses, 200);
    reader.RejectUnknownKeys("is not a town key");
    return town;
}

IslandPlace ReadCompound(sky::JsonReader& reader) {
    IslandPlace compound;
    compound.compound = true;
    compound.name = reader.RequireString("name");
    ReadVec2(reader, "center", compound.center);
    ReadVec2(reader, "size", compound.size);
    // Runs even when "size" is absent, so the default has to pass too. Exactly 10 on either side
    // is refused.
    if (!(compound.size.x > 10.0f && compound.size.y > 10.0f)) {
        reader.Fail("size", "must be more than 10 metres each way");
    }
    // The radius is derived, not read: half the diagonal reaches the corners, plus 6 metres of
    // margin. A size of [80, 60] has a diagonal of 100, giving 50 + 6 = 56.
    compound.radius = 0.5f * glm::length(compound.size) + 6.0f;
    ReadCount(reader, "warehouses", compound.warehouses, 20);
    ReadCount(reader, "towers", compound.towers, 8);
    reader.RejectUnknownKeys("is not a compound key");
    return compound;
}

}  // namespace

IslandLayout IslandLayout::Load(const std::filesystem::path& file) {
    const nlohmann::json document = sky::JsonReader::ParseFile(file);
    sky::JsonReader reader(document, file.string());
    reader.RequireObject();
    IslandLayout layout;
    reader.Read("seed", layout.seed);
    ReadPositive(reader, "size", layout.size);
    ReadPositive(reader, "cellSize", layout.cellSize);
    // Bounds the terrain grid, whose cell count grows with the square of this ratio. A size of
    // 1000 with cells of 0.5 gives 2000 and fails; cells of 1 give 1000 and pass. ReadPositive has
    // already kept a zero from the file out of the divisor.
    if (layout.size / layout.cellSize > 1024.0f) {
        reader.Fail("cellSize", "makes a grid of more than 1024 cells a side");
    }
    ReadPositive(reader, "hillHeight", layout.hillHeight);
    ReadPositive(reader, "coastRadius", layout.coastRadius);
    if (std::optional<sky::JsonReader> lake = reader.Object("lake")) {
        ReadVec2(*lake, "center", layout.lakeCenter);
        ReadPositive(*lake, "radius", layout.lakeRadius);
        lake->RejectUnknownKeys("is not a lake key");
    }
    if (const nlohmann::json* river = reader.Find("river"); river != nullptr) {
        if (!river->is_array()) {
            reader.Fail("river", "must be a list of [x, z] points");
        }
        // Points keep the order of the file, and an empty list simply leaves no river points. The
        // index in the key lets a failure name the exact point, such as river[2].
        for (std::size_t i = 0; i < river->size(); ++i) {
            const nlohmann::json& p = (*river)[i];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                reader.Fail(fmt::format("river[{}]", i), "must be [x, z]");
            }
            layout.river.push_back({p[0].get<float>(), p[1].get<float>()});
        }
    }
    // Towns go into `places` ahead of compounds, both in file order. Both lists must be complete
    // before the roads below are checked against them.
    for (sky::JsonReader& town : reader.Array("towns")) {
        layout.places.push_back(ReadTown(town));
    }
    for (sky::JsonReader& compound : reader.Array("compounds")) {
        layout.places.push_back(ReadCompound(compound));
    }
    if (const nlohmann::json* roads = reader.Find("roads"); roads != nullptr) {
        if (!roads->is_array()) {
            reader.Fail("roads", "must be a list of [from, to] place names");
        }
        for (std::size_t i = 0; i < roads->size(); ++i) {
            const nlohmann::json& r = (*roads)[i];
            const std::string key = fmt::format("roads[{}]", i);
            if (!r.is_array() || r.size() != 2 || !r[0].is_string() || !r[1].is_string()) {
                reader.Fail(key, "must be [from, to] place names");
            }
            std::pair<std::string, std::string> road{r[0].get<std::string>(), r[1].get<std::string>()};
            // Both ends must name a loaded town or compound, so later lookups of a road's ends can
            // find them. Names have to match exactly, including case.
            if (layout.FindPlace(road.first) == nullptr || layout.FindPlace(road.second) == nullptr) {
                reader.Fail(key, fmt::format("joins \"{}\" and \"{}\", but the island has no such place",
                                             road.first, road.second));
            }
            layout.roads.push_back(std::move(road));
        }
    }
    ReadCount(reader, "scatteredHouses", layout.scatteredHouses, 500);
    ReadCount(reader, "trees", layout.trees, kMaxScattered);
    ReadCount(reader, "rocks", layout.rocks, kMaxScattered);
    ReadCount(reader, "crates", layout.crates, kMaxScattered);
    ReadCount(reader, "spawnPoints", layout.spawnPoints, 100);
    // ReadCount accepts 0, so the lower limit is checked separately here, which also covers the
    // value used when the key is absent.
    if (layout.spawnPoints < 1) {
        reader.Fail("spawnPoints", "must be at least 1: a match needs a team-1 spawn point");
    }
    if (std::optional<sky::JsonReader> aircraft = reader.Object("aircraft")) {
        ReadVec2(*aircraft, "start", layout.aircraftStart);
        ReadVec2(*aircraft, "end", layout.aircraftEnd);
        ReadPositive(*aircraft, "height", layout.aircraftHeight);
        aircraft->RejectUnknownKeys("is not an aircraft key");
    }
    ReadVec3(reader, "spawn1", layout.spawn1);
    if (std::optional<sky::JsonReader> zone = reader.Object("zoneWall")) {
        ReadVec2(*zone, "center", layout.zoneCenter);
        ReadPositive(*zone, "height", layout.zoneWallHeight);
        zone->RejectUnknownKeys("is not a zone wall key");
    }
    // Read without a range check, so zero and negative heights are accepted.
    reader.Read("baseHeight", layout.baseHeight);
    // Has to follow the last read of the top-level object, or a key read later would be reported
    // as unknown.
    reader.RejectUnknownKeys("is not an island key");
    return layout;
}

IslandLayout IslandLayout::LoadDefault() {
    return Load(sky::App::Current().contentRoot() / "island" / "island.json");
}

// Searches in order, so the first of two places sharing a name wins, and returns null when none
// matches. The pointer refers into `places`: adding a place or destroying the layout can leave it
// dangling.
const IslandPlace* IslandLayout::FindPlace(const std::string& name) const {
    for (const IslandPlace& place : places) {
        if (place.name == name) {
            return &place;
        }
    }
    return nullptr;
}

}  // namespace content
