#include "engine/render/Terrain.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"

namespace kx {

namespace {

// A small steady brightness change per corner breaks up large flat areas of one colour.
float Jitter(int x, int z, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^
               static_cast<uint32_t>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return 0.96f + 0.08f * static_cast<float>(h & 1023u) / 1023.0f;
}

}  // namespace

void Terrain::SetData(std::shared_ptr<TerrainData> data) {
  _data = std::move(data);
  _chunksDirty = true;
}

float Terrain::HeightAt(const Vec3& worldPoint) const {
  Vec3 corner = GetTransform().Position();
  if (!_data) {
    return corner.y;
  }
  return corner.y + _data->HeightAt(worldPoint.x - corner.x, worldPoint.z - corner.z);
}

Vec4 Terrain::WeightsAt(const Vec3& worldPoint) const {
  if (!_data) {
    return Vec4(1.0f, 0.0f, 0.0f, 0.0f);
  }
  Vec3 corner = GetTransform().Position();
  return _data->WeightsAt(worldPoint.x - corner.x, worldPoint.z - corner.z);
}

Vec3 Terrain::NormalAt(const Vec3& worldPoint) const {
  if (!_data) {
    return kVecUp;
  }
  Vec3 corner = GetTransform().Position();
  return _data->NormalAt(worldPoint.x - corner.x, worldPoint.z - corner.z);
}

void Terrain::SetChunkCells(int cells) {
  _chunkCells = std::max(1, cells);
  _chunksDirty = true;
}

const std::vector<Terrain::Chunk>& Terrain::Chunks() {
  if (_chunksDirty) {
    BuildChunks();
    _chunksDirty = false;
  }
  return _chunks;
}

void Terrain::BuildChunks() {
  _chunks.clear();
  if (!_data || _data->resolution < 2 ||
      _data->heights.size() < static_cast<size_t>(_data->resolution) * _data->resolution) {
    return;
  }
  const TerrainData& d = *_data;
  const int cells = d.resolution - 1;
  const float cell = d.CellSize();
  const bool painted = d.layerWeights.size() == d.heights.size();
  auto point = [&](int x, int z) {
    return Vec3(static_cast<float>(x) * cell, d.HeightAtSample(x, z), static_cast<float>(z) * cell);
  };
  auto color = [&](int x, int z) {
    Vec4 w = painted ? d.layerWeights[static_cast<size_t>(z * d.resolution + x)] : Vec4(1, 0, 0, 0);
    float sum = w.x + w.y + w.z + w.w;
    w = sum > kEpsilon ? w / sum : Vec4(1, 0, 0, 0);
    return d.layerColors[0] * w.x + d.layerColors[1] * w.y + d.layerColors[2] * w.z + d.layerColors[3] * w.w;
  };
  // Shared corners: the renderer works out each facet's normal per pixel, so the ground
  // stays faceted while every corner is shaded once.
  for (int cz = 0; cz < cells; cz += _chunkCells) {
    for (int cx = 0; cx < cells; cx += _chunkCells) {
      Chunk chunk;
      Mesh& m = chunk.mesh;
      int endX = std::min(cells, cx + _chunkCells), endZ = std::min(cells, cz + _chunkCells);
      int columns = endX - cx + 1;
      size_t corners = static_cast<size_t>(columns) * (endZ - cz + 1);
      m.positions.reserve(corners);
      m.normals.reserve(corners);
      m.colors.reserve(corners);
      m.indices.reserve(static_cast<size_t>(endX - cx) * (endZ - cz) * 6);
      for (int z = cz; z <= endZ; ++z) {
        for (int x = cx; x <= endX; ++x) {
          m.positions.push_back(point(x, z));
          m.normals.push_back(d.NormalAt(static_cast<float>(x) * cell, static_cast<float>(z) * cell));
          Vec4 col = color(x, z);
          m.colors.push_back(Vec4(Vec3(col) * Jitter(x, z, 0), 1.0f));
        }
      }
      auto at = [&](int x, int z) { return static_cast<uint32_t>((z - cz) * columns + (x - cx)); };
      for (int z = cz; z < endZ; ++z) {
        for (int x = cx; x < endX; ++x) {
          // Alternate the diagonal so the facets do not line up in stripes.
          if (((x + z) & 1) == 0) {
            m.indices.insert(m.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            m.indices.insert(m.indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
          } else {
            m.indices.insert(m.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            m.indices.insert(m.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
          }
        }
      }
      m.MarkChanged();
      chunk.bounds = m.LocalBounds();
      _chunks.push_back(std::move(chunk));
    }
  }
}

void Terrain::OnEnable() { GetScene().System<RenderScene>().Add(*this); }

void Terrain::OnDisable() { GetScene().System<RenderScene>().Remove(*this); }

}  // namespace kx
