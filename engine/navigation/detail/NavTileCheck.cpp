/*
 * Vets navmesh parameters and raw tile bytes meant for Detour, returning text that names the first
 * problem met. The tile check runs in a fixed order: header size, format, signs of the counts,
 * then their sum against the data size. Only then does it form pointers into the block, because
 * the loops over polygons, detail meshes, volume nodes and off-mesh links rely on those counts.
 * Nothing is kept between calls.
 */
#include "engine/navigation/detail/NavTileCheck.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>

#include "engine/navigation/detail/NavMeshImpl.h"

namespace kx::detail {

namespace {

constexpr uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Exact for powers of two, which is why the caller tests PowerOfTwo first: 4096 gives 12.
int Log2(int v) {
  int bits = 0;
  while ((1 << bits) < v) {
    ++bits;
  }
  return bits;
}

bool Finite(const float* v, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (!std::isfinite(v[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string CheckMeshParams(const dtNavMeshParams& p) {
  if (!Finite(p.orig, 3) || !std::isfinite(p.tileWidth) || !std::isfinite(p.tileHeight) ||
      p.tileWidth <= 0.0f || p.tileHeight <= 0.0f) {
    return "bad tile grid";
  }
  // 1024 tiles and 4096 polygons need 10 + 12 = 22 bits and just fit; 8192 polygons would make it
  // 23 and be refused.
  if (!PowerOfTwo(p.maxTiles) || !PowerOfTwo(p.maxPolys) || Log2(p.maxTiles) + Log2(p.maxPolys) > kRefBits) {
    return "bad tile or polygon limit";
  }
  return {};
}

std::string CheckTileData(const unsigned char* data, size_t size, const dtNavMeshParams& params) {
  if (size < sizeof(dtMeshHeader)) {
    return "tile shorter than its header";
  }
  const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
  if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) {
    return "tile of another format";
  }
  const int counts[] = {h->polyCount,       h->vertCount,      h->maxLinkCount, h->detailMeshCount,
                        h->detailVertCount, h->detailTriCount, h->bvNodeCount,  h->offMeshConCount};
  // A negative count would turn into a huge value in the unsigned sums below.
  for (int c : counts) {
    if (c < 0) {
      return "negative count in a tile";
    }
  }
  // The same layout Detour reads, summed in 64 bits so no count can wrap it.
  const uint64_t header = Align4(sizeof(dtMeshHeader));
  const uint64_t verts = Align4(sizeof(float) * 3 * uint64_t(h->vertCount));
  const uint64_t polys = Align4(sizeof(dtPoly) * uint64_t(h->polyCount));
  const uint64_t links = Align4(sizeof(dtLink) * uint64_t(h->maxLinkCount));
  const uint64_t detailMeshes = Align4(sizeof(dtPolyDetail) * uint64_t(h->detailMeshCount));
  const uint64_t detailVerts = Align4(sizeof(float) * 3 * uint64_t(h->detailVertCount));
  const uint64_t detailTris = Align4(4 * uint64_t(h->detailTriCount));
  const uint64_t bvNodes = Align4(sizeof(dtBVNode) * uint64_t(h->bvNodeCount));
  const uint64_t offMesh = Align4(sizeof(dtOffMeshConnection) * uint64_t(h->offMeshConCount));
  // Equality refuses leftover bytes as well as missing ones, and the section pointers below depend
  // on it.
  if (header + verts + polys + links + detailMeshes + detailVerts + detailTris + bvNodes + offMesh != size) {
    return "tile counts do not match its size";
  }
  // Ground polygons come first and off-mesh ones follow from offMeshBase, with one detail mesh per
  // ground polygon: 10 polygons with 2 connections need a base and a detail count of 8.
  if (h->polyCount > params.maxPolys || h->offMeshBase < 0 ||
      h->offMeshBase + h->offMeshConCount != h->polyCount || h->detailMeshCount != h->offMeshBase) {
    return "tile polygon counts disagree";
  }
  if (!Finite(h->bmin, 3) || !Finite(h->bmax, 3) || !std::isfinite(h->bvQuantFactor)) {
    return "tile bounds are not numbers";
  }

  const unsigned char* at = data + header;
  const auto* vertData = reinterpret_cast<const float*>(at);
  const auto* polyData = reinterpret_cast<const dtPoly*>(at += verts);
  // Skips the links, which Detour fills in itself when it adds the tile. The pointer stays at
  // their start, so the next line steps over them.
  const auto* detailData = reinterpret_cast<const dtPolyDetail*>((at += polys) + links);
  const auto* detailVertData = reinterpret_cast<const float*>(at += links + detailMeshes);
  const auto* detailTriData = (at += detailVerts);
  const auto* bvData = reinterpret_cast<const dtBVNode*>(at += detailTris);
  const auto* offMeshData = reinterpret_cast<const dtOffMeshConnection*>(at + bvNodes);

  if (!Finite(vertData, 3 * uint64_t(h->vertCount)) ||
      !Finite(detailVertData, 3 * uint64_t(h->detailVertCount))) {
    return "tile vertex is not a number";
  }
  for (int i = 0; i < h->polyCount; ++i) {
    const dtPoly& p = polyData[i];
    const bool offMeshPoly = i >= h->offMeshBase;
    if ((p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) != offMeshPoly ||
        (offMeshPoly ? p.vertCount != 2 : p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)) {
      return "bad polygon in a tile";
    }
    for (int j = 0; j < p.vertCount; ++j) {
      const bool outside = p.neis[j] & DT_EXT_LINK;
      // A neighbour is stored as its index plus one, with 0 for none, so polyCount itself is
      // valid. With DT_EXT_LINK set the value describes a tile side, not a polygon.
      if (p.verts[j] >= h->vertCount || (!outside && p.neis[j] > h->polyCount)) {
        return "polygon index out of its tile";
      }
    }
  }
  for (int i = 0; i < h->detailMeshCount; ++i) {
    const dtPolyDetail& d = detailData[i];
    if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h->detailVertCount) ||
        uint64_t(d.triBase) + d.triCount > uint64_t(h->detailTriCount)) {
      return "detail mesh out of its tile";
    }
    // Corner numbers run through the polygon's own vertices, then the detail ones: 4 plus 2 allows
    // 0 to 5. Using i on polyData works because detailMeshCount equals offMeshBase, which is at
    // most polyCount.
    const int corners = polyData[i].vertCount + d.vertCount;
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = detailTriData + 4 * (uint64_t(d.triBase) + t);
      if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners) {
        return "detail triangle out of its tile";
      }
    }
  }
  for (int i = 0; i < h->bvNodeCount; ++i) {
    // Negative values are skip offsets of inner nodes, not polygon indices.
    if (bvData[i].i >= h->polyCount) {
      return "bounding volume out of its tile";
    }
  }
  for (int i = 0; i < h->offMeshConCount; ++i) {
    const dtOffMeshConnection& c = offMeshData[i];
    if (c.poly < h->offMeshBase || c.poly >= h->polyCount || !Finite(c.pos, 6) || !std::isfinite(c.rad)) {
      return "off-mesh link out of its tile";
    }
  }
  return {};
}

}  // namespace kx::detail
