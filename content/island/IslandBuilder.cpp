/*
 * Turns an island layout into scene objects: terrain, sea, roads, settlements, loose houses,
 * trees, rocks, crates and the markers a match looks up by name. Build runs the steps in a fixed
 * order, since they share state: m_random feeds the placement, m_taken holds the circles already
 * occupied, and the loot, crate and landing lists fill up for BuildMarkers. Fixed geometry is
 * drawn into a grid of merged meshes through the current placement (m_placePosition, m_placeYaw,
 * m_placeMesh), and FlushStatics turns those into objects. Colliders are separate objects.
 * BuildIsland is the entry point and also sets the navigation settings.
 */
#include "content/island/IslandBuilder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/island/IslandDoor.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshLibrary.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {

// Chunks along each side, so the terrain is 8 x 8 = 64 meshes that can switch detail one by one.
constexpr int kTerrainChunks = 8;
constexpr float kPi = 3.14159265358979f;

// Distances past which small things are not drawn.
constexpr float kCrateCullDistance = 220.0f;
constexpr float kRockCullDistance = 520.0f;
constexpr float kDoorCullDistance = 260.0f;
// Distances past which the terrain and trees draw their coarser meshes.
constexpr float kTerrainLodDistance = 260.0f;
constexpr float kTreeLodDistance = 160.0f;

// Library names of the shared meshes.
constexpr const char* kTreeMeshes[] = {"Island/Pine", "Island/Oak", "Island/Birch"};
// Each variant needs its own entry here, its own mesh in RegisterSharedMeshes and a matching upper
// bound in the Range pick of BuildRocks. The tree and car names are tied to their picks in the
// same way.
constexpr const char* kRockMeshes[] = {"Island/Rock0", "Island/Rock1", "Island/Rock2"};
constexpr const char* kCrateMesh = "Island/Crate";
constexpr const char* kDoorMesh = "Island/Door";
constexpr const char* kCarMeshes[] = {"Island/Car0", "Island/Car1", "Island/Car2", "Island/Car3"};
constexpr float kCarCullDistance = 320.0f;
constexpr const char* kZoneWallMesh = "Island/ZoneWall";

// The sizes of walls and roofs are repeated as the Range bounds in BuildHouse, so a colour added
// here is not picked until the bound there grows too.
struct Palette {
    sky::Color walls[6] = {Hex(0xF2E6CF), Hex(0xE9C9A0), Hex(0xCFE0E8),
                           Hex(0xF0D27A), Hex(0xE6B8A8), Hex(0xD8E8C8)};
    sky::Color roofs[5] = {Hex(0xC0483A), Hex(0x3F6FA8), Hex(0x7A4A35), Hex(0x4F8A5A), Hex(0xD0703A)};
    sky::Color trim = Hex(0xF7F3EA);
    sky::Color floor = Hex(0xA87C55);
    sky::Color window = Hex(0x3A5A78);
    sky::Color concrete = Hex(0xA9A59C);
    sky::Color metal = Hex(0x7F8C8D);
    sky::Color wood = Hex(0x8B5A2B);
    sky::Color asphalt = Hex(0x4A4A4F);
    sky::Color line = Hex(0xE8D36A);
};

// Built on the first call and shared from then on; callers hold it by const reference.
const Palette& Colors() {
    static const Palette palette;
    return palette;
}

// Sets up a material with one plain colour. Loops that place many objects take one material before
// the loop and share it between their renderers.
std::shared_ptr<sky::Material> FlatMaterial(const char* name, const sky::Color& color) {
    auto material = sky::Material::Create(name);
    material->SetColor(color);
    return material;
}

// One material for everything coloured by its vertices.
std::shared_ptr<sky::Material> VertexColored() {
    // White, so the material adds no tint of its own to the vertex colours.
    return FlatMaterial("Island/VertexColor", sky::Color::White());
}

}  // namespace

// The seed is mixed with a constant so that the builder's draws differ from a generator started on
// the plain layout seed. Placement depends on the order of draws: one Random or Range call added
// early shifts whatever is placed after it.
IslandBuilder::IslandBuilder(const IslandLayout& layout)
    : m_layout(layout), m_terrain(layout), m_random(layout.seed ^ 0x5EEDu) {}

IslandBuilder::~IslandBuilder() = default;

// The order matters. Roads go into the static meshes before any building sets a placement on them.
// Places reserve their ground before cars, loose houses, trees, rocks and crates look for theirs.
// FlushStatics must follow the last step that draws into m_statics, and BuildMarkers needs the
// landing, loot and crate lists complete. The root stays at the origin until the end because the
// steps set positions in island coordinates, with heights straight from the terrain; moved
// earlier, those positions would miss baseHeight.
sky::GameObject& IslandBuilder::Build() {
    m_root = &sky::GameObject::Create(island_names::kRoot);
    RegisterSharedMeshes();
    BuildSky();
    BuildTerrain();
    BuildWater();
    BuildRoads();
    m_buildings = &Group("Buildings");
    m_props = &Group("Props");
    BuildPlaces();
    BuildCars();
    BuildScatteredHouses();
    BuildTrees();
    BuildRocks();
    BuildCrates();
    FlushStatics();
    BuildMarkers();
    // Built from sea level up; the whole island then moves to its place in the world.
    m_root->transform().SetPosition({0.0f, m_layout.baseHeight, 0.0f});
    return *m_root;
}

// Needs m_root, so Build creates the root before anything else. The group keeps an identity
// transform under it.
sky::GameObject& IslandBuilder::Group(const char* name) {
    sky::GameObject& group = sky::GameObject::Create(name);
    group.transform().SetParent(&m_root->transform(), false);
    return group;
}

// The position is in island coordinates, not relative to the parent, because it is set after
// parenting. BuildMarkers relies on this: the aircraft path stands at start and its start marker
// is given start as well, so the two coincide instead of the offset being added twice.
sky::GameObject& IslandBuilder::Marker(sky::Transform& parent, const std::string& name,
                                       const sky::Vector3& position, const float yaw) {
    sky::GameObject& marker = sky::GameObject::Create(name);
    marker.transform().SetParent(&parent, false);
    marker.transform().SetPosition(position);
    marker.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    return marker;
}

// Writes to the current RenderSettings, which are shared by the scene, not owned by the island.
// The fog has the same colour as the horizon, so distant ground fades into the sky without an
// edge.
void IslandBuilder::BuildSky() {
    sky::RenderSettings& settings = sky::RenderSettings::Current();
    settings.skyTop = Hex(0x3F7FD6);
    settings.skyHorizon = Hex(0xCFE4F2);
    settings.ambientLight = {0.42f, 0.45f, 0.52f, 1.0f};
    settings.fog = true;
    settings.fogColor = Hex(0xCFE4F2);
    settings.fogStart = 180.0f;
    settings.fogEnd = 1100.0f;
    settings.shadowDistance = 140.0f;
    settings.shadowStrength = 0.65f;
    settings.softwareRenderScale = 0.75f;
    // Matches the final move in Build: height 0 of the island coordinates ends up at baseHeight in
    // the world.
    settings.groundHeight = m_layout.baseHeight;
    sky::GameObject& sun = sky::GameObject::Create("Directional Light");
    sun.transform().SetParent(&m_root->transform(), false);
    // A pitch of 48 degrees tilts the light down from the horizontal; the yaw of -35 turns it off
    // the island's axes, so that walls square to them are lit unevenly.
    sun.transform().SetRotation(sky::Quat::Euler(48.0f, -35.0f, 0.0f));
    sky::Light& light = sun.AddComponent<sky::Light>();
    light.SetType(sky::LightType::Directional);
    light.SetColor({1.0f, 0.96f, 0.88f, 1.0f});
    light.SetIntensity(1.05f);
    light.SetShadows(sky::LightShadows::Soft);
}

// Each chunk gets three things from the same grid points: a faceted mesh for near views, a coarse
// one for far views, and an indexed collider at full detail. The collider does not change with
// distance, so what is walked on stays the same whichever mesh is drawn.
void IslandBuilder::BuildTerrain() {
    sky::GameObject& group = Group("Terrain");
    const std::shared_ptr<sky::Material> material = VertexColored();
    sky::MeshLibrary& library = sky::MeshLibrary::Current();
    // Integer division; the last chunk of each row and column takes the remainder. With 250 cells
    // the span is 31, the last chunk starts at 217 and covers 33. The grid needs at least 8 cells
    // a side for the span to be above 0.
    const int span = m_terrain.cells() / kTerrainChunks;
    for (int cz = 0; cz < kTerrainChunks; ++cz) {
        for (int cx = 0; cx < kTerrainChunks; ++cx) {
            LowPolyMesh mesh;
            std::vector<sky::Vector3> vertices;
            std::vector<int> indices;
            const int c0 = cx * span;
            const int r0 = cz * span;
            const int c1 = cx == kTerrainChunks - 1 ? m_terrain.cells() : c0 + span;
            const int r1 = cz == kTerrainChunks - 1 ? m_terrain.cells() : r0 + span;
            // Points in a row, one more than cells. Neighbouring chunks both hold the points of
            // their common border, which keeps the surface closed between them.
            const int width = c1 - c0 + 1;
            for (int row = r0; row <= r1; ++row) {
                for (int column = c0; column <= c1; ++column) {
                    vertices.push_back(m_terrain.GridPoint(column, row));
                }
            }
            // Index into the row-by-row vertex list. For a chunk starting at (0, 0) with 4 cells a
            // side, width is 5 and column 1 of row 2 is 2 * 5 + 1 = 11.
            const auto at = [&](const int column, const int row) {
                return (row - r0) * width + (column - c0);
            };
            for (int row = r0; row < r1; ++row) {
                for (int column = c0; column < c1; ++column) {
                    const sky::Vector3 p00 = m_terrain.GridPoint(column, row);
                    const sky::Vector3 p10 = m_terrain.GridPoint(column + 1, row);
                    const sky::Vector3 p01 = m_terrain.GridPoint(column, row + 1);
                    const sky::Vector3 p11 = m_terrain.GridPoint(column + 1, row + 1);
                    // The (0, 0)-(1, 1) diagonal, as HeightAt cuts a cell; clockwise from above.
                    const sky::Vector3 n0 = glm::normalize(glm::cross(p11 - p00, p10 - p00));
                    // On flat ground both cross products give (0, 1, 0). Swapping the operands
                    // would point the normal down and give FacetColor the wrong slope.
                    const sky::Vector3 n1 = glm::normalize(glm::cross(p01 - p00, p11 - p00));
                    // Each facet takes one colour, sampled at its centroid with its own normal,
                    // which gives the flat-shaded look.
                    mesh.Triangle(p00, p11, p10, m_terrain.FacetColor((p00 + p11 + p10) / 3.0f, n0));
                    mesh.Triangle(p00, p01, p11, m_terrain.FacetColor((p00 + p01 + p11) / 3.0f, n1));
                    // Same corners in the same order as the two drawn triangles, so the collision
                    // surface matches the picture exactly. Here the corners are shared through the
                    // index list.
                    indices.insert(indices.end(),
                                   {at(column, row), at(column + 1, row + 1), at(column + 1, row),
                                    at(column, row), at(column, row + 1), at(column + 1, row + 1)});
                }
            }
            // The LOD mesh must be registered under exactly the name that SetLod gets below, with
            // the same " LOD" suffix.
            const std::string name = fmt::format("Island/Terrain {} {}", cx, cz);
            library.Register(mesh.Finish(name));
            library.Register(CoarseTerrain(c0, r0, c1, r1).Finish(name + " LOD"));
            // Name and tag are both kGround, like the other walkable pieces built here, such as
            // ramps, floors and roof slabs.
            sky::GameObject& chunk = sky::GameObject::Create(island_names::kGround);
            chunk.SetTag(island_names::kGround);
            chunk.transform().SetParent(&group.transform(), false);
            sky::MeshRenderer& renderer = chunk.AddComponent<sky::MeshRenderer>();
            renderer.SetMesh(name);
            renderer.SetLod(name + " LOD", kTerrainLodDistance);
            renderer.SetSharedMaterial(material);
            chunk.AddComponent<sky::MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
            // Read after Finish, so Finish has to leave the triangle count intact; FlushStatics
            // relies on this too. The count covers the fine mesh and leaves out the coarse one.
            m_stats.triangles += static_cast<int>(mesh.triangleCount());
            ++m_stats.terrainChunks;
            ++m_stats.colliders;
        }
    }
}

