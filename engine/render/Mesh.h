#pragma once

#include <cstdint>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>

#include "engine/math/Math.h"

namespace kx {

/// An axis-aligned box, for culling.
struct RenderBounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
};

/// Indexed triangles on the CPU side: positions, normals, vertex colours, optional texture
/// coordinates and optional bone influences for skinning. The renderer uploads a mesh on
/// first use and again when its version changes. Triangles are wound so that (b - a) x (c - a) points out of
/// the front.
class Mesh {
 public:
  Mesh();
  /// Copies take a fresh id: they are separate meshes for the upload cache.
  Mesh(const Mesh& o);
  Mesh(Mesh&& o) noexcept;
  Mesh& operator=(const Mesh& o);
  Mesh& operator=(Mesh&& o) noexcept;

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  /// RGBA 0..1, one per vertex (white when empty).
  std::vector<Vec4> colors;
  /// Texture coordinates, one per vertex, or empty.
  std::vector<Vec2> uvs;
  /// Skinning, or both empty: up to four bones per vertex (indices into the skinned
  /// renderer's bone list) and their weights, which sum to 1. Unused slots weigh 0.
  std::vector<glm::u8vec4> boneIndices;
  std::vector<Vec4> boneWeights;
  std::vector<uint32_t> indices;

  /// Unique for the life of the program, for the renderer's upload cache.
  uint64_t Id() const { return _id; }
  /// Bumped by MarkChanged; the renderer uploads again when it differs.
  uint32_t Version() const { return _version; }
  /// Call after editing the arrays: recomputes the bounds and asks for a new upload.
  void MarkChanged();

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  /// Bounds of the positions, local space (valid after MarkChanged).
  const RenderBounds& LocalBounds() const { return _bounds; }
  /// Has bone influences (drawn by a skinned renderer).
  bool IsSkinned() const { return !boneIndices.empty(); }
  /// The largest bone index with a weight above 0, or -1 when the mesh is not skinned.
  int MaxBoneIndex() const;
  /// Vertex arrays agree in length, every index is in range and every vertex's bone
  /// weights are at least 0 and sum to 1.
  bool IsValid() const;

 private:
  uint64_t _id;
  uint32_t _version = 1;
  RenderBounds _bounds;
};

}  // namespace kx
