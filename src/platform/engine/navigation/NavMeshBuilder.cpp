/*
 * Turns world-space triangles into a tiled Detour navigation mesh. Build checks the settings and
 * indices, lays a tile grid over the used vertices and sorts the triangles into per-tile buckets.
 * Worker threads then take the non-empty tiles one at a time and run the Recast stages on each,
 * writing only to that tile's own result and error slots. After the threads have joined, the
 * calling thread adds the tiles to the mesh in grid order, which hands their memory over to
 * Detour. Errors travel as strings: the first one in grid order ends the build with a null mesh.
 */
#include "platform/engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>

namespace sky {

// Detour allocates the mesh through its own allocator, so a plain delete would not match. The body
// sits here because the header only forward-declares dtNavMesh.
void DetourMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

// Binds a Recast object to its matching free function at compile time, so the early returns in
// BuildTile release whatever stages were already allocated.
template <class T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* object) const { Free(object); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// dtCreateNavMeshData allocates the tile with Detour's allocator, so dtFree must release it. This
// owner matters only until addTile takes the block over.
struct DetourDataFree {
    void operator()(unsigned char* data) const { dtFree(data); }
};
using TileDataPtr = std::unique_ptr<unsigned char, DetourDataFree>;

// A 32-bit polygon reference gives 22 bits to the tile and polygon indices; the rest is the salt that
// tells a stale reference from a live one.
constexpr int kRefIndexBits = 22;
// At the full 14 bits the grid holds 16384 tiles and 22 - 14 = 8 bits remain for polygons, which
// is 256 per tile. Raising this cap shrinks the polygon range of large maps further.
constexpr int kMaxTileBits = 14;
// Every walkable polygon is area 0 and carries that area's bit as its flags, so a query's area mask is
// Detour's include-flags filter.
constexpr unsigned char kWalkableArea = 0;

// Smallest number of bits that can index `value` items: 21 tiles give 5, since 16 < 21 <= 32, and
// a single tile gives 0. Build caps the tile count before calling, so the shift stays far below
// the width of the type.
int CeilLog2(unsigned int value) {
    int bits = 0;
    while ((1u << bits) < value) {
        ++bits;
    }
    return bits;
}

// The tile grid laid over the geometry's bounds.
struct TileGrid {
    float bmin[3];
    float bmax[3];
    int tilesX = 0;
    int tilesZ = 0;
    float tileWidth = 0.0f;
    // How far a tile's build reaches past its edges, so that walls just outside it erode it.
    float border = 0.0f;
};

// What one worker hands back for a tile. Null `data` means either an empty tile or a failure; the
// error string beside it tells the two apart.
struct TileData {
    TileDataPtr data;
    int size = 0;
    int polygons = 0;
};

// Converts world units to whole cells, rounding against the agent: height and radius go up, climb
// goes down. With cells of 0.25 by 0.25, a height of 1.9 becomes 8 cells, a climb of 0.4 becomes 1
// and a radius of 0.6 becomes 3. Both cell sizes must already be known to be positive, because
// they are divisors here.
rcConfig MakeConfig(const NavBuildSettings& s) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Truncates, so a limit shorter than one cell becomes 0, which Recast takes as no limit on
    // edge length.
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = s.minRegionArea;
    cfg.mergeRegionArea = s.mergeRegionArea;
    // Detour tiles cannot store polygons with more vertices than this, and dtCreateNavMeshData
    // rejects a larger value.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // The border must exceed the erosion radius, so that erosion at the edge of the field does not
    // reach the tile itself. A radius of 3 cells gives a border of 6, and a 64-cell tile is then
    // rasterised as a field of 64 + 2 * 6 = 76 cells a side.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Recast expects a sample distance of either 0, which turns interior height sampling off, or
    // at least 0.9 cells. Smaller settings therefore become 0, while a setting of 6 with 0.25
    // cells gives 1.5 world units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    return cfg;
}