// Covers the cells from (c0, r0) to (c1, r1) with quads two cells wide, coloured by the same rule
// as the fine mesh. The mesh comes back unfinished, and the caller gives it its name.
LowPolyMesh IslandBuilder::CoarseTerrain(const int c0, const int r0, const int c1, const int r1) const {
    // Every other grid point, with a skirt hanging from the edges that hides the seams where a
    // coarse chunk meets a fine one.
    LowPolyMesh mesh;
    // Steps by two but stops on the last point, so a chunk with an odd number of cells still
    // reaches its border: 0 to 31 gives 0, 2, ... 30, 31, with a final strip one cell wide.
    const auto next = [](const int i, const int last) { return std::min(i + 2, last); };
    for (int row = r0; row < r1; row = next(row, r1)) {
        for (int column = c0; column < c1; column = next(column, c1)) {
            const sky::Vector3 p00 = m_terrain.GridPoint(column, row);
            const sky::Vector3 p10 = m_terrain.GridPoint(next(column, c1), row);
            const sky::Vector3 p01 = m_terrain.GridPoint(column, next(row, r1));
            const sky::Vector3 p11 = m_terrain.GridPoint(next(column, c1), next(row, r1));
            const sky::Vector3 n0 = glm::normalize(glm::cross(p11 - p00, p10 - p00));
            const sky::Vector3 n1 = glm::normalize(glm::cross(p01 - p00, p11 - p00));
            mesh.Triangle(p00, p11, p10, m_terrain.FacetColor((p00 + p11 + p10) / 3.0f, n0));
            mesh.Triangle(p00, p01, p11, m_terrain.FacetColor((p00 + p01 + p11) / 3.0f, n1));
        }
    }
    // How far the skirt hangs down. It has to exceed the height gap between a coarse edge and the
    // fine edge beside it, or the seam shows.
    const sky::Vector3 drop{0.0f, 4.0f, 0.0f};
    const sky::Color skirt = Hex(0x6E6A50);
    // The quad faces away from the chunk when the edge is walked in the right direction. That is
    // why the loops below pass the r1 and c0 edges with their ends swapped.
    const auto edge = [&](const int ca, const int ra, const int cb, const int rb) {
        const sky::Vector3 a = m_terrain.GridPoint(ca, ra);
        const sky::Vector3 b = m_terrain.GridPoint(cb, rb);
        mesh.Quad(a, b, b - drop, a - drop, skirt);
    };
    for (int column = c0; column < c1; column = next(column, c1)) {
        edge(column, r0, next(column, c1), r0);
        edge(next(column, c1), r1, column, r1);
    }
    for (int row = r0; row < r1; row = next(row, r1)) {
        edge(c1, row, c1, next(row, r1));
        edge(c0, next(row, r1), c0, row);
    }
    return mesh;
}

// Covers the island's square with 10 m cells and the sea around it with four large quads. The
// layout size should be a multiple of the cell: 1000 gives 100 cells a side, which end exactly
// where the outer quads begin.
void IslandBuilder::BuildWater() {
    sky::GameObject& group = Group(island_names::kWater);
    // One opaque surface at sea level over the sea, the lake and the river, its facets coloured by the
    // depth below them: turquoise over the shallows, deep blue offshore. Cells wholly above the
    // ground's water line are left out.
    constexpr float kCell = 10.0f;
    constexpr float kReach = 4000.0f;
    const float y = IslandTerrain::kWaterLevel;
    const float half = 0.5f * m_layout.size;
    const sky::Color shallow = Hex(0x58C4C8);
    const sky::Color deep = Hex(0x1E5E96);
    // Colour by depth: at 0 or less it is the shallow colour, at 4.5 halfway, from 9 on the deep
    // one. The salt is different for the two triangles of a cell, so they get separate brightness
    // and the surface looks faceted.
    const auto colorAt = [&](const float x, const float z, const int salt) {
        const float depth = y - m_terrain.HeightAt(x, z);
        const float sparkle = 0.96f + 0.06f * m_terrain.noise().Hash(static_cast<std::int32_t>(x) * 3 + salt,
                                                                     static_cast<std::int32_t>(z));
        return Shade(MixColor(shallow, deep, SmoothStep(0.0f, 9.0f, depth)), sparkle);
    };
    LowPolyMesh water;
    const int cells = static_cast<int>(m_layout.size / kCell);
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const float x0 = -half + static_cast<float>(column) * kCell;
            const float z0 = -half + static_cast<float>(row) * kCell;
            const float x1 = x0 + kCell;
            const float z1 = z0 + kCell;
            // The middle is sampled as well as the corners, so that a narrow channel crossing the
            // cell between dry corners still gets its water.
            const float lowest = std::min({m_terrain.HeightAt(x0, z0), m_terrain.HeightAt(x1, z0),
                                           m_terrain.HeightAt(x0, z1), m_terrain.HeightAt(x1, z1),
                                           m_terrain.HeightAt(x0 + kCell * 0.5f, z0 + kCell * 0.5f)});
            // The margin of 0.2 keeps cells that lie just above the water line, so the sheet runs
            // on under the shore and leaves no gap there.
            if (lowest > y + 0.2f) {
                continue;
            }
            // The sample points (6, 3) and (3, 6) lie close to the centroids of the two triangles,
            // so each one shows the depth under itself.
            water.Triangle({x0, y, z0}, {x1, y, z1}, {x1, y, z0}, colorAt(x0 + 6.0f, z0 + 3.0f, 0));
            water.Triangle({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, colorAt(x0 + 3.0f, z0 + 6.0f, 1));
        }
    }
    // The open sea round the island's square.
    water.Quad({-kReach, y, -kReach}, {-kReach, y, -half}, {kReach, y, -half}, {kReach, y, -kReach}, deep);
    // These first two strips span the full width of the sea, and the next two fill the sides
    // between -half and half. No area is covered twice, which would make surfaces of equal height
    // flicker.
    water.Quad({-kReach, y, half}, {-kReach, y, kReach}, {kReach, y, kReach}, {kReach, y, half}, deep);
    water.Quad({-kReach, y, -half}, {-kReach, y, half}, {-half, y, half}, {-half, y, -half}, deep);
    water.Quad({half, y, -half}, {half, y, half}, {kReach, y, half}, {kReach, y, -half}, deep);
    sky::MeshLibrary::Current().Register(water.Finish("Island/Sea"));
    sky::GameObject& sea = sky::GameObject::Create("Sea");
    sea.SetTag("Water");
    sea.transform().SetParent(&group.transform(), false);
    sky::MeshRenderer& renderer = sea.AddComponent<sky::MeshRenderer>();
    renderer.SetMesh("Island/Sea");
    // Sorted after ordinary geometry, so that the ground is already drawn where it hides the
    // water.
    renderer.SetRenderQueue(sky::MeshRenderer::kGeometryQueue + 100);
    renderer.SetSharedMaterial(VertexColored());
    renderer.SetCastShadows(false);
}

// Draws each road segment as one flat quad in the static mesh under its middle. The points are
// island coordinates, which works because no building placement has been set on these meshes at
// this stage of Build. Roads get no collider here; the terrain below carries whoever walks on
// them.
void IslandBuilder::BuildRoads() {
    const Palette& colors = Colors();
    for (const IslandRoad& road : m_terrain.roads()) {
        // Written as i + 1 < size so that a road with no points or a single one draws nothing,
        // without the unsigned size wrapping round.
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            // Raised by 0.12 so that the asphalt does not flicker against the terrain at the same
            // height.
            const sky::Vector3 a = road.points[i] + sky::Vector3{0.0f, 0.12f, 0.0f};
            const sky::Vector3 b = road.points[i + 1] + sky::Vector3{0.0f, 0.12f, 0.0f};
            sky::Vector3 along = b - a;
            along.y = 0.0f;
            // Two points above each other have no direction, and normalising a zero vector would
            // give NaN corners.
            if (glm::length(along) < 1e-3f) {
                continue;
            }
            along = glm::normalize(along);
            // A quarter turn to the right of the direction of travel: along +z gives side +x. So a
            // - side is the left edge.
            const sky::Vector3 side = sky::Vector3{along.z, 0.0f, -along.x} * IslandTerrain::kRoadHalfWidth;
            LowPolyMesh& mesh = StaticAt((a + b) * 0.5f);
            // Clockwise from above: left edge forward, then back along the right edge.
            mesh.Quad(a - side, b - side, b + side, a + side, colors.asphalt);
            if (i % 2 == 0) {
                const sky::Vector3 lift{0.0f, 0.03f, 0.0f};
                const sky::Vector3 mark = side * (0.12f / IslandTerrain::kRoadHalfWidth);
                const sky::Vector3 mid = a + (b - a) * 0.6f;
                mesh.Quad(a - mark + lift, mid - mark + lift, mid + mark + lift, a + mark + lift,
                          colors.line);
            }
        }
    }
}

// Picks the merged mesh for a point by its cell in a square grid, stored row by row along z. With
// a size of 1000 and, say, 8 chunks a side, x = 130 gives 630 / 1000 * 8 = 5.04, so column 5.
// Points outside the square are clamped to the border chunks. m_placeMesh keeps a pointer to the
// result, so m_statics must not be resized while building.
LowPolyMesh& IslandBuilder::StaticAt(const sky::Vector3& point) {
    const float half = 0.5f * m_layout.size;
    const auto index = [&](const float v) {
        return std::clamp(static_cast<int>((v + half) / m_layout.size * kStaticChunks), 0, kStaticChunks - 1);
    };
    return m_statics[static_cast<std::size_t>(index(point.z) * kStaticChunks + index(point.x))];
}

// Makes one object for each static mesh that received geometry. Anything drawn into m_statics
// after this step has no object of its own to show it. Physics is not involved: the colliders were
// created as the pieces were drawn.
void IslandBuilder::FlushStatics() {
    sky::GameObject& group = Group("Static");
    const std::shared_ptr<sky::Material> material = VertexColored();
    sky::MeshLibrary& library = sky::MeshLibrary::Current();
    for (std::size_t i = 0; i < m_statics.size(); ++i) {
        if (m_statics[i].empty()) {
            continue;
        }
        const std::string name = fmt::format("Island/Static {}", i);
        library.Register(m_statics[i].Finish(name));
        sky::GameObject& chunk = sky::GameObject::Create(fmt::format("Static {}", i));
        chunk.transform().SetParent(&group.transform(), false);
        sky::MeshRenderer& renderer = chunk.AddComponent<sky::MeshRenderer>();
        renderer.SetMesh(name);
        renderer.SetSharedMaterial(material);
        m_stats.triangles += static_cast<int>(m_statics[i].triangleCount());
        ++m_stats.staticChunks;
    }
}

