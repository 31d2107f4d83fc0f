/*
 * Turns triangles into a Detour navmesh made of square tiles. Build lays out the tile grid, sorts
 * the triangles into the tiles they touch, lets a few threads run the Recast steps tile by tile,
 * and adds the finished tiles to the mesh on the calling thread. The threads share read-only input
 * and an atomic counter, and write to separate result slots. BuildCached hashes the same inputs
 * into a key and bakes only when the cache gives no mesh for it.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/detail/NavMeshImpl.h"

namespace kx {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads vertices as packed floats");

namespace {

using detail::kRefBits;
// A bump invalidates every cache file written by an older bake.
constexpr uint64_t kBakeVersion = 2;

// Tile data allocated by Detour, to be handed to the mesh or released with dtFree. Null data means
// that nothing in the tile is walkable or that a step failed.
struct TileResult {
  unsigned char* data = nullptr;
  int size = 0;
};

class QuietContext : public rcContext {
 public:
  QuietContext() : rcContext(false) {}
};

// The Recast steps of one tile, with the intermediate results freed on every exit.
class TileBaker {
 public:
  TileBaker(const NavMeshSettings& s, const rcConfig& base, const float* verts, int vertCount,
            const int* indices)
      : _settings(s), _base(base), _verts(verts), _vertCount(vertCount), _indices(indices) {}

  // Each step runs only if the ones before it succeeded, while the frees run either way, so a
  // failure ends in a null result. The member buffers are reused from tile to tile, so one baker
  // must not serve two threads.
  TileResult Bake(const std::vector<int>& tris, int tx, int tz, const Vec3& areaMin, const Vec3& areaMax) {
    const float* orig = &areaMin.x;
    const float minY = areaMin.y, maxY = areaMax.y;
    _areaMin = areaMin;
    _areaMax = areaMax;
    TileResult result;
    if (tris.empty()) {
      return result;
    }
    rcConfig cfg = _base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The border on each side lets neighbouring tiles see the same surroundings, so their edges
    // meet. By default a tile is 38.4 units wide and the border 1.5: tile 0 of an area starting at
    // -50 covers -51.5 to -10.1.
    cfg.bmin[0] = orig[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[2] = orig[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = orig[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[2] = orig[2] + static_cast<float>(tz + 1) * tileWorld + border;

    _tris.clear();
    float lo = maxY, hi = minY;
    for (int t : tris) {
      for (int k = 0; k < 3; ++k) {
        const int v = _indices[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)];
        _tris.push_back(v);
        lo = std::min(lo, _verts[v * 3 + 1]);
        hi = std::max(hi, _verts[v * 3 + 1]);
      }
    }
    // Every tile shares one vertical voxel grid, with its origin a hair above a cell boundary:
    // surfaces at round heights then land on their own cell instead of one cell higher.
    const float floorY = std::max(minY, lo - 1.0f);
    // With cells 0.1 high and the lowest vertex at 0, the grid starts at -0.999. That ground is
    // 9.99 cells up and rounds up to 10; without the lift, a rounding error could make it 11.
    cfg.bmin[1] = std::floor(floorY / cfg.ch) * cfg.ch + 0.01f * cfg.ch;
    cfg.bmax[1] = std::min(maxY, hi + _settings.agentHeight);
    if (cfg.bmax[1] <= cfg.bmin[1]) {
      return result;
    }
    const int triCount = static_cast<int>(tris.size());
    // Recast marks only the triangles that are flat enough and leaves the other entries alone, so
    // the marks of the previous tile have to be cleared.
    _areas.assign(tris.size(), 0);

    rcHeightfield* solid = rcAllocHeightfield();
    if (!solid ||
        !rcCreateHeightfield(&_ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
      rcFreeHeightField(solid);
      return result;
    }
    rcMarkWalkableTriangles(&_ctx, cfg.walkableSlopeAngle, _verts, _vertCount, _tris.data(), triCount,
                            _areas.data());
    bool ok = rcRasterizeTriangles(&_ctx, _verts, _vertCount, _tris.data(), _areas.data(), triCount, *solid,
                                   cfg.walkableClimb);
    if (ok) {
      // The order matters: the first filter makes low obstacles walkable again, and the ledge
      // filter after it can still rule out spans beside a drop. The other way round, the first
      // would undo part of the second.
      rcFilterLowHangingWalkableObstacles(&_ctx, cfg.walkableClimb, *solid);
      rcFilterLedgeSpans(&_ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
      rcFilterWalkableLowHeightSpans(&_ctx, cfg.walkableHeight, *solid);
    }
    rcCompactHeightfield* chf = ok ? rcAllocCompactHeightfield() : nullptr;
    ok = chf && rcBuildCompactHeightfield(&_ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    ok = ok && rcErodeWalkableArea(&_ctx, cfg.walkableRadius, *chf);
    // Clipping follows erosion so that the area's edge does not count as a wall; clipped earlier,
    // the mesh would stop an agent radius short of the bounds.
    if (ok) {
      ClipToArea(*chf, cfg);
    }
    ok = ok && rcBuildDistanceField(&_ctx, *chf) &&
         rcBuildRegions(&_ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = ok ? rcAllocContourSet() : nullptr;
    ok = cset && rcBuildContours(&_ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
         cset->nconts > 0;
    rcPolyMesh* pmesh = ok ? rcAllocPolyMesh() : nullptr;
    ok = pmesh && rcBuildPolyMesh(&_ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcFreeContourSet(cset);
    rcPolyMeshDetail* dmesh = ok ? rcAllocPolyMeshDetail() : nullptr;
    ok = dmesh &&
         rcBuildPolyMeshDetail(&_ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    if (ok && pmesh->npolys > 0) {
      for (int i = 0; i < pmesh->npolys; ++i) {
        // Recast leaves the flags at 0, and Detour's standard query filter passes only polygons
        // that share a flag bit with it.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? detail::kWalkableFlag : 0;
      }
      dtNavMeshCreateParams p;
      std::memset(&p, 0, sizeof(p));
      p.verts = pmesh->verts;
      p.vertCount = pmesh->nverts;
      p.polys = pmesh->polys;
      p.polyAreas = pmesh->areas;
      p.polyFlags = pmesh->flags;
      p.polyCount = pmesh->npolys;
      p.nvp = pmesh->nvp;
      p.detailMeshes = dmesh->meshes;
      p.detailVerts = dmesh->verts;
      p.detailVertsCount = dmesh->nverts;
      p.detailTris = dmesh->tris;
      p.detailTriCount = dmesh->ntris;
      p.tileX = tx;
      p.tileY = tz;
      // These bounds no longer include the border, which rcBuildContours took off; those in cfg
      // still do.
      rcVcopy(p.bmin, pmesh->bmin);
      rcVcopy(p.bmax, pmesh->bmax);
      p.walkableHeight = _settings.agentHeight;
      p.walkableRadius = _settings.agentRadius;
      p.walkableClimb = _settings.maxClimb;
      p.cs = cfg.cs;
      p.ch = cfg.ch;
      p.buildBvTree = true;
      if (!dtCreateNavMeshData(&p, &result.data, &result.size)) {
        result = TileResult{};
      }
    }
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return result;
  }

 private:
  // Tiles overhang the area's far edges: nothing outside the area is walkable.
  void ClipToArea(rcCompactHeightfield& chf, const rcConfig& cfg) {
    // The boxes cover everything beyond the four sides of the area, over the full height of the
    // grid. Three default tiles span 115.2 units, so on a 100 unit area the last 15.2 are cut
    // here.
    const float big = 1e6f;
    const float lo = cfg.bmin[1] - 1.0f, hi = cfg.bmax[1] + 1.0f;
    const float boxes[4][6] = {
        {-big, lo, -big, _areaMin.x, hi, big},
        {_areaMax.x, lo, -big, big, hi, big},
        {-big, lo, -big, big, hi, _areaMin.z},
        {-big, lo, _areaMax.z, big, hi, big},
    };
    for (const auto& b : boxes) {
      rcMarkBoxArea(&_ctx, b, b + 3, RC_NULL_AREA, chf);
    }
  }

  const NavMeshSettings& _settings;
  Vec3 _areaMin{0.0f};
  Vec3 _areaMax{0.0f};
  const rcConfig& _base;
  const float* _verts;
  int _vertCount;
  const int* _indices;
  QuietContext _ctx;
  std::vector<int> _tris;
  std::vector<unsigned char> _areas;
};

// Converts world units to voxel counts, rounding height and radius up and climb down so that the
// agent is never taken for smaller or more able than it is. The defaults give 18 cells of height,
// 4 of climb and a radius of 2 (0.4 / 0.3 = 1.33). Bake fills in the bounds per tile.
rcConfig MakeConfig(const NavMeshSettings& s) {
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = s.maxEdgeError / s.cellSize;
  const float cellArea = s.cellSize * s.cellSize;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / cellArea);
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / cellArea);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // The erosion radius plus three spare cells, so that walls just outside a tile still push its
  // mesh back. By default the border is 5 and the width 128 + 2 * 5 = 138.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0.0f : s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailMaxError;
  return cfg;
}

class Hasher {
 public:
  // Takes eight bytes at a time, then the rest padded with zeros and marked with the size, so that
  // trailing zeros still count. A 12 byte block gives one full word and a four byte tail. Size 0
  // reads nothing.
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      Mix(word);
    }
    uint64_t tail = 0;
    if (size > i) {
      std::memcpy(&tail, p + i, size - i);
    }
    Mix(tail ^ (static_cast<uint64_t>(size) << 56));
  }
  void Float(float f) { Bytes(&f, sizeof(f)); }
  uint64_t Value() const { return _h; }

 private:
  void Mix(uint64_t w) {
    _h ^= w + 0x9e3779b97f4a7c15ull + (_h << 6) + (_h >> 2);
    _h *= 0xff51afd7ed558ccdull;
    _h ^= _h >> 33;
  }
  uint64_t _h = 0xcbf29ce484222325ull;
};

}  // namespace

NavMeshBuilder::NavMeshBuilder(const NavMeshSettings& settings) : _settings(settings) {}

std::unique_ptr<NavMesh> NavMeshBuilder::Build(std::span<const Vec3> vertices, std::span<const int> indices,
                                               const Vec3& boundsMin, const Vec3& boundsMax) const {
  auto mesh = std::make_unique<NavMesh>();
  const rcConfig base = MakeConfig(_settings);
  const float tileWorld = static_cast<float>(_settings.tileSize) * _settings.cellSize;
  const Vec3 extent = boundsMax - boundsMin;
  // Written as a negated test so that NaN bounds also end up here.
  if (!(extent.x > 0.0f && extent.y > 0.0f && extent.z > 0.0f) || tileWorld <= 0.0f) {
    Log::Error("NavMeshBuilder: the bake area is empty.");
    return mesh;
  }
  const int tilesX = std::max(1, static_cast<int>(std::ceil(extent.x / tileWorld)));
  const int tilesZ = std::max(1, static_cast<int>(std::ceil(extent.z / tileWorld)));

  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  rcVcopy(params.orig, &boundsMin.x);
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  // Tile and polygon numbers share kRefBits bits. A 100 by 100 area has 3 by 3 default tiles; log2
  // of 9 is 3.17, so they take 4 bits and maxTiles becomes 16.
  const int tileBits = static_cast<int>(std::ceil(std::log2(static_cast<double>(tilesX) * tilesZ)));
  // At least 6 bits must remain, which is room for 64 polygons per tile.
  if (tileBits > kRefBits - 6) {
    Log::Error("NavMeshBuilder: the bake area has too many tiles (" + std::to_string(tilesX * tilesZ) + ").");
    return mesh;
  }
  const int polyBits = std::min(kRefBits - tileBits, 16);
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (!mesh->Impl().Init(params)) {
    Log::Error("NavMeshBuilder: the navmesh could not be set up.");
    return mesh;
  }

  // Bucket triangles by the tiles (with their borders) that their footprint touches.
  const float border = static_cast<float>(base.borderSize) * base.cs;
  const auto* verts = reinterpret_cast<const float*>(vertices.data());
  const int vertCount = static_cast<int>(vertices.size());
  std::vector<std::vector<int>> tileTris(static_cast<size_t>(tilesX * tilesZ));
  int badTriangles = 0;
  const size_t triCount = indices.size() / 3;
  for (size_t t = 0; t < triCount; ++t) {
    const int a = indices[t * 3], b = indices[t * 3 + 1], c = indices[t * 3 + 2];
    // Recast would read these vertices without checking, so the triangle is left out and counted.
    if (a < 0 || b < 0 || c < 0 || a >= vertCount || b >= vertCount || c >= vertCount) {
      ++badTriangles;
      continue;
    }
    const Vec3& va = vertices[static_cast<size_t>(a)];
    const Vec3& vb = vertices[static_cast<size_t>(b)];
    const Vec3& vc = vertices[static_cast<size_t>(c)];
    const Vec3 lo = glm::min(va, glm::min(vb, vc));
    const Vec3 hi = glm::max(va, glm::max(vb, vc));
    if (hi.y < boundsMin.y || lo.y > boundsMax.y) {
      continue;
    }
    // A triangle near a tile edge goes to both tiles. With the defaults and an area starting at
    // -50, x from -13 to -12 gives 35.5 / 38.4 and 39.5 / 38.4, that is tiles 0 and 1. Beyond the
    // grid, x0 ends up above x1 and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - border - boundsMin.x) / tileWorld)));
    const int x1 =
        std::min(tilesX - 1, static_cast<int>(std::floor((hi.x + border - boundsMin.x) / tileWorld)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - border - boundsMin.z) / tileWorld)));
    const int z1 =
        std::min(tilesZ - 1, static_cast<int>(std::floor((hi.z + border - boundsMin.z) / tileWorld)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        tileTris[static_cast<size_t>(z * tilesX + x)].push_back(static_cast<int>(t));
      }
    }
  }
  if (badTriangles > 0) {
    Log::Error("NavMeshBuilder: " + std::to_string(badTriangles) + " triangles index missing vertices.");
  }

  // Tiles are independent until they join the mesh, so the bake spreads them over cores.
  std::vector<TileResult> results(tileTris.size());
  // Each worker takes the next unclaimed tile, so a slow tile does not hold up the rest. The
  // results vector already has its full size and each slot has one writer, so no lock is needed.
  std::atomic<size_t> next{0};
  auto work = [&] {
    TileBaker baker(_settings, base, verts, vertCount, indices.data());
    for (size_t i = next++; i < tileTris.size(); i = next++) {
      const int tx = static_cast<int>(i) % tilesX;
      const int tz = static_cast<int>(i) / tilesX;
      results[i] = baker.Bake(tileTris[i], tx, tz, boundsMin, boundsMax);
    }
  };
  const size_t busy =
      std::count_if(tileTris.begin(), tileTris.end(), [](const auto& v) { return !v.empty(); });
  // The count includes the calling thread: 16 cores and 9 busy tiles give 8, so seven threads
  // start. It is 0 when no tile has triangles, and then only the caller runs. The 1 covers
  // hardware_concurrency reporting 0.
  const size_t workers =
      std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), std::min<size_t>(busy, 8));
  std::vector<std::thread> threads;
  for (size_t i = 1; i < workers; ++i) {
    threads.emplace_back(work);
  }
  work();
  for (auto& t : threads) {
    t.join();
  }

  int dropped = 0;
  for (TileResult& r : results) {
    if (!r.data) {
      continue;
    }
    const auto* header = reinterpret_cast<const dtMeshHeader*>(r.data);
    if (header->polyCount > params.maxPolys || !mesh->Impl().AddTile(r.data, r.size)) {
      // Only a tile refused before AddTile is freed here; data that went into that call is not
      // touched again, whatever it returned.
      if (header->polyCount > params.maxPolys) {
        dtFree(r.data);
      }
      ++dropped;
    }
  }
  if (dropped > 0) {
    Log::Error("NavMeshBuilder: " + std::to_string(dropped) + " tiles did not fit the navmesh.");
  }
  return mesh;
}

// Everything that shapes the bake has to go in here. A new setting that is not hashed would let an
// old cache file pass for the new bake.
uint64_t NavMeshBuilder::CacheKey(std::span<const Vec3> vertices, std::span<const int> indices,
                                  const Vec3& boundsMin, const Vec3& boundsMax) const {
  Hasher h;
  h.Bytes(&kBakeVersion, sizeof(kBakeVersion));
  h.Bytes(vertices.data(), vertices.size_bytes());
  h.Bytes(indices.data(), indices.size_bytes());
  const NavMeshSettings& s = _settings;
  for (float f :
       {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight, s.minRegionArea,
        s.mergeRegionArea, s.maxEdgeLength, s.maxEdgeError, s.detailSampleDistance, s.detailMaxError,
        boundsMin.x, boundsMin.y, boundsMin.z, boundsMax.x, boundsMax.y, boundsMax.z}) {
    h.Float(f);
  }
  h.Bytes(&s.tileSize, sizeof(s.tileSize));
  return h.Value();
}

std::unique_ptr<NavMesh> NavMeshBuilder::BuildCached(std::span<const Vec3> vertices,
                                                     std::span<const int> indices, const Vec3& boundsMin,
                                                     const Vec3& boundsMax, bool* fromCache) const {
  const uint64_t key = CacheKey(vertices, indices, boundsMin, boundsMax);
  if (auto cached = NavMeshCache::Load(key)) {
    if (fromCache) {
      *fromCache = true;
    }
    return cached;
  }
  if (fromCache) {
    *fromCache = false;
  }
  auto mesh = Build(vertices, indices, boundsMin, boundsMax);
  // The result of Save is not passed on: the mesh in memory is usable either way, and without a
  // file the next run bakes again.
  NavMeshCache::Save(key, *mesh);
  return mesh;
}

}  // namespace kx