// Runs Recast over the triangles that reach one tile. An empty result (no data, no error) is a tile
// with nothing walkable on it.
TileData BuildTile(const rcConfig& base, const NavBuildSettings& settings, const TileGrid& grid,
                   const std::vector<float>& verts, const std::vector<int>& tris, int tx, int tz,
                   std::string& error) {
    // The shared config is copied because threads read it at the same time and only the bounds
    // differ per tile. With a grid starting at 0, tiles 16 wide and a border of 1.5, tile 1 covers
    // 14.5 to 33.5 on x: 19 units, or 76 cells of 0.25, matching cfg.width.
    rcConfig cfg = base;
    cfg.bmin[0] = grid.bmin[0] + static_cast<float>(tx) * grid.tileWidth - grid.border;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + static_cast<float>(tz) * grid.tileWidth - grid.border;
    cfg.bmax[0] = grid.bmin[0] + static_cast<float>(tx + 1) * grid.tileWidth + grid.border;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + static_cast<float>(tz + 1) * grid.tileWidth + grid.border;

    // Logging and timers are off, and the context is local to the call, so tiles built at the same
    // time share no Recast state.
    rcContext ctx(false);
    const int vertexCount = static_cast<int>(verts.size() / 3);
    const int triangleCount = static_cast<int>(tris.size() / 3);
    const auto fail = [&](const char* stage) {
        error = fmt::format("navigation build: {} failed on tile ({}, {})", stage, tx, tz);
        return TileData{};
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("height field");
    }
    // rcMarkWalkableTriangles only raises triangles within the slope limit to walkable and leaves
    // the others as they were, so the array has to start out null. Steep triangles are still
    // rasterised with the null area, and that is how walls come to block the agent.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, tris.data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), areas.data(), triangleCount,
                              *solid, cfg.walkableClimb)) {
        return fail("rasterisation");
    }
    // The filters work on the solid spans and must run before the compact field is built from
    // them. The first makes low obstacles within climbing height walkable, the second removes
    // spans beside a drop larger than the climb, and the third removes spans without room for the
    // agent's height.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("compact height field");
    }
    // The compact field holds what the later stages need, so the solid one is freed early to lower
    // the peak memory of several tiles building at once.
    solid.reset();
    // The order is fixed: erosion changes which cells are walkable, the distance field measures
    // what is left, and the regions grow from those distances. The border cells are set apart here
    // so that no polygons come from them.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("regions");
    }
    ContourPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return fail("contours");
    }
    if (contours->nconts == 0) {
        return TileData{};
    }
    PolyMeshPtr mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) {
        return fail("polygon mesh");
    }
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return fail("detail mesh");
    }
    if (mesh->npolys == 0) {
        return TileData{};
    }
    // Recast and Detour index a tile's vertices with 16 bits and reserve 0xffff as the null index.
    // Checking here gives an error that names the remedy, where dtCreateNavMeshData would merely
    // fail.
    if (mesh->nverts >= 0xffff) {
        error =
            fmt::format("navigation build: tile ({}, {}) has too many vertices; lower the tile size", tx, tz);
        return TileData{};
    }
    // The remap has to wait until Recast is done, because area 0 means unwalkable to Recast. It
    // must also come before the shift: RC_WALKABLE_AREA is 63, too large for a 32-bit shift,
    // whereas area 0 gives flag 1.
    for (int i = 0; i < mesh->npolys; ++i) {
        if (mesh->areas[i] == RC_WALKABLE_AREA) {
            mesh->areas[i] = kWalkableArea;
        }
        mesh->flags[i] = static_cast<unsigned short>(1u << mesh->areas[i]);
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour wants the agent's size in world units here, so these come from the settings and not
    // from the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // The bounds come from the mesh because Recast has already taken the border off them. Those in
    // cfg still include it and would shift the tile's vertices.
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return fail("tile data");
    }
    // Ownership of the Detour block passes to TileDataPtr, so a tile that never reaches the mesh
    // is still freed.
    return TileData{TileDataPtr(data), size, mesh->npolys};
}