// Makes an object of its own for the box, placed at the building's position and yaw, with center
// as the offset in the building's frame. The rotation is set directly, so it holds even when the
// parent is not turned, as with the watchtower. The ground flag decides the name and tag.
void IslandBuilder::Collider(sky::Transform& parent, const sky::Vector3& position, const float yaw,
                             const sky::Vector3& center, const sky::Vector3& size, const bool ground) {
    sky::GameObject& box = sky::GameObject::Create(ground ? island_names::kGround : "Wall");
    if (ground) {
        box.SetTag(island_names::kGround);
    }
    box.transform().SetParent(&parent, false);
    box.transform().SetPosition(position);
    box.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    sky::BoxCollider& collider = box.AddComponent<sky::BoxCollider>();
    collider.SetCenter(center);
    collider.SetSize(size);
    ++m_stats.colliders;
}

// Draws random points until one passes all tests or the tries run out. out is written on success
// and left alone on failure, so callers must check the result. The spot is not reserved: a caller
// that wants to keep others away adds it to m_taken.
bool IslandBuilder::FindOpenSpot(const float radius, const float maxSlope, sky::Vector3& out,
                                 const int tries) {
    for (int i = 0; i < tries; ++i) {
        // Keeps 20 m from the border of the island's square.
        const float half = 0.5f * m_layout.size - 20.0f;
        const float x = Random(-half, half);
        const float z = Random(-half, half);
        const float h = m_terrain.HeightAt(x, z);
        // Low ground near the water is refused. The slope is measured as 1 minus the normal's y: a
        // limit of 0.12 allows a normal down to 0.88, about 28 degrees, while 0.8 lets through
        // nearly anything, about 78 degrees.
        if (h < 1.8f || 1.0f - m_terrain.NormalAt(x, z).y > maxSlope) {
            continue;
        }
        if (m_terrain.RoadDistance(x, z) < IslandTerrain::kRoadHalfWidth + radius + 1.0f ||
            m_terrain.RiverDistance(x, z) < 10.0f + radius) {
            continue;
        }
        const sky::Vector2 p{x, z};
        // Circles may touch but not overlap: a radius of 8 beside a taken circle of 7.5 needs 15.5
        // between the centres.
        const bool free = std::none_of(m_taken.begin(), m_taken.end(), [&](const auto& taken) {
            return glm::length(p - taken.first) < taken.second + radius;
        });
        if (!free) {
            continue;
        }
        out = {x, h, z};
        return true;
    }
    return false;
}

// Creates the named, mostly empty objects that mark places for the match. It reads the lists that
// the earlier steps filled and has to run before the root moves, since its positions are island
// coordinates too.
void IslandBuilder::BuildMarkers() {
    sky::Transform& root = m_root->transform();
    Marker(root, island_names::kSpawn1, m_layout.spawn1);

    // The aircraft crosses the island at its height, from start to end.
    const sky::Vector3 start{m_layout.aircraftStart.x, m_layout.aircraftHeight, m_layout.aircraftStart.y};
    // The layout's flight points are 2D: their y is the world's z.
    const sky::Vector3 end{m_layout.aircraftEnd.x, m_layout.aircraftHeight, m_layout.aircraftEnd.y};
    const sky::Vector3 heading = end - start;
    // Yaw 0 looks along +z and grows towards +x, hence atan2(x, z): a flight along +x gives 90
    // degrees.
    const float flightYaw = std::atan2(heading.x, heading.z) * 180.0f / kPi;
    sky::GameObject& path = Marker(root, island_names::kAircraftPath, start, flightYaw);
    Marker(path.transform(), island_names::kAircraftStart, start, flightYaw);
    Marker(path.transform(), island_names::kAircraftEnd, end, flightYaw);

    // Landing areas: every settlement's middle. Spawn points face along the flight.
    sky::GameObject& spawns = Group(island_names::kSpawnPoints);
    sky::GameObject& drops = Group(island_names::kBotDropAreas);
    // m_landingAreas and m_landingNames are filled side by side in BuildPlaces, so one index
    // serves both.
    for (std::size_t i = 0; i < m_landingAreas.size(); ++i) {
        Marker(drops.transform(), fmt::format("{} {}", island_names::kBotDropArea, m_landingNames[i]),
               m_landingAreas[i] + sky::Vector3{0.0f, 0.5f, 0.0f});
    }
    // Spawn points are dealt out to the landing areas in turn, on a ring of radius 6. With 20
    // points and 4 areas, the first area gets i = 0, 4, 8, 12 and 16, at 0, 72, 144, 216 and 288
    // degrees. Without any place they circle the island's middle. The height is sampled again at
    // each point, because the ground may slope within the ring.
    for (int i = 0; i < m_layout.spawnPoints; ++i) {
        const sky::Vector3 area = m_landingAreas.empty()
                                      ? sky::Vector3{0.0f, 10.0f, 0.0f}
                                      : m_landingAreas[static_cast<std::size_t>(i) % m_landingAreas.size()];
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(m_layout.spawnPoints);
        const float x = area.x + 6.0f * IslandCos(angle);
        const float z = area.z + 6.0f * IslandSin(angle);
        Marker(spawns.transform(), fmt::format("{} {}", island_names::kSpawnPoint, i + 1),
               {x, m_terrain.HeightAt(x, z) + 1.0f, z}, flightYaw);
    }

    sky::GameObject& loot = Group(island_names::kLootSpawners);
    for (std::size_t i = 0; i < m_loot0.size(); ++i) {
        Marker(loot.transform(), fmt::format("{} {}", island_names::kLootSpawnTier0, i + 1), m_loot0[i]);
    }
    for (std::size_t i = 0; i < m_loot1.size(); ++i) {
        Marker(loot.transform(), fmt::format("{} {}", island_names::kLootSpawnTier1, i + 1), m_loot1[i]);
    }
    sky::GameObject& crates = Group(island_names::kCrateDroppers);
    for (std::size_t i = 0; i < m_crateDrops.size(); ++i) {
        Marker(crates.transform(), fmt::format("{} {}", island_names::kCrateDrop, i + 1), m_crateDrops[i]);
    }

    // The safe zone's wall: a ring of radius 100 at scale 1, which the zone scales to its radius.
    sky::GameObject& wall =
        Marker(root, island_names::kZoneWall, {m_layout.zoneCenter.x, -20.0f, m_layout.zoneCenter.y});
    wall.SetTag(island_names::kZoneWall);
    // Scale 4.6 on the ring of radius 100 gives a starting radius of 460. The y scale stays 1, so
    // the wall keeps the height built into its mesh.
    wall.transform().SetLocalScale({4.6f, 1.0f, 4.6f});
    sky::MeshRenderer& wallRenderer = wall.AddComponent<sky::MeshRenderer>();
    wallRenderer.SetMesh(kZoneWallMesh);
    wallRenderer.SetSharedMaterial(FlatMaterial("Island/ZoneWall", {0.35f, 0.6f, 1.0f, 0.14f}));
    wallRenderer.SetCastShadows(false);

    // The air-drop station the kits fly from: a networked scene object, off the coast.
    sky::GameObject& station =
        Marker(root, island_names::kAirDropStation, {start.x * 0.8f, 300.0f, start.z * 0.8f});
    station.AddComponent<sky::RelayView>();
}

// Selects the frame in which the following boxes, parts, walls and Placed calls are expressed, and
// the static mesh they go to. The mesh is chosen by the building's origin, so a whole building
// lands in one chunk even if it reaches over the border. Helpers that set another placement, such
// as BuildLadder, leave it changed, so callers set their own again afterwards.
void IslandBuilder::SetBuildingPlacement(const sky::Vector3& position, const float yaw) {
    m_placePosition = position;
    m_placeYaw = yaw;
    m_placeMesh = &StaticAt(position);
    m_placeMesh->SetPlacement(position, yaw);
}

// Converts a point of the current building's frame to island coordinates. With the building at
// (10, 0, 0) and yaw 90, local (0, 0, 2) becomes (12, 0, 0).
sky::Vector3 IslandBuilder::Placed(const sky::Vector3& local) const {
    return m_placePosition + sky::Quat::Euler(0.0f, m_placeYaw, 0.0f) * local;
}

// Tests and records in one step, unlike FindOpenSpot. Call it after the other checks on a site, or
// a site refused later would still block its ground.
bool IslandBuilder::Reserve(const sky::Vector2& center, const float radius) {
    const bool free = std::none_of(m_taken.begin(), m_taken.end(), [&](const auto& taken) {
        return glm::length(center - taken.first) < taken.second + radius;
    });
    if (free) {
        m_taken.emplace_back(center, radius);
    }
    return free;
}

// Draws a box in the current placement and, if solid, adds a collider with the same centre and
// size, so the two cannot drift apart.
void IslandBuilder::Part(sky::Transform& parent, const sky::Vector3& center, const sky::Vector3& size,
                         const sky::Color& color, const bool solid, const bool ground) {
    m_placeMesh->Box(center, size, color);
    if (solid) {
        Collider(parent, m_placePosition, m_placeYaw, center, size, ground);
    }
}

// Openings must be sorted by from, must not overlap and must lie within x0 to x1, as the loop
// walks the wall once from left to right. x marks how far the wall is drawn and solidFrom how far
// it is collided. A 8.5 wide front with windows at -3.25 to -2.05 and 2.05 to 3.25 and a door at
// -0.8 to 0.8 gets three colliders: -4.25 to -0.8, the piece over the door, and 0.8 to 4.25.
// Windows stay solid.
void IslandBuilder::WallAlongX(sky::Transform& parent, const float z, const float x0, const float x1,
                               const float y0, const float y1, const std::vector<Opening>& openings,
                               const sky::Color& color) {
    constexpr float kThickness = 0.25f;
    const Palette& colors = Colors();
    // Drawn in pieces round every opening; collided as whole spans round the door only.
    float x = x0;
    float solidFrom = x0;
    for (const Opening& o : openings) {
        if (o.from > x) {
            m_placeMesh->Box({(x + o.from) * 0.5f, (y0 + y1) * 0.5f, z}, {o.from - x, y1 - y0, kThickness},
                             color);
        }
        // The wall below a window. A door starts at y0 and so gets no piece here.
        if (o.bottom > y0) {
            m_placeMesh->Box({(o.from + o.to) * 0.5f, (y0 + o.bottom) * 0.5f, z},
                             {o.to - o.from, o.bottom - y0, kThickness}, color);
        }
        m_placeMesh->Box({(o.from + o.to) * 0.5f, (o.top + y1) * 0.5f, z},
                         {o.to - o.from, y1 - o.top, kThickness}, color);
        if (o.door) {
            // Skipped when the door begins where the last solid span ended, which would give a
            // collider of zero width.
            if (o.from > solidFrom) {
                Collider(parent, m_placePosition, m_placeYaw,
                         {(solidFrom + o.from) * 0.5f, (y0 + y1) * 0.5f, z},
                         {o.from - solidFrom, y1 - y0, kThickness}, false);
            }
            Collider(parent, m_placePosition, m_placeYaw, {(o.from + o.to) * 0.5f, (o.top + y1) * 0.5f, z},
                     {o.to - o.from, y1 - o.top, kThickness}, false);
            solidFrom = o.to;
        } else {
            // Glass and a white frame.
            m_placeMesh->Box({(o.from + o.to) * 0.5f, (o.bottom + o.top) * 0.5f, z},
                             {o.to - o.from, o.top - o.bottom, 0.06f}, colors.window);
            // The sill is 0.1 longer than the window at each end and stands out 0.06 from both
            // faces of the wall.
            m_placeMesh->Box({(o.from + o.to) * 0.5f, o.bottom - 0.05f, z},
                             {o.to - o.from + 0.2f, 0.1f, kThickness + 0.12f}, colors.trim);
        }
        x = o.to;
    }
    if (x1 > x) {
        m_placeMesh->Box({(x + x1) * 0.5f, (y0 + y1) * 0.5f, z}, {x1 - x, y1 - y0, kThickness}, color);
    }
    // The span after the last door, or the entire wall when it has no door.
    if (x1 > solidFrom) {
        Collider(parent, m_placePosition, m_placeYaw, {(solidFrom + x1) * 0.5f, (y0 + y1) * 0.5f, z},
                 {x1 - solidFrom, y1 - y0, kThickness}, false);
    }
}

