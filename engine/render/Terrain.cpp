#include "engine/render/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// Facets are lit flat from their last corner (the one GL hands on to the whole triangle):
// each facet gets a last corner of its own, carrying the facet's normal. A corner no facet
// has claimed yet is turned to the end (the winding is kept); else the last is copied.
void GiveFacetsTheirCorners(Mesh& m) {
  std::vector<uint8_t> claimed(m.positions.size(), 0);
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t* tri = &m.indices[t];
    if (claimed[tri[2]]) {
      if (!claimed[tri[0]]) {
        std::rotate(tri, tri + 1, tri + 3);
      } else if (!claimed[tri[1]]) {
        std::rotate(tri, tri + 2, tri + 3);
      } else {
        const uint32_t copy = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back(m.positions[tri[2]]);
        m.normals.push_back(m.normals[tri[2]]);
        m.colors.push_back(m.colors[tri[2]]);
        claimed.push_back(0);
        tri[2] = copy;
      }
    }
    claimed[tri[2]] = 1;
    const Vec3& a = m.positions[tri[0]];
    Vec3 n = SafeNormalize(glm::cross(m.positions[tri[1]] - a, m.positions[tri[2]] - a));
    m.normals[tri[2]] = n.y < 0.0f ? -n : n;
  }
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
  // Shared corners, but for one corner of each facet that carries its light: the ground
  // stays faceted while few corners are shaded more than once.
  for (int cz = 0; cz < cells; cz += _chunkCells) {
    for (int cx = 0; cx < cells; cx += _chunkCells) {
      Chunk chunk;
      int endX = std::min(cells, cx + _chunkCells), endZ = std::min(cells, cz + _chunkCells);
      int columns = endX - cx + 1, rows = endZ - cz + 1;
      std::vector<int> slot(static_cast<size_t>(columns) * rows);
      // Each level halves the samples inside; it stops while four cells still span the chunk,
      // past which the full edges cost more than the inside saves.
      for (int step = 1; (endX - cx) % step == 0 && (endZ - cz) % step == 0 &&
                         (step == 1 || (step * 4 <= endX - cx && step * 4 <= endZ - cz));
           step *= 2) {
        Mesh m;
        std::fill(slot.begin(), slot.end(), -1);
        auto at = [&](int x, int z) {
          int& s = slot[static_cast<size_t>((z - cz) * columns + (x - cx))];
          if (s < 0) {
            s = static_cast<int>(m.positions.size());
            m.positions.push_back(point(x, z));
            m.normals.push_back(d.NormalAt(static_cast<float>(x) * cell, static_cast<float>(z) * cell));
            m.colors.push_back(Vec4(Vec3(color(x, z)) * Jitter(x, z, 0), 1.0f));
          }
          return static_cast<uint32_t>(s);
        };
        for (int z = cz; z < endZ; z += step) {
          for (int x = cx; x < endX; x += step) {
            int x1 = x + step, z1 = z + step;
            bool border = step > 1 && (x == cx || z == cz || x1 == endX || z1 == endZ);
            if (!border) {
              // Alternate the diagonal so the facets do not line up in stripes.
              if ((((x + z) / step) & 1) == 0) {
                m.indices.insert(m.indices.end(), {at(x, z), at(x, z1), at(x1, z1)});
                m.indices.insert(m.indices.end(), {at(x, z), at(x1, z1), at(x1, z)});
              } else {
                m.indices.insert(m.indices.end(), {at(x, z), at(x, z1), at(x1, z)});
                m.indices.insert(m.indices.end(), {at(x1, z), at(x, z1), at(x1, z1)});
              }
              continue;
            }
            // A cell on the chunk's edge takes every sample along that edge, in a fan
            // round its centre, walked the same way round as the quads above.
            uint32_t centre = at(x + step / 2, z + step / 2);
            uint32_t first = at(x, z), prev = first;
            auto edge = [&](int ax, int az, int bx, int bz, bool fine) {
              int n = fine ? step : 1;
              for (int i = 1; i <= n; ++i) {
                uint32_t next = at(ax + (bx - ax) * i / n, az + (bz - az) * i / n);
                m.indices.insert(m.indices.end(), {centre, prev, next});
                prev = next;
              }
            };
            edge(x, z, x, z1, x == cx);
            edge(x, z1, x1, z1, z1 == endZ);
            edge(x1, z1, x1, z, x1 == endX);
            edge(x1, z, x, z, z == cz);
          }
        }
        GiveFacetsTheirCorners(m);
        m.MarkChanged();
        if (step == 1) {
          chunk.mesh = std::move(m);
          chunk.bounds = chunk.mesh.LocalBounds();
          continue;
        }
        // The error of the coarse grid: its cells' corner heights blended against every sample.
        float error = 0.0f;
        for (int z = cz; z <= endZ; ++z) {
          for (int x = cx; x <= endX; ++x) {
            int x0 = cx + std::min((x - cx) / step, (endX - cx) / step - 1) * step;
            int z0 = cz + std::min((z - cz) / step, (endZ - cz) / step - 1) * step;
            float fx = static_cast<float>(x - x0) / static_cast<float>(step);
            float fz = static_cast<float>(z - z0) / static_cast<float>(step);
            float h = LerpUnclamped(
                LerpUnclamped(d.HeightAtSample(x0, z0), d.HeightAtSample(x0 + step, z0), fx),
                LerpUnclamped(d.HeightAtSample(x0, z0 + step), d.HeightAtSample(x0 + step, z0 + step), fx),
                fz);
            error = std::max(error, std::fabs(h - d.HeightAtSample(x, z)));
          }
        }
        chunk.coarse.push_back(std::move(m));
        chunk.coarseError.push_back(error);
      }
      _chunks.push_back(std::move(chunk));
    }
  }
}

void Terrain::OnEnable() { GetScene().System<RenderScene>().Add(*this); }

void Terrain::OnDisable() { GetScene().System<RenderScene>().Remove(*this); }

}  // namespace kx