// Which tiles each triangle reaches (with the tiles' borders), so each tile rasterises only its own.
std::vector<std::vector<int>> BucketTriangles(const TileGrid& grid, const std::vector<float>& verts,
                                              const std::vector<int>& indices) {
    // One bucket per tile, row by row: tile (x, z) sits at z * tilesX + x. Build reverses this
    // with a remainder and a division.
    std::vector<std::vector<int>> buckets(static_cast<size_t>(grid.tilesX) *
                                          static_cast<size_t>(grid.tilesZ));
    // Clamps as a float before the cast, since converting an out-of-range float to int is
    // undefined. The second clamp pulls border overhang and points exactly on the far edge into
    // the grid: with two tiles 16 wide, x = 32 gives cell 2 and ends up in tile 1.
    const auto tileOf = [&](float world, int axis, int tiles) {
        const float cell = std::floor((world - grid.bmin[axis]) / grid.tileWidth);
        return std::clamp(static_cast<int>(std::clamp(cell, -1.0f, static_cast<float>(tiles))), 0, tiles - 1);
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        float minX = verts[static_cast<size_t>(indices[t]) * 3];
        float maxX = minX;
        float minZ = verts[static_cast<size_t>(indices[t]) * 3 + 2];
        float maxZ = minZ;
        for (size_t k = 1; k < 3; ++k) {
            const size_t v = static_cast<size_t>(indices[t + k]) * 3;
            minX = std::min(minX, verts[v]);
            maxX = std::max(maxX, verts[v]);
            minZ = std::min(minZ, verts[v + 2]);
            maxZ = std::max(maxZ, verts[v + 2]);
        }
        // Widening the range by the border also hands the triangle to neighbours that see it only
        // in their margin. With tiles 16 wide and a border of 1.5, a triangle from x = 17 to 20
        // spans 15.5 to 21.5 and lands in tiles 0 and 1. The test uses the bounding box, so a
        // slanted triangle may enter a bucket it does not touch; rasterisation clips it away.
        const int x0 = tileOf(minX - grid.border, 0, grid.tilesX);
        const int x1 = tileOf(maxX + grid.border, 0, grid.tilesX);
        const int z0 = tileOf(minZ - grid.border, 2, grid.tilesZ);
        const int z1 = tileOf(maxZ + grid.border, 2, grid.tilesZ);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                buckets[static_cast<size_t>(z) * static_cast<size_t>(grid.tilesX) + static_cast<size_t>(x)]
                    .push_back(static_cast<int>(t / 3));
            }
        }
    }
    return buckets;
}

}  // namespace

// Returns an empty string when the settings can be used. The finiteness tests also turn away NaN
// and infinity, which would otherwise reach the integer casts in MakeConfig.
std::string NavMeshBuilder::CheckSettings() const {
    const NavBuildSettings& s = m_settings;
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    const auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (!positive(s.cellSize) || !positive(s.cellHeight)) {
        return "navigation build: the cell size and cell height must be positive";
    }
    if (!positive(s.agentHeight) || !nonNegative(s.agentRadius) || !nonNegative(s.agentMaxClimb)) {
        return "navigation build: the agent height must be positive, its radius and climb not negative";
    }
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) {
        return "navigation build: the agent's maximum slope must lie in [0, 90) degrees";
    }
    if (s.tileSize < 8 || s.tileSize > 1024) {
        return "navigation build: the tile size must lie in [8, 1024] cells";
    }
    if (s.minRegionArea < 0 || s.mergeRegionArea < 0 || !nonNegative(s.maxEdgeLength) ||
        !nonNegative(s.maxSimplificationError) || !nonNegative(s.detailSampleDistance) ||
        !nonNegative(s.detailSampleMaxError)) {
        return "navigation build: region areas, edge and detail limits must not be negative";
    }
    return {};
}