// Here from and to of the openings run along z.
void IslandBuilder::WallAlongZ(sky::Transform& parent, const float x, const float z0, const float z1,
                               const float y0, const float y1, const std::vector<Opening>& openings,
                               const sky::Color& color) {
    // The same wall turned a quarter: build it along x in a placement turned by 90 degrees.
    const sky::Vector3 position = m_placePosition;
    const float yaw = m_placeYaw;
    // Local (x, z) of the turned placement maps to (z', -x') of this one... keep it simple: a turn of
    // -90 degrees takes local +x to this placement's +z.
    SetBuildingPlacement(position, yaw - 90.0f);
    // The turned placement's +z is this one's -x, so the wall's place has to be negated: x = 4.1
    // is passed as z = -4.1.
    WallAlongX(parent, -x, z0, z1, y0, y1, openings, color);
    // Put back, because the caller goes on drawing in its own frame.
    SetBuildingPlacement(position, yaw);
}

// The frame has the door side at local -z and the ground at y = 0. A house of one floor measures
// 8.5 x 7 under a gable roof; a taller one 10 x 8 with stairs, a flat roof and a ladder. Each
// floor adds one loot point, to the tier 1 or tier 0 list. The stairs and the roof height are laid
// out for two floors, so floors should be 1 or 2.
void IslandBuilder::BuildHouse(const sky::Vector3& position, const float yaw, const int floors,
                               const bool tier1Loot) {
    const Palette& colors = Colors();
    const float width = floors > 1 ? 10.0f : 8.5f;
    const float depth = floors > 1 ? 8.0f : 7.0f;
    const float storey = 3.2f;
    const float hw = width * 0.5f;
    const float hd = depth * 0.5f;
    const sky::Color wall = colors.walls[m_random.Range(0, 6)];
    const sky::Color roof = colors.roofs[m_random.Range(0, 5)];
    sky::GameObject& house = sky::GameObject::Create(fmt::format("House {}", m_stats.buildings + 1));
    house.transform().SetParent(&m_buildings->transform(), false);
    house.transform().SetPosition(position);
    house.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    sky::Transform& parent = house.transform();
    SetBuildingPlacement(position, yaw);

    // A plinth deep enough for the slope it stands on; its top is the ground floor.
    Part(parent, {0.0f, -1.0f, 0.0f}, {width + 0.4f, 2.6f, depth + 0.4f}, colors.concrete, true, true);
    // The plinth is centred at -1 and 2.6 high, so it reaches from -2.3 to 0.3. This thin sheet
    // lies just on top, from 0.30 to 0.32.
    m_placeMesh->Box({0.0f, 0.31f, 0.0f}, {width - 0.5f, 0.02f, depth - 0.5f}, colors.floor);
    const float base = 0.3f;
    const float doorHalf = 0.8f;
    for (int f = 0; f < floors; ++f) {
        // The ground floor spans 0.3 to 3.5, the next one 3.5 to 6.7.
        const float y0 = base + static_cast<float>(f) * storey;
        const float y1 = y0 + storey;
        std::vector<Opening> front;
        if (f == 0) {
            front = {{-hw + 1.0f, -hw + 2.2f, y0 + 1.0f, y0 + 2.1f, false},
                     {-doorHalf, doorHalf, y0, y0 + 2.3f, true},
                     {hw - 2.2f, hw - 1.0f, y0 + 1.0f, y0 + 2.1f, false}};
        } else {
            // Same front as below, but with a window in the middle where the ground floor has its
            // door.
            front = {{-hw + 1.0f, -hw + 2.2f, y0 + 1.0f, y0 + 2.1f, false},
                     {-0.6f, 0.6f, y0 + 1.0f, y0 + 2.1f, false},
                     {hw - 2.2f, hw - 1.0f, y0 + 1.0f, y0 + 2.1f, false}};
        }
        const std::vector<Opening> back = {{-hw + 1.4f, -hw + 2.6f, y0 + 1.0f, y0 + 2.1f, false},
                                           {hw - 2.6f, hw - 1.4f, y0 + 1.0f, y0 + 2.1f, false}};
        const std::vector<Opening> side = {{-0.6f, 0.6f, y0 + 1.0f, y0 + 2.1f, false}};
        // Walls are set in by half their thickness of 0.25, so their outer faces lie on the
        // footprint. The side walls are shortened by a full thickness at both ends and meet the
        // front and back without overlapping.
        WallAlongX(parent, -hd + 0.125f, -hw, hw, y0, y1, front, wall);
        WallAlongX(parent, hd - 0.125f, -hw, hw, y0, y1, back, wall);
        WallAlongZ(parent, -hw + 0.125f, -hd + 0.25f, hd - 0.25f, y0, y1, side, wall);
        WallAlongZ(parent, hw - 0.125f, -hd + 0.25f, hd - 0.25f, y0, y1, side, wall);
        // A trim band between storeys.
        m_placeMesh->Box({0.0f, y1 - 0.05f, 0.0f}, {width + 0.12f, 0.14f, depth + 0.12f}, colors.trim);
        (tier1Loot ? m_loot1 : m_loot0).push_back(Placed({-hw * 0.4f, y0 + 0.2f, hd * 0.3f}));
    }
    if (floors > 1) {
        // Stairs along the right wall from the door side up to the upper floor, through a hole in it.
        const float stairX = hw - 0.25f - 0.6f;
        const float z0 = -hd + 1.4f;
        const float run = 4.6f;
        const int steps = 14;
        // The steps are only drawn, each as a block from the floor up to its own height: the first
        // is 3.2 / 14 = 0.23 high, the last the full 3.2. The ramp below is what carries a walker.
        for (int i = 0; i < steps; ++i) {
            const float h = storey * static_cast<float>(i + 1) / static_cast<float>(steps);
            const float z = z0 + run * (static_cast<float>(i) + 0.5f) / static_cast<float>(steps);
            m_placeMesh->Box({stairX, base + h * 0.5f, z}, {1.1f, h, run / static_cast<float>(steps)},
                             colors.wood);
        }
        // Length of the incline: the root of 4.6 squared plus 3.2 squared, about 5.6. The negative
        // pitch, about -35 degrees, lifts the +z end, and it stays under the 45 degrees that the
        // navigation settings allow.
        const float slope = std::sqrt(run * run + storey * storey);
        const float pitch = -std::atan2(storey, run) * 180.0f / kPi;
        sky::GameObject& ramp = sky::GameObject::Create(island_names::kGround);
        ramp.SetTag(island_names::kGround);
        ramp.transform().SetParent(&parent, false);
        // Lowered by 0.1, half the slab's thickness, so that its upper face rather than its middle
        // follows the stairs.
        ramp.transform().SetPosition(Placed({stairX, base + storey * 0.5f - 0.1f, z0 + run * 0.5f}));
        ramp.transform().SetRotation(sky::Quat::Euler(pitch, yaw, 0.0f));
        ramp.AddComponent<sky::BoxCollider>().SetSize({1.1f, 0.2f, slope});
        ++m_stats.colliders;
        const float floorY = base + storey + 0.1f;
        // Left edge of the stairwell. The upper floor is made of three slabs round it. With a
        // width of 10 and a depth of 8, the first covers x from -5 to 3.55; the other two fill the
        // strip to the wall behind z = 2 and before z = -2.6. The hole between them is where the
        // stairs come up.
        const float holeX0 = stairX - 0.6f;
        Part(parent, {(-hw + holeX0) * 0.5f, floorY, 0.0f}, {holeX0 + hw, 0.2f, depth - 0.2f}, colors.floor,
             true, true);
        Part(parent, {(holeX0 + hw) * 0.5f, floorY, (z0 + run + hd) * 0.5f},
             {hw - holeX0, 0.2f, hd - z0 - run}, colors.floor, true, true);
        Part(parent, {(holeX0 + hw) * 0.5f, floorY, (-hd + z0) * 0.5f}, {hw - holeX0, 0.2f, z0 + hd},
             colors.floor, true, true);
        // A flat roof with a parapet, reached by a ladder at the back.
        const float top = base + storey * 2.0f;
        Part(parent, {0.0f, top + 0.1f, 0.0f}, {width + 0.3f, 0.2f, depth + 0.3f}, Shade(roof, 0.8f), true,
             true);
        // The parapet is drawn without colliders, so it does not stop anyone stepping off the roof
        // or climbing over it from the ladder.
        m_placeMesh->Box({0.0f, top + 0.45f, -hd - 0.05f}, {width + 0.3f, 0.7f, 0.2f}, roof);
        m_placeMesh->Box({0.0f, top + 0.45f, hd + 0.05f}, {width + 0.3f, 0.7f, 0.2f}, roof);
        m_placeMesh->Box({-hw - 0.05f, top + 0.45f, 0.0f}, {0.2f, 0.7f, depth + 0.3f}, roof);
        m_placeMesh->Box({hw + 0.05f, top + 0.45f, 0.0f}, {0.2f, 0.7f, depth + 0.3f}, roof);
        // Turned by 180 degrees so that the ladder's local +z, the side it leans on, faces the
        // back wall. Its height of top + 0.2 is the upper face of the roof slab.
        BuildLadder(Placed({-hw * 0.5f, 0.0f, hd + 0.6f}), yaw + 180.0f, top + 0.2f);
        // BuildLadder moved the placement to the ladder's foot; without this the front steps and
        // the door below would be placed from there.
        SetBuildingPlacement(position, yaw);
    } else {
        const float top = base + storey;
        // The ceiling is solid but not tagged as ground, unlike the roof slabs above it.
        Part(parent, {0.0f, top + 0.1f, 0.0f}, {width, 0.2f, depth}, colors.trim, true, false);
        m_placeMesh->GableRoof({0.0f, top + 0.2f + 1.3f, 0.0f}, {width, 2.6f, depth}, 0.45f, roof, wall);
        // The roof's slopes as two tilted slabs a parachutist lands on.
        const float slope = std::sqrt(hd * hd + 2.6f * 2.6f) + 0.5f;
        // Angle of the slope from the eaves to the ridge: 2.6 over 3.5 is about 36.6 degrees.
        const float pitch = std::atan2(2.6f, hd) * 180.0f / kPi;
        for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
            const float sign = sideIndex == 0 ? -1.0f : 1.0f;
            sky::GameObject& slab = sky::GameObject::Create(island_names::kGround);
            slab.SetTag(island_names::kGround);
            slab.transform().SetParent(&parent, false);
            // The middle of each slope: halfway up the roof and halfway out from the ridge. The
            // sign also turns the pitch, so that both slabs fall outwards.
            slab.transform().SetPosition(Placed({0.0f, top + 0.2f + 1.3f, sign * hd * 0.5f}));
            slab.transform().SetRotation(sky::Quat::Euler(sign * pitch, yaw, 0.0f));
            slab.AddComponent<sky::BoxCollider>().SetSize({width + 0.9f, 0.2f, slope});
            ++m_stats.colliders;
        }
    }
    // Steps up to the door and the door itself, standing open.
    m_placeMesh->Box({0.0f, 0.05f, -hd - 0.6f}, {2.0f, 0.5f, 1.2f}, colors.concrete);
    // The hinge sits at the left edge of the doorway, in the middle of the wall's thickness, and
    // the leaf's width of 1.6 equals the opening in the front wall.
    BuildDoor(Placed({-doorHalf, base, -hd + 0.125f}), yaw, doorHalf * 2.0f);
    SetBuildingPlacement(position, yaw);
    // Counted at the end, because the name above uses buildings + 1. Houses, warehouses and
    // watchtowers share this one count, so their numbers run on across the kinds.
    ++m_stats.buildings;
}

