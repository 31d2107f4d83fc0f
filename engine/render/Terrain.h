#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TerrainData.h"
#include "engine/render/Mesh.h"

namespace kx {

/// Draws a height field with its painted layers blended by their weights, in square
/// chunks that are culled by distance and by the view. The terrain's corner is at its
/// object's position; the terrain is not rotated or scaled.
class Terrain : public Component {
 public:
  /// One drawable square of the terrain; meshes and bounds are relative to the corner.
  struct Chunk {
    /// Every sample of the height field.
    Mesh mesh;
    RenderBounds bounds;
    /// Coarser grids (every 2nd, 4th... sample inside; the border keeps every sample, so
    /// neighbours of any level meet without cracks).
    std::vector<Mesh> coarse;
    /// Largest height difference of each coarse grid from the full one, world units.
    std::vector<float> coarseError;
  };

  Terrain() = default;
  explicit Terrain(std::shared_ptr<TerrainData> data) : _data(std::move(data)) {}

  /// The height field (shared with the collider and the navmesh bake), or nullptr.
  const std::shared_ptr<TerrainData>& Data() const { return _data; }
  void SetData(std::shared_ptr<TerrainData> data);
  /// Call after changing heights, weights or layer colours: the chunks are rebuilt.
  void MarkChanged() { _chunksDirty = true; }

  /// Surface height under a world point (x, z), world units.
  float HeightAt(const Vec3& worldPoint) const;
  /// Painted layer weights under a world point (x, z), each 0..1, summing to 1.
  Vec4 WeightsAt(const Vec3& worldPoint) const;
  /// Surface normal under a world point.
  Vec3 NormalAt(const Vec3& worldPoint) const;

  /// Cells along each side of a chunk.
  int ChunkCells() const { return _chunkCells; }
  void SetChunkCells(int cells);
  /// Chunks further than this from the camera are not drawn, world units (0: camera far plane).
  float DrawDistance() const { return _drawDistance; }
  void SetDrawDistance(float distance) { _drawDistance = distance; }
  /// Distant chunks are drawn with coarser grids while their height error stays under
  /// this on screen, pixels (0: every chunk at full detail).
  float LodPixelError() const { return _lodPixelError; }
  void SetLodPixelError(float pixels) { _lodPixelError = pixels; }
  /// The chunks, built on first use after a change.
  const std::vector<Chunk>& Chunks();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildChunks();

  std::shared_ptr<TerrainData> _data;
  std::vector<Chunk> _chunks;
  int _chunkCells = 32;
  float _drawDistance = 0.0f;
  float _lodPixelError = 0.0f;
  bool _chunksDirty = true;
};

}  // namespace kx