DetourMeshPtr NavMeshBuilder::Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                    NavBuildResult& result) const {
    result = NavBuildResult{};
    const auto fail = [&](std::string error) {
        result.error = std::move(error);
        return DetourMeshPtr{};
    };
    // This has to come before MakeConfig and the grid arithmetic, which divide by the cell sizes.
    if (std::string error = CheckSettings(); !error.empty()) {
        return fail(std::move(error));
    }
    if (indices.empty()) {
        return fail("navigation build: no triangles to build from");
    }
    if (indices.size() % 3 != 0) {
        return fail(fmt::format("navigation build: {} indices do not make whole triangles", indices.size()));
    }

    // Bounds of the vertices the triangles use; stray unused vertices neither widen the grid nor fail it.
    Vector3 lo(std::numeric_limits<float>::max());
    // lowest() is the most negative float; min() would be the smallest positive one and would
    // spoil the bounds of geometry lying below zero.
    Vector3 hi(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < indices.size(); ++i) {
        const int index = indices[i];
        // BucketTriangles and Recast index the vertex array without checks of their own, so a bad
        // index must be stopped here.
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            return fail(fmt::format("navigation build: index {} at position {} is outside the {} vertices",
                                    index, i, vertices.size()));
        }
        const Vector3& v = vertices[static_cast<size_t>(index)];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return fail(fmt::format("navigation build: vertex {} is not a finite point", index));
        }
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }

    const rcConfig base = MakeConfig(m_settings);
    TileGrid grid;
    grid.bmin[0] = lo.x;
    grid.bmin[1] = lo.y;
    grid.bmin[2] = lo.z;
    grid.bmax[0] = hi.x;
    grid.bmax[1] = hi.y;
    grid.bmax[2] = hi.z;
    grid.tileWidth = static_cast<float>(m_settings.tileSize) * m_settings.cellSize;
    grid.border = static_cast<float>(base.borderSize) * m_settings.cellSize;
    // Flat geometry such as a wall along one axis has zero width, and the lower limit still gives
    // it one tile. The counts stay in double until the limit is checked, so a huge span cannot
    // overflow an int. A span of 100 over tiles 16 wide gives ceil(6.25) = 7.
    const double tilesX = std::max(1.0, std::ceil(static_cast<double>(hi.x - lo.x) / grid.tileWidth));
    const double tilesZ = std::max(1.0, std::ceil(static_cast<double>(hi.z - lo.z) / grid.tileWidth));
    if (tilesX * tilesZ > static_cast<double>(1 << kMaxTileBits)) {
        return fail(
            fmt::format("navigation build: the geometry spans {} x {} tiles, more than {}; raise the tile "
                        "size or the cell size",
                        tilesX, tilesZ, 1 << kMaxTileBits));
    }
    // Span heights are 13-bit cell counts: taller geometry (often a stray collider far below the map)
    // would be squashed flat at the top of the field.
    const double tallest =
        static_cast<double>(RC_SPAN_MAX_HEIGHT - base.walkableHeight) * m_settings.cellHeight;
    if (static_cast<double>(hi.y - lo.y) > tallest) {
        return fail(
            fmt::format("navigation build: the geometry spans {:.0f} m in height, more than the {:.0f} m "
                        "that a cell height of {} allows",
                        hi.y - lo.y, tallest, m_settings.cellHeight));
    }
    grid.tilesX = static_cast<int>(tilesX);
    grid.tilesZ = static_cast<int>(tilesZ);

    // All vertices are copied, unused ones included, so the caller's indices stay valid without
    // remapping.
    std::vector<float> verts(vertices.size() * 3);
    for (size_t i = 0; i < vertices.size(); ++i) {
        verts[i * 3] = vertices[i].x;
        verts[i * 3 + 1] = vertices[i].y;
        verts[i * 3 + 2] = vertices[i].z;
    }

    // Spends only the bits the grid needs on tiles and gives the rest to polygons. A 7 x 3 grid
    // has 21 tiles and takes 5 bits, so maxTiles is 32 and maxPolys is 1 << 17 = 131072.
    const int tileBits =
        std::min(CeilLog2(static_cast<unsigned int>(grid.tilesX * grid.tilesZ)), kMaxTileBits);
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    params.orig[0] = lo.x;
    params.orig[1] = lo.y;
    params.orig[2] = lo.z;
    params.tileWidth = grid.tileWidth;
    params.tileHeight = grid.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (kRefIndexBits - tileBits);
    DetourMeshPtr navMesh(dtAllocNavMesh());
    if (!navMesh || dtStatusFailed(navMesh->init(&params))) {
        return fail("navigation build: the navigation mesh could not be set up");
    }

    const std::vector<std::vector<int>> buckets = BucketTriangles(grid, verts, indices);
    std::vector<size_t> jobs;
    for (size_t i = 0; i < buckets.size(); ++i) {
        if (!buckets[i].empty()) {
            jobs.push_back(i);
        }
    }
    // Sized up front so that each worker writes to its own elements and the vectors never
    // reallocate; no lock is needed.
    std::vector<TileData> tiles(jobs.size());
    std::vector<std::string> errors(jobs.size());
    std::atomic<size_t> nextJob{0};
    const auto work = [&] {
        std::vector<int> tris;
        // The atomic increment gives each job to exactly one worker, and a thread that draws quick
        // tiles simply takes more of them.
        for (size_t job = nextJob++; job < jobs.size(); job = nextJob++) {
            const size_t cell = jobs[job];
            const int tx = static_cast<int>(cell % static_cast<size_t>(grid.tilesX));
            const int tz = static_cast<int>(cell / static_cast<size_t>(grid.tilesX));
            // An exception that left a helper thread's function would terminate the process, so it
            // becomes the tile's error text.
            try {
                tris.clear();
                for (const int t : buckets[cell]) {
                    const size_t first = static_cast<size_t>(t) * 3;
                    tris.insert(tris.end(), indices.begin() + static_cast<std::ptrdiff_t>(first),
                                indices.begin() + static_cast<std::ptrdiff_t>(first + 3));
                }
                tiles[job] = BuildTile(base, m_settings, grid, verts, tris, tx, tz, errors[job]);
            } catch (const std::exception& e) {
                errors[job] = fmt::format("navigation build: tile ({}, {}) failed: {}", tx, tz, e.what());
            }
        }
    };
    // Tiles build independently, so they share out over threads; they join the mesh in grid order
    // whatever the thread count, so the mesh is the same on every run.
    const unsigned int cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned int wanted = m_settings.buildThreads > 0
                                    ? static_cast<unsigned int>(m_settings.buildThreads)
                                    : std::min(cores, 8u);
    // Adds a thread only for every four tiles: 10 jobs allow 2 threads, and 3 jobs stay on the
    // calling thread. That thread also works, so the loop below starts at 1.
    const size_t threadCount = std::min<size_t>(wanted, std::max<size_t>(jobs.size() / 4, 1));
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threadCount; ++i) {
        helpers.emplace_back(work);
    }
    work();
    // The workers refer to locals of this function, and their results may only be read once they
    // have finished.
    for (std::thread& helper : helpers) {
        helper.join();
    }

    for (size_t job = 0; job < jobs.size(); ++job) {
        if (!errors[job].empty()) {
            return fail(std::move(errors[job]));
        }
        TileData& tile = tiles[job];
        if (!tile.data) {
            continue;
        }
        // On failure Detour has not taken the block, so `tile.data` still frees it, and the
        // returned null mesh drops the tiles added so far.
        if (dtStatusFailed(navMesh->addTile(tile.data.get(), tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            return fail(fmt::format("navigation build: tile ({}, {}) could not be added",
                                    jobs[job] % static_cast<size_t>(grid.tilesX),
                                    jobs[job] / static_cast<size_t>(grid.tilesX)));
        }
        // The mesh frees the data with the tile from here on.
        static_cast<void>(tile.data.release());
        ++result.tileCount;
        result.polygonCount += tile.polygons;
    }
    if (result.tileCount == 0) {
        return fail("navigation build: the geometry has no walkable surface for the agent");
    }
    result.ok = true;
    return navMesh;
}

}  // namespace sky