// Two objects: the outer one stands at the hinge and holds the network view and the logic, the
// inner leaf holds the mesh and collider. Turning happens about the hinge because the leaf's mesh
// starts there. hinge is in island coordinates, as the door hangs under Buildings and not under
// its house.
void IslandBuilder::BuildDoor(const sky::Vector3& hinge, const float yaw, const float width) {
    sky::GameObject& door = sky::GameObject::Create(fmt::format("Door {}", m_stats.doors + 1));
    door.transform().SetParent(&m_buildings->transform(), false);
    door.transform().SetPosition(hinge);
    door.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    door.AddComponent<sky::RelayView>();
    IslandDoor& logic = door.AddComponent<IslandDoor>();
    sky::GameObject& leaf = sky::GameObject::Create("Leaf");
    leaf.transform().SetParent(&door.transform(), false);
    leaf.transform().SetLocalScale({width, 1.0f, 1.0f});
    sky::MeshRenderer& renderer = leaf.AddComponent<sky::MeshRenderer>();
    renderer.SetMesh(kDoorMesh);
    renderer.SetSharedMaterial(VertexColored());
    renderer.SetCullDistance(kDoorCullDistance);
    sky::BoxCollider& collider = leaf.AddComponent<sky::BoxCollider>();
    // In the leaf's own units, one wide: the scale above stretches collider and mesh together, so
    // a width of 1.6 is covered from 0 to 1.6.
    collider.SetCenter({0.5f, 1.1f, 0.0f});
    collider.SetSize({1.0f, 2.2f, 0.08f});
    // Set before ApplyOpen, so that the door knows its leaf when it takes its starting state.
    logic.Leaf = sky::Ref<sky::Transform>(leaf.transform());
    logic.ApplyOpen(true);
    ++m_stats.doors;
    ++m_stats.colliders;
}

// foot is in island coordinates and yaw turns local +z towards the wall. It changes the current
// placement and does not restore it, so callers set theirs again.
void IslandBuilder::BuildLadder(const sky::Vector3& foot, const float yaw, const float height) {
    const Palette& colors = Colors();
    // The group is made with the first ladder and found by name for later ones, so an island
    // without ladders has none.
    sky::GameObject* ladders = sky::GameObject::Find(island_names::kLadders);
    if (ladders == nullptr) {
        ladders = &Group(island_names::kLadders);
    }
    sky::GameObject& ladder =
        sky::GameObject::Create(fmt::format("{} {}", island_names::kLadder, m_nextLadder++));
    ladder.transform().SetParent(&ladders->transform(), false);
    ladder.transform().SetPosition(foot);
    ladder.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    // Drawn: two rails and rungs, leaning on the wall behind (local +z).
    SetBuildingPlacement(foot, yaw);
    m_placeMesh->Box({-0.3f, height * 0.5f, 0.0f}, {0.07f, height + 0.8f, 0.07f}, colors.metal);
    m_placeMesh->Box({0.3f, height * 0.5f, 0.0f}, {0.07f, height + 0.8f, 0.07f}, colors.metal);
    // One rung every 0.35, from 0.3 up to just below height + 0.3, which is within the rails, as
    // they end at height + 0.4.
    for (float y = 0.3f; y < height + 0.3f; y += 0.35f) {
        m_placeMesh->Box({0.0f, y, 0.0f}, {0.6f, 0.05f, 0.05f}, colors.metal);
    }
    // The climbing points (bottom, middle, top) and the two triggers the climber enters.
    const char* points[] = {"Point0", "Point1", "Point2"};
    const sky::Vector3 offsets[] = {
        {0.0f, 0.1f, -0.6f}, {0.0f, height * 0.5f, -0.6f}, {0.0f, height + 0.3f, 0.9f}};
    // The lower two points are 0.6 in front of the ladder, where the climber hangs. The top one is
    // 0.9 past it and 0.3 above the edge, so that the climb ends over the roof or deck and not in
    // the air.
    for (int i = 0; i < 3; ++i) {
        Marker(ladder.transform(), points[i], Placed(offsets[i]), yaw);
    }
    // Triggers are left out of the collider count, since they do not block anything.
    const auto trigger = [&](const char* name, const sky::Vector3& local) {
        sky::GameObject& t = Marker(ladder.transform(), name, Placed(local), yaw);
        sky::BoxCollider& box = t.AddComponent<sky::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize({1.0f, 1.2f, 0.8f});
    };
    // The bottom box spans 0.1 to 1.3 above the foot, the top one from 0.2 below the ladder's
    // height to 1.0 above it.
    trigger("BottomTrigger", {0.0f, 0.7f, -0.5f});
    trigger("TopTrigger", {0.0f, height + 0.4f, -0.3f});
    ++m_stats.ladders;
}

// A hall of 20 x 12 with its wide gateway at local -z, a small door at the back, and a deck
// inside. Its loot goes to the tier 1 list.
void IslandBuilder::BuildWarehouse(const sky::Vector3& position, const float yaw) {
    const Palette& colors = Colors();
    const float width = 20.0f;
    const float depth = 12.0f;
    const float height = 7.0f;
    const float hw = width * 0.5f;
    const float hd = depth * 0.5f;
    sky::GameObject& hall = sky::GameObject::Create(fmt::format("Warehouse {}", m_stats.buildings + 1));
    hall.transform().SetParent(&m_buildings->transform(), false);
    hall.transform().SetPosition(position);
    hall.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    sky::Transform& parent = hall.transform();
    SetBuildingPlacement(position, yaw);
    const sky::Color wall = m_random.Range(0, 2) == 0 ? Hex(0x8FA3B0) : Hex(0xB8A27A);
    Part(parent, {0.0f, -1.0f, 0.0f}, {width + 0.6f, 2.4f, depth + 0.6f}, colors.concrete, true, true);
    // Top of the plinth, which is centred at -1 and 2.4 high. Openings are given relative to it,
    // while height is measured from the building's origin.
    const float y0 = 0.2f;
    WallAlongX(parent, -hd + 0.125f, -hw, hw, y0, height,
               {{-hw + 2.0f, -hw + 4.0f, y0 + 3.6f, y0 + 4.6f, false},
                {-2.5f, 2.5f, y0, y0 + 4.5f, true},
                {hw - 4.0f, hw - 2.0f, y0 + 3.6f, y0 + 4.6f, false}},
               wall);
    // This opening runs from x = -7 to -5.6. The door built near the end uses the same left edge
    // and the same width of 1.4, so the numbers must change together.
    WallAlongX(parent, hd - 0.125f, -hw, hw, y0, height, {{-hw + 3.0f, -hw + 4.4f, y0, y0 + 2.3f, true}},
               wall);
    WallAlongZ(parent, -hw + 0.125f, -hd + 0.25f, hd - 0.25f, y0, height,
               {{-1.5f, 1.5f, y0 + 3.6f, y0 + 4.6f, false}}, wall);
    WallAlongZ(parent, hw - 0.125f, -hd + 0.25f, hd - 0.25f, y0, height,
               {{-1.5f, 1.5f, y0 + 3.6f, y0 + 4.6f, false}}, wall);
    // A stripe along the walls and a low metal roof.
    m_placeMesh->Box({0.0f, height - 0.3f, 0.0f}, {width + 0.1f, 0.5f, depth + 0.1f}, Hex(0xD0483A));
    Part(parent, {0.0f, height + 0.1f, 0.0f}, {width + 0.8f, 0.2f, depth + 0.8f}, colors.metal, true, true);
    m_placeMesh->GableRoof({0.0f, height + 0.2f + 0.6f, 0.0f}, {width + 0.8f, 1.2f, depth + 0.8f}, 0.0f,
                           Hex(0x6F7D80), wall);
    // A mezzanine along the back with stairs up from the left.
    const float deck = 3.4f;
    // Spans x from -5.75 to 9.75, leaving the left end of the hall free for the stairs.
    Part(parent, {2.0f, deck, hd - 2.2f}, {width - 4.5f, 0.2f, 4.0f}, colors.wood, true, true);
    m_placeMesh->Box({2.0f, deck + 0.5f, hd - 4.15f}, {width - 4.5f, 0.08f, 0.08f}, colors.metal);
    const float run = 5.0f;
    const float x0 = -hw + 1.2f;
    for (int i = 0; i < 12; ++i) {
        const float h = deck * static_cast<float>(i + 1) / 12.0f;
        m_placeMesh->Box({x0 + run * (static_cast<float>(i) + 0.5f) / 12.0f, y0 + h * 0.5f, hd - 1.2f},
                         {run / 12.0f, h, 1.4f}, colors.metal);
    }
    // The drawn steps have no colliders; this sloped box carries the walker, as in the houses.
    sky::GameObject& ramp = sky::GameObject::Create(island_names::kGround);
    ramp.SetTag(island_names::kGround);
    ramp.transform().SetParent(&parent, false);
    ramp.transform().SetPosition(Placed({x0 + run * 0.5f, y0 + deck * 0.5f - 0.1f, hd - 1.2f}));
    // The ramp rises along local +x: pitch it about the building's z axis by turning the box's long
    // side along z first.
    ramp.transform().SetRotation(sky::Quat::Euler(-std::atan2(deck, run) * 180.0f / kPi, yaw + 90.0f, 0.0f));
    ramp.AddComponent<sky::BoxCollider>().SetSize({1.4f, 0.2f, std::sqrt(run * run + deck * deck)});
    ++m_stats.colliders;
    // Crates inside, loot on the floor and the deck.
    for (int i = 0; i < 3; ++i) {
        const float x = -4.0f + 4.0f * static_cast<float>(i);
        m_placeMesh->Box({x, y0 + 0.6f, -1.0f}, {1.2f, 1.2f, 1.2f}, Hex(0x9C6B3C));
        // Ground, so that the crates can be stood on. They belong to the static mesh, unlike the
        // loose crates elsewhere, which are objects with a renderer each.
        Collider(parent, position, yaw, {x, y0 + 0.6f, -1.0f}, {1.2f, 1.2f, 1.2f}, true);
    }
    m_loot1.push_back(Placed({0.0f, y0 + 0.2f, 1.5f}));
    m_loot1.push_back(Placed({4.0f, deck + 0.3f, hd - 2.2f}));
    BuildDoor(Placed({-hw + 3.0f, y0, hd - 0.125f}), yaw, 1.4f);
    SetBuildingPlacement(position, yaw);
    ++m_stats.buildings;
}

// An open platform at 7.5 on four legs, climbed by a ladder on the local -z side. The tower object
// itself is not turned; yaw reaches the pieces through the placement.
void IslandBuilder::BuildTower(const sky::Vector3& position, const float yaw) {
    const Palette& colors = Colors();
    const float deck = 7.5f;
    const float half = 1.8f;
    sky::GameObject& tower = sky::GameObject::Create(fmt::format("Watchtower {}", m_stats.buildings + 1));
    tower.transform().SetParent(&m_buildings->transform(), false);
    tower.transform().SetPosition(position);
    sky::Transform& parent = tower.transform();
    SetBuildingPlacement(position, yaw);
    // The lowest bit of i picks the side in x and i < 2 the side in z, which visits the four
    // corners once each.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -half : half);
        const float z = (i < 2 ? -half : half);
        // The legs go from -2 to 7.5, so they still reach the ground where it falls away under the
        // tower.
        Part(parent, {x, deck * 0.5f - 1.0f, z}, {0.3f, deck + 2.0f, 0.3f}, colors.wood);
    }
    Part(parent, {0.0f, deck, 0.0f}, {half * 2.0f + 0.6f, 0.25f, half * 2.0f + 0.6f}, colors.wood, true,
         true);
    // Railings on three sides; the ladder side stays open.
    m_placeMesh->Box({0.0f, deck + 0.6f, half + 0.25f}, {half * 2.0f + 0.6f, 1.0f, 0.1f}, Hex(0x6B4A2A));
    m_placeMesh->Box({-half - 0.25f, deck + 0.6f, 0.0f}, {0.1f, 1.0f, half * 2.0f + 0.6f}, Hex(0x6B4A2A));
    m_placeMesh->Box({half + 0.25f, deck + 0.6f, 0.0f}, {0.1f, 1.0f, half * 2.0f + 0.6f}, Hex(0x6B4A2A));
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -half : half);
        const float z = (i < 2 ? -half : half);
        m_placeMesh->Box({x, deck + 1.4f, z}, {0.15f, 2.6f, 0.15f}, colors.wood);
    }
    m_placeMesh->Cone({0.0f, deck + 2.7f, 0.0f}, half * 1.9f, {0.0f, deck + 4.0f, 0.0f}, 4, Hex(0x4F6B3A));
    m_loot1.push_back(Placed({0.0f, deck + 0.3f, 0.0f}));
    BuildLadder(Placed({0.0f, 0.0f, -half - 0.35f}), yaw, deck + 0.1f);
    SetBuildingPlacement(position, yaw);
    ++m_stats.buildings;
}

// Follows the ground from a to b in short level sections. The y of a and b does not matter, as
// heights are sampled from the terrain; callers pass 0. Runs shorter than 0.5 are dropped, which
// also keeps the direction well defined.
void IslandBuilder::BuildFenceRun(const sky::Vector3& a, const sky::Vector3& b, const sky::Color& color,
                                  const bool wall) {
    sky::Vector3 along = b - a;
    along.y = 0.0f;
    const float length = glm::length(along);
    if (length < 0.5f) {
        return;
    }
    const float section = wall ? 5.0f : 2.5f;
    // Rounded up and then divided evenly, so no section is longer than the limit: a 12 m fence
    // gives 12 / 2.5 = 4.8, hence 5 sections of 2.4.
    const int sections = std::max(1, static_cast<int>(std::ceil(length / section)));
    // Local +z points along the run, which is why the section length is the z size of the boxes
    // below.
    const float yaw = std::atan2(along.x, along.z) * 180.0f / kPi;
    sky::GameObject& run = sky::GameObject::Create(wall ? "Wall" : "Fence");
    run.transform().SetParent(&m_props->transform(), false);
    for (int i = 0; i < sections; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(sections);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(sections);
        sky::Vector3 p0 = a + (b - a) * t0;
        sky::Vector3 p1 = a + (b - a) * t1;
        p0.y = m_terrain.HeightAt(p0.x, p0.z);
        p1.y = m_terrain.HeightAt(p1.x, p1.z);
        const sky::Vector3 mid = (p0 + p1) * 0.5f;
        const float step = glm::length(sky::Vector2{p1.x - p0.x, p1.z - p0.z});
        // Each section stands at its lower end and grows by the height difference, so that no gap
        // opens beneath it on a slope.
        const float ground = std::min(p0.y, p1.y);
        SetBuildingPlacement({mid.x, ground, mid.z}, yaw);
        if (wall) {
            const float h = 2.6f + std::abs(p1.y - p0.y);
            // Reaches from 0.8 below the ground to h, which covers dips between the two sampled
            // ends.
            Part(run.transform(), {0.0f, h * 0.5f - 0.4f, 0.0f}, {0.35f, h + 0.8f, step + 0.02f}, color);
            m_placeMesh->Box({0.0f, h - 0.3f, 0.0f}, {0.5f, 0.2f, step + 0.05f}, Shade(color, 1.1f));
        } else {
            // Posts grow and rails rise by this much, so the rails clear the ground at the higher
            // end too.
            const float lift = std::abs(p1.y - p0.y);
            m_placeMesh->Box({0.0f, 0.55f + lift * 0.5f, -step * 0.5f}, {0.12f, 1.1f + lift, 0.12f},
                             Shade(color, 0.8f));
            m_placeMesh->Box({0.0f, 0.45f + lift, 0.0f}, {0.05f, 0.1f, step}, color);
            m_placeMesh->Box({0.0f, 0.9f + lift, 0.0f}, {0.05f, 0.1f, step}, color);
            Collider(run.transform(), {mid.x, ground, mid.z}, yaw, {0.0f, 0.6f + lift * 0.5f, 0.0f},
                     {0.15f, 1.2f + lift, step}, false);
        }
    }
}

// Two passes: every place reserves its middle and records its landing area before the first
// building goes up, so no town can build on the middle of a place that comes later in the list.
void IslandBuilder::BuildPlaces() {
    for (const IslandPlace& place : m_layout.places) {
        m_taken.emplace_back(place.center, place.radius * 0.6f);
        // Beside the square's fountain, on open ground.
        const float x = place.center.x + (place.compound ? 0.0f : 9.0f);
        // The centre is 2D, so its y is the world's z here and in the builders below.
        const float z = place.center.y;
        m_landingAreas.push_back({x, m_terrain.HeightAt(x, z), z});
        m_landingNames.push_back(place.name);
    }
    for (const IslandPlace& place : m_layout.places) {
        if (place.compound) {
            BuildCompound(place);
        } else {
            BuildTown(place);
        }
    }
}

// Puts a fountain on the square and houses round it. The crate drop is set 3 m off in x and z,
// clear of the fountain's collider, which reaches 2.2 from the middle.
void IslandBuilder::BuildTown(const IslandPlace& town) {
    const sky::Vector3 middle{town.center.x, m_terrain.HeightAt(town.center.x, town.center.y), town.center.y};
    m_crateDrops.push_back(middle + sky::Vector3{3.0f, 0.5f, 3.0f});
    // A fountain on the square.
    SetBuildingPlacement(middle, 0.0f);
    m_placeMesh->Prism({0.0f, -0.2f, 0.0f}, 2.6f, 0.7f, 8, Colors().concrete);
    m_placeMesh->Prism({0.0f, 0.3f, 0.0f}, 2.2f, 0.22f, 8, Hex(0x3F8FC0));
    m_placeMesh->Prism({0.0f, 0.3f, 0.0f}, 0.35f, 1.8f, 6, Colors().trim);
    Collider(m_buildings->transform(), middle, 0.0f, {0.0f, 0.2f, 0.0f}, {4.4f, 0.9f, 4.4f}, true);
    int built = 0;
    // Allows three tries for each house. A refused site uses up its try, so a cramped town can end
    // up with fewer houses than the layout asks for.
    for (int i = 0; i < town.houses * 3 && built < town.houses; ++i) {
        const float angle =
            2.0f * kPi * (static_cast<float>(i) / static_cast<float>(town.houses) + Random(-0.08f, 0.08f));
        const float ring = (i % 2 == 0 ? 0.48f : 0.86f) * town.radius + Random(-3.0f, 3.0f);
        const float x = town.center.x + IslandCos(angle) * ring;
        const float z = town.center.y + IslandSin(angle) * ring;
        // Sites near a road or close to the water are refused before Reserve, so they do not
        // occupy ground.
        if (m_terrain.RoadDistance(x, z) < 9.5f || m_terrain.HeightAt(x, z) < 1.5f) {
            continue;
        }
        if (!Reserve({x, z}, 7.5f)) {
            continue;
        }
        // The door faces the square.
        const float yaw = std::atan2(town.center.x - x, town.center.y - z) * 180.0f / kPi + 180.0f;
        // One house in three gets a second floor.
        const int floors = m_random.Range(0, 3) == 0 ? 2 : 1;
        BuildHouse({x, m_terrain.HeightAt(x, z), z}, yaw, floors, false);
        // A garden fence behind some houses.
        if (m_random.Range(0, 3) == 0) {
            // The fence is 12 m long and 5.5 m behind the house's middle, turned with it. The base
            // has y = 0 because BuildFenceRun finds the heights.
            const sky::Quaternion turn = sky::Quat::Euler(0.0f, yaw, 0.0f);
            const sky::Vector3 base{x, 0.0f, z};
            BuildFenceRun(base + turn * sky::Vector3{-6.0f, 0.0f, 5.5f},
                          base + turn * sky::Vector3{6.0f, 0.0f, 5.5f}, Hex(0xF4F1E8), false);
        }
        ++built;
    }
}

// A walled yard square to the axes. The warehouses stand in the half towards +z, the watchtowers
// in the corners at -z, and the loose crates between them.
void IslandBuilder::BuildCompound(const IslandPlace& compound) {
    const float hx = compound.size.x * 0.5f;
    const float hz = compound.size.y * 0.5f;
    const sky::Vector2 c = compound.center;
    const sky::Color wall = Hex(0xB9B2A3);
    // Signs of -1 and 1 select the corner: corner(-1, 1) is the one at low x and high z.
    const auto corner = [&](const float sx, const float sz) {
        return sky::Vector3{c.x + sx * hx, 0.0f, c.y + sz * hz};
    };
    // A wall round the yard with a gate in the middle of each long side.
    const float gate = 5.0f;
    // The two long sides are built in two runs each, stopping 5 m short of the middle, which
    // leaves gates 10 m wide.
    BuildFenceRun(corner(-1, -1), {c.x - gate, 0.0f, c.y - hz}, wall, true);
    BuildFenceRun({c.x + gate, 0.0f, c.y - hz}, corner(1, -1), wall, true);
    BuildFenceRun(corner(1, 1), {c.x + gate, 0.0f, c.y + hz}, wall, true);
    BuildFenceRun({c.x - gate, 0.0f, c.y + hz}, corner(-1, 1), wall, true);
    BuildFenceRun(corner(1, -1), corner(1, 1), wall, true);
    BuildFenceRun(corner(-1, 1), corner(-1, -1), wall, true);
    // A single warehouse stands in the middle; a pair is set at 45 percent of the half width to
    // either side. There are two positions, so the layout should not ask for more than two. The
    // towers likewise alternate between two corners.
    for (int i = 0; i < compound.warehouses; ++i) {
        const float x = c.x + (compound.warehouses == 1 ? 0.0f : (i == 0 ? -0.45f : 0.45f) * hx);
        const float z = c.y + hz * 0.35f;
        BuildWarehouse({x, m_terrain.HeightAt(x, z), z}, 0.0f);
    }
    for (int i = 0; i < compound.towers; ++i) {
        const float sx = i % 2 == 0 ? -1.0f : 1.0f;
        const float x = c.x + sx * (hx - 4.0f);
        const float z = c.y - hz + 4.0f;
        BuildTower({x, m_terrain.HeightAt(x, z), z}, 0.0f);
    }
    // Crates stacked in the yard, a crate dropper's place and tier-1 loot between them.
    sky::GameObject& yard = sky::GameObject::Create(compound.name);
    yard.transform().SetParent(&m_props->transform(), false);
    // Crates fall at random in the half towards -z, 6 m from the walls, each with a tier 1 loot
    // point 1.2 m beside it.
    for (int i = 0; i < 6; ++i) {
        const float x = c.x + Random(-hx + 6.0f, hx - 6.0f);
        const float z = c.y + Random(-hz + 6.0f, -2.0f);
        const sky::Vector3 at{x, m_terrain.HeightAt(x, z), z};
        sky::GameObject& crate = sky::GameObject::Create("Crate");
        crate.transform().SetParent(&yard.transform(), false);
        // The crate mesh is centred on its origin, so half its height of 1.2 lifts it onto the
        // ground.
        crate.transform().SetPosition(at + sky::Vector3{0.0f, 0.6f, 0.0f});
        crate.transform().SetRotation(sky::Quat::Euler(0.0f, Random(0.0f, 90.0f), 0.0f));
        sky::MeshRenderer& renderer = crate.AddComponent<sky::MeshRenderer>();
        renderer.SetMesh(kCrateMesh);
        renderer.SetSharedMaterial(VertexColored());
        renderer.SetCullDistance(kCrateCullDistance);
        crate.AddComponent<sky::BoxCollider>().SetSize({1.2f, 1.2f, 1.2f});
        ++m_stats.crates;
        ++m_stats.colliders;
        m_loot1.push_back(at + sky::Vector3{1.2f, 0.3f, 0.0f});
    }
    m_crateDrops.push_back({c.x, m_terrain.HeightAt(c.x, c.y) + 0.5f, c.y});
}

void IslandBuilder::BuildCars() {
    sky::GameObject& group = Group("Cars");
    const std::shared_ptr<sky::Material> material = VertexColored();
    for (const IslandRoad& road : m_terrain.roads()) {
        // Starts at 1 and stops before the last point, so that both neighbours exist for the
        // direction below. Roads of fewer than three points get no cars.
        for (std::size_t i = 1; i + 1 < road.points.size(); ++i) {
            const sky::Vector3& p = road.points[i];
            // PlaceDistance is negative inside a settlement, so the test below wants a point at
            // least 8 m within its edge. The random draw comes last in that condition and is made
            // only for points that pass the rest; reordering it would change everything drawn
            // later.
            const float square = m_terrain.SquareDistance(p.x, p.z);
            // Parked along the streets of the settlements, off their squares, now and then.
            if (m_terrain.PlaceDistance(p.x, p.z) > -8.0f || square < 16.0f || m_random.Range(0, 2) != 0) {
                continue;
            }
            // Taken from the neighbours on both sides, so a car in a bend stands along the curve
            // and not along one segment.
            sky::Vector3 along = road.points[i + 1] - road.points[i - 1];
            along.y = 0.0f;
            along = glm::normalize(along);
            const float side = m_random.Range(0, 2) == 0 ? -1.0f : 1.0f;
            // 4.6 to the right or left of the road's middle line. The spot is tested with a radius
            // of 2.5 and then reserved, so later houses, trees, rocks and crates keep clear of it.
            const sky::Vector3 spot = p + sky::Vector3{along.z, 0.0f, -along.x} * (side * 4.6f);
            const sky::Vector2 flat{spot.x, spot.z};
            if (std::any_of(m_taken.begin(), m_taken.end(), [&](const auto& taken) {
                    return glm::length(flat - taken.first) < taken.second + 2.5f;
                })) {
                continue;
            }
            m_taken.emplace_back(flat, 2.5f);
            sky::GameObject& car = sky::GameObject::Create("Car");
            car.transform().SetParent(&group.transform(), false);
            car.transform().SetPosition({spot.x, m_terrain.HeightAt(spot.x, spot.z), spot.z});
            car.transform().SetRotation(
                sky::Quat::Euler(0.0f, std::atan2(along.x, along.z) * 180.0f / kPi, 0.0f));
            sky::MeshRenderer& renderer = car.AddComponent<sky::MeshRenderer>();
            renderer.SetMesh(kCarMeshes[m_random.Range(0, 4)]);
            renderer.SetSharedMaterial(material);
            renderer.SetCullDistance(kCarCullDistance);
            sky::BoxCollider& box = car.AddComponent<sky::BoxCollider>();
            box.SetCenter({0.0f, 0.8f, 0.0f});
            // With the centre at 0.8 the box stands on the ground and is as wide and long as the
            // car's body.
            box.SetSize({1.8f, 1.6f, 4.2f});
            ++m_stats.colliders;
        }
    }
}

// A house that finds no room in 60 tries is left out, so scatteredHouses is an upper limit.
void IslandBuilder::BuildScatteredHouses() {
    for (int i = 0; i < m_layout.scatteredHouses; ++i) {
        sky::Vector3 spot;
        if (!FindOpenSpot(8.0f, 0.12f, spot, 60)) {
            continue;
        }
        // Reserved with the same radius as the search, because FindOpenSpot does not record what
        // it finds.
        m_taken.emplace_back(sky::Vector2{spot.x, spot.z}, 8.0f);
        BuildHouse(spot, Random(0.0f, 360.0f), m_random.Range(0, 4) == 0 ? 2 : 1, false);
    }
}

// Tries up to six spots for each wanted tree and stops early once enough are planted. Trees are
// not entered in m_taken, so they can grow close together.
void IslandBuilder::BuildTrees() {
    sky::GameObject& group = Group("Trees");
    const std::shared_ptr<sky::Material> material = VertexColored();
    int planted = 0;
    for (int attempt = 0; attempt < m_layout.trees * 6 && planted < m_layout.trees; ++attempt) {
        const float half = 0.5f * m_layout.size - 10.0f;
        const float x = Random(-half, half);
        const float z = Random(-half, half);
        // Woods gather where the noise is high; open meadows between them.
        const float density = m_terrain.noise().Fractal(x / 120.0f + 300.0f, z / 120.0f, 3);
        // Drawn for every attempt, before any test, so each attempt takes at least three numbers
        // from the generator.
        const float keep = Random(0.0f, 1.0f);
        const float h = m_terrain.HeightAt(x, z);
        // The chance to keep a spot depends on the noise: 6 percent at a density of 0.35 or less,
        // 51 percent at 0.5 and 96 percent from 0.65 on. The remaining tests refuse the shore,
        // steep ground, and spots near roads, settlements and the river.
        if (keep > SmoothStep(0.35f, 0.65f, density) * 0.9f + 0.06f || h < 2.5f ||
            1.0f - m_terrain.NormalAt(x, z).y > 0.35f || m_terrain.RoadDistance(x, z) < 6.0f ||
            m_terrain.PlaceDistance(x, z) < 4.0f || m_terrain.RiverDistance(x, z) < 9.0f) {
            continue;
        }
        const sky::Vector2 p{x, z};
        if (std::any_of(m_taken.begin(), m_taken.end(), [&](const auto& taken) {
                return glm::length(p - taken.first) < taken.second + 2.0f;
            })) {
            continue;
        }
        // Above 20 m there are only pines, and no number is drawn for them.
        const int kind = h > 20.0f ? 0 : m_random.Range(0, 3);
        const float scale = Random(0.8f, 1.35f);
        sky::GameObject& tree = sky::GameObject::Create("Tree");
        tree.transform().SetParent(&group.transform(), false);
        // Sunk by 0.1 so that the foot of the trunk does not show on a slope.
        tree.transform().SetPosition({x, h - 0.1f, z});
        tree.transform().SetRotation(sky::Quat::Euler(0.0f, Random(0.0f, 360.0f), 0.0f));
        tree.transform().SetLocalScale(sky::Vector3{scale});
        sky::MeshRenderer& renderer = tree.AddComponent<sky::MeshRenderer>();
        renderer.SetMesh(kTreeMeshes[kind]);
        renderer.SetLod(std::string(kTreeMeshes[kind]) + " LOD", kTreeLodDistance);
        renderer.SetSharedMaterial(material);
        sky::BoxCollider& trunk = tree.AddComponent<sky::BoxCollider>();
        trunk.SetCenter({0.0f, 2.0f, 0.0f});
        // The collider covers the trunk, so one can walk under the crown. It scales with the tree.
        trunk.SetSize({0.6f, 4.0f, 0.6f});
        ++planted;
        ++m_stats.colliders;
    }
    m_stats.trees = planted;
}

void IslandBuilder::BuildRocks() {
    sky::GameObject& group = Group("Rocks");
    const std::shared_ptr<sky::Material> material = VertexColored();
    for (int i = 0; i < m_layout.rocks; ++i) {
        sky::Vector3 spot;
        // The limit of 0.8 allows rocks on steep ground where nothing else is placed. The second
        // test reads spot, so it must stay behind the search that fills it.
        if (!FindOpenSpot(2.0f, 0.8f, spot, 20) || m_terrain.PlaceDistance(spot.x, spot.z) < 3.0f) {
            continue;
        }
        const float scale = Random(0.6f, 2.6f);
        sky::GameObject& rock = sky::GameObject::Create("Rock");
        rock.transform().SetParent(&group.transform(), false);
        // Sunk in proportion to its size, so that large rocks do not seem to rest on their tips.
        rock.transform().SetPosition(spot - sky::Vector3{0.0f, 0.25f * scale, 0.0f});
        rock.transform().SetRotation(sky::Quat::Euler(0.0f, Random(0.0f, 360.0f), 0.0f));
        rock.transform().SetLocalScale({scale * Random(0.8f, 1.3f), scale, scale * Random(0.8f, 1.3f)});
        sky::MeshRenderer& renderer = rock.AddComponent<sky::MeshRenderer>();
        // One of three shared meshes; the uneven scale and the turn above keep the copies from
        // looking alike.
        renderer.SetMesh(kRockMeshes[m_random.Range(0, 3)]);
        renderer.SetSharedMaterial(material);
        renderer.SetCullDistance(kRockCullDistance);
        sky::BoxCollider& box = rock.AddComponent<sky::BoxCollider>();
        box.SetCenter({0.0f, 0.45f, 0.0f});
        box.SetSize({1.5f, 0.9f, 1.5f});
        ++m_stats.rocks;
        ++m_stats.colliders;
    }
}

void IslandBuilder::BuildCrates() {
    sky::GameObject& group = Group("Crates");
    const std::shared_ptr<sky::Material> material = VertexColored();
    for (int i = 0; i < m_layout.crates; ++i) {
        sky::Vector3 spot;
        if (!FindOpenSpot(1.5f, 0.15f, spot, 20)) {
            continue;
        }
        // Crates come in small stacks, sometimes two high.
        const int stack = m_random.Range(1, 4);
        for (int j = 0; j < stack; ++j) {
            // The second crate stands 1.3 to the side, just clear of the 1.2 wide first one; the
            // third goes 1.2 up, on top of the first.
            const sky::Vector3 at = spot + sky::Vector3{j == 1 ? 1.3f : 0.0f, j == 2 ? 1.2f : 0.0f, 0.0f};
            sky::GameObject& crate = sky::GameObject::Create("Crate");
            crate.transform().SetParent(&group.transform(), false);
            crate.transform().SetPosition(at + sky::Vector3{0.0f, 0.6f, 0.0f});
            crate.transform().SetRotation(sky::Quat::Euler(0.0f, Random(-12.0f, 12.0f), 0.0f));
            sky::MeshRenderer& renderer = crate.AddComponent<sky::MeshRenderer>();
            renderer.SetMesh(kCrateMesh);
            renderer.SetSharedMaterial(material);
            renderer.SetCullDistance(kCrateCullDistance);
            crate.AddComponent<sky::BoxCollider>().SetSize({1.2f, 1.2f, 1.2f});
            ++m_stats.crates;
            ++m_stats.colliders;
        }
        // Counts the tries, not the stacks placed: of i = 0, 3, 6 and so on, those that found a
        // spot add a tier 0 loot point beside the stack.
        if (i % 3 == 0) {
            m_loot0.push_back(spot + sky::Vector3{0.0f, 0.3f, -1.5f});
        }
    }
}

// Builds each repeated mesh once; the objects then refer to it by name. The origins matter to the
// code that places them: trees and cars stand on y = 0, crates are centred, and a door starts at
// its hinge.
void IslandBuilder::RegisterSharedMeshes() {
    sky::MeshLibrary& library = sky::MeshLibrary::Current();
    const sky::Color bark = Hex(0x6B4A2E);
    {
        LowPolyMesh pine;
        pine.Prism({0.0f, 0.0f, 0.0f}, 0.22f, 2.2f, 5, bark);
        pine.Cone({0.0f, 1.6f, 0.0f}, 2.2f, {0.0f, 4.6f, 0.0f}, 7, Hex(0x2F6B3A));
        pine.Cone({0.0f, 3.4f, 0.0f}, 1.7f, {0.0f, 6.2f, 0.0f}, 7, Hex(0x3A7A44));
        pine.Cone({0.0f, 5.0f, 0.0f}, 1.1f, {0.0f, 7.6f, 0.0f}, 6, Hex(0x468A4E));
        library.Register(pine.Finish(kTreeMeshes[0]));
        // The far pine is one cone with four sides, as wide and as tall (7.6) as the near one, so
        // the outline hardly changes when the LOD switches.
        LowPolyMesh far;
        far.Cone({0.0f, 0.4f, 0.0f}, 2.2f, {0.0f, 7.6f, 0.0f}, 4, Hex(0x3A7A44));
        library.Register(far.Finish(std::string(kTreeMeshes[0]) + " LOD"));
    }
    // 60 percent of the height lies above the ring and 40 below, and the underside is darker. The
    // birch, centred at 4.4 with height 4, has its tips at 6.8 and 2.8.
    const auto crown = [](LowPolyMesh& mesh, const sky::Vector3& center, const float radius,
                          const float height, const sky::Color& color) {
        // A chunky bipyramid: a ring of six points between a low and a high tip.
        mesh.Cone(center, radius, center + sky::Vector3{0.0f, height * 0.6f, 0.0f}, 6, color);
        mesh.Cone(center, radius, center - sky::Vector3{0.0f, height * 0.4f, 0.0f}, 6, Shade(color, 0.8f));
    };
    {
        LowPolyMesh oak;
        oak.Prism({0.0f, 0.0f, 0.0f}, 0.3f, 3.0f, 5, bark);
        crown(oak, {0.0f, 3.9f, 0.0f}, 2.6f, 4.2f, Hex(0x5E9A3A));
        crown(oak, {0.9f, 4.8f, 0.4f}, 1.5f, 2.6f, Hex(0x6DAA44));
        library.Register(oak.Finish(kTreeMeshes[1]));
        LowPolyMesh far;
        far.Cone({0.0f, 3.9f, 0.0f}, 2.7f, {0.0f, 6.9f, 0.0f}, 4, Hex(0x5E9A3A));
        far.Cone({0.0f, 3.9f, 0.0f}, 2.7f, {0.0f, 1.2f, 0.0f}, 4, Hex(0x4B7B2E));
        library.Register(far.Finish(std::string(kTreeMeshes[1]) + " LOD"));
    }
    {
        LowPolyMesh birch;
        birch.Prism({0.0f, 0.0f, 0.0f}, 0.18f, 3.6f, 5, Hex(0xE8E4D8));
        crown(birch, {0.0f, 4.4f, 0.0f}, 1.8f, 4.0f, Hex(0x8CBF4A));
        library.Register(birch.Finish(kTreeMeshes[2]));
        // The far crown reaches down to 1.0 instead of 2.8, so that it also fills the place of the
        // trunk, which is not drawn at this distance.
        LowPolyMesh far;
        far.Cone({0.0f, 4.4f, 0.0f}, 1.8f, {0.0f, 6.8f, 0.0f}, 4, Hex(0x8CBF4A));
        far.Cone({0.0f, 4.4f, 0.0f}, 1.8f, {0.0f, 1.0f, 0.0f}, 4, Hex(0x7AA83F));
        library.Register(far.Finish(std::string(kTreeMeshes[2]) + " LOD"));
    }
    // Rocks: a ring of jagged points between a flat base and a blunt top, each variant its own shape.
    for (int variant = 0; variant < 3; ++variant) {
        // The shapes come from a fixed seed per variant and not from m_random, so they are the
        // same for every layout and take no draws from the placement.
        const IslandNoise shape(static_cast<std::uint32_t>(variant * 7919 + 11));
        const int sides = 6 + variant;
        std::vector<sky::Vector3> ring;
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const float r = 0.6f + 0.45f * shape.Hash(i, 1);
            ring.push_back({std::cos(a) * r, 0.3f + 0.4f * shape.Hash(i, 2), std::sin(a) * r});
        }
        const sky::Vector3 top{0.1f * shape.Hash(0, 3), 0.9f + 0.3f * shape.Hash(0, 4), 0.0f};
        const sky::Vector3 bottom{0.0f, -0.2f, 0.0f};
        LowPolyMesh rock;
        const sky::Color grey = variant == 2 ? Hex(0x9A948A) : Hex(0x85807A);
        for (int i = 0; i < sides; ++i) {
            const sky::Vector3& p0 = ring[static_cast<std::size_t>(i)];
            // The modulo joins the last point to the first and closes the ring.
            const sky::Vector3& p1 = ring[static_cast<std::size_t>((i + 1) % sides)];
            rock.Triangle(p0, top, p1, Shade(grey, 0.9f + 0.2f * shape.Hash(i, 5)));
            rock.Triangle(p1, bottom, p0, Shade(grey, 0.7f));
        }
        library.Register(rock.Finish(kRockMeshes[variant]));
    }
    {
        LowPolyMesh crate;
        const sky::Color plank = Hex(0xB07A45);
        const sky::Color frame = Hex(0x7A4F2A);
        // Slightly smaller than the frame of 1.22, so that the posts and bars stand out. The
        // colliders use 1.2, between the two.
        crate.Box({0.0f, 0.0f, 0.0f}, {1.16f, 1.16f, 1.16f}, plank);
        for (int i = 0; i < 4; ++i) {
            const float x = i % 2 == 0 ? -0.56f : 0.56f;
            const float z = i < 2 ? -0.56f : 0.56f;
            crate.Box({x, 0.0f, z}, {0.1f, 1.22f, 0.1f}, frame);
        }
        crate.Box({0.0f, 0.56f, -0.56f}, {1.22f, 0.1f, 0.1f}, frame);
        crate.Box({0.0f, 0.56f, 0.56f}, {1.22f, 0.1f, 0.1f}, frame);
        crate.Box({0.0f, -0.56f, -0.56f}, {1.22f, 0.1f, 0.1f}, frame);
        crate.Box({0.0f, -0.56f, 0.56f}, {1.22f, 0.1f, 0.1f}, frame);
        library.Register(crate.Finish(kCrateMesh));
    }
    // Cars, nose along +z, in four paints.
    const sky::Color paints[] = {Hex(0xD23C32), Hex(0x2F6FD0), Hex(0xF2C230), Hex(0xF2F2EE)};
    // One mesh per paint; the number must match kCarMeshes and the pick in BuildCars.
    for (int i = 0; i < 4; ++i) {
        LowPolyMesh car;
        car.Box({0.0f, 0.6f, 0.0f}, {1.8f, 0.7f, 4.2f}, paints[i]);
        car.Box({0.0f, 1.22f, -0.2f}, {1.6f, 0.6f, 2.2f}, Shade(paints[i], 0.95f));
        // The glass is 0.02 wider than the cabin on each side but shorter, so it shows along the
        // flanks and stays hidden at the front and back.
        car.Box({0.0f, 1.24f, -0.2f}, {1.64f, 0.42f, 2.0f}, Hex(0x2A3A48));
        for (int w = 0; w < 4; ++w) {
            // Centred at 0.34 with a height of 0.68, so the wheels just touch y = 0.
            car.Box({w % 2 == 0 ? -0.82f : 0.82f, 0.34f, w < 2 ? -1.35f : 1.35f}, {0.3f, 0.68f, 0.68f},
                    Hex(0x222222));
        }
        car.Box({0.0f, 0.62f, 2.11f}, {1.4f, 0.2f, 0.04f}, Hex(0xF4EFC8));
        library.Register(car.Finish(kCarMeshes[i]));
    }
    {
        // A door leaf one unit wide from its hinge along +x (the door scales it to its opening).
        LowPolyMesh door;
        door.Box({0.5f, 1.1f, 0.0f}, {0.98f, 2.2f, 0.07f}, Hex(0x7A4A2A));
        door.Box({0.82f, 1.05f, -0.06f}, {0.08f, 0.08f, 0.06f}, Hex(0xD8C060));
        library.Register(door.Finish(kDoorMesh));
    }
    {
        // The zone wall: an open tube of radius 100, facing inwards.
        LowPolyMesh wall;
        // The flat sides cut in slightly: with 64 of them the ring is 100 from the centre at the
        // corners and about 99.88 in the middle of a side.
        constexpr int kSides = 64;
        const float height = m_layout.zoneWallHeight;
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides;
            const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
            const sky::Vector3 p0{std::cos(a0) * 100.0f, 0.0f, std::sin(a0) * 100.0f};
            const sky::Vector3 p1{std::cos(a1) * 100.0f, 0.0f, std::sin(a1) * 100.0f};
            const sky::Vector3 up{0.0f, height, 0.0f};
            // One side: drawn without culling, it shows from inside and out.
            wall.Quad(p1, p1 + up, p0 + up, p0, sky::Color::White());
        }
        library.Register(wall.Finish(kZoneWallMesh));
    }
}

// Agents of these dimensions must fit what is built above. A doorway of 1.4 leaves 0.6 after the
// radius is taken off both sides, and the steepest stair ramp, about 35 degrees, is below the
// slope limit.
sky::NavBuildSettings IslandNavigationSettings() {
    sky::NavBuildSettings settings;
    // Cells of 0.4 m keep every doorway (1.4 m and wider) open to an agent of radius 0.4, and tiles of
    // 32 m keep the kilometre within the tile grid.
    settings.agentRadius = 0.4f;
    settings.agentHeight = 1.8f;
    // Enough to step onto a house's plinth, 0.3 above level ground, without using the drawn steps,
    // which have no collider.
    settings.agentMaxClimb = 0.45f;
    settings.agentMaxSlope = 45.0f;
    settings.cellSize = 0.4f;
    settings.cellHeight = 0.2f;
    // Counted in cells: 80 * 0.4 = 32 m.
    settings.tileSize = 80;
    return settings;
}

// Builds the default island into the current scene, so an App must be current. The builder and the
// layout are gone on return, while the objects stay in the scene, and the returned root is one of
// them. The layout is declared first and so outlives the builder that was made from it.
sky::GameObject& BuildIsland() {
    const IslandLayout layout = IslandLayout::LoadDefault();
    IslandBuilder builder(layout);
    sky::GameObject& root = builder.Build();
    sky::App& app = sky::App::Current();
    // Stored with the navigation service for this scene, so that its mesh is built with the
    // island's cell and tile sizes.
    app.Service<sky::NavMeshWorld>().SetSceneBuildSettings(IslandNavigationSettings());
    const IslandStats& stats = builder.stats();
    app.log().Write(
        sky::LogLevel::Message,
        fmt::format("Island built: {} buildings, {} doors, {} ladders, {} trees, {} rocks, {} crates, {} "
                    "colliders, {} triangles in {} terrain and {} static meshes",
                    stats.buildings, stats.doors, stats.ladders, stats.trees, stats.rocks, stats.crates,
                    stats.colliders, stats.triangles, stats.terrainChunks, stats.staticChunks));
    return root;
}

}  // namespace content
