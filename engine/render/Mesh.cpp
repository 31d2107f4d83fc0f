/*
 * Gives each constructed mesh its own id and keeps a version that rises when its contents are
 * replaced or marked as changed. An upload cache can compare the two with what it holds. Edits to
 * the public arrays go unnoticed until MarkChanged runs, which also refreshes the cached bounds;
 * IsValid checks that the arrays fit together.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace kx {

namespace {
// Atomic so that meshes built on several threads at once still get distinct ids.
std::atomic<uint64_t> gNextMeshId{1};
}

Mesh::Mesh() : _id(gNextMeshId.fetch_add(1)) {}

Mesh::Mesh(const Mesh& o)
    : positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      boneIndices(o.boneIndices),
      boneWeights(o.boneWeights),
      indices(o.indices),
      _id(gNextMeshId.fetch_add(1)),
      _bounds(o._bounds) {}

// A mesh built by moving takes a new id too, and its version starts at 1.
Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      colors(std::move(o.colors)),
      uvs(std::move(o.uvs)),
      boneIndices(std::move(o.boneIndices)),
      boneWeights(std::move(o.boneWeights)),
      indices(std::move(o.indices)),
      _id(gNextMeshId.fetch_add(1)),
      _bounds(o._bounds) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    boneIndices = o.boneIndices;
    boneWeights = o.boneWeights;
    indices = o.indices;
    _bounds = o._bounds;
    // The id stays with this object, so only the version tells that the contents differ.
    ++_version;
  }
  return *this;
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
  if (this != &o) {
    positions = std::move(o.positions);
    normals = std::move(o.normals);
    colors = std::move(o.colors);
    uvs = std::move(o.uvs);
    boneIndices = std::move(o.boneIndices);
    boneWeights = std::move(o.boneWeights);
    indices = std::move(o.indices);
    _bounds = o._bounds;
    ++_version;
  }
  return *this;
}

void Mesh::MarkChanged() {
  ++_version;
  if (positions.empty()) {
    _bounds = RenderBounds{};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: positions 3 and 5 on an axis give
  // 3..5, not 0..5.
  RenderBounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  _bounds = b;
}

int Mesh::MaxBoneIndex() const {
  int most = -1;
  for (size_t v = 0; v < boneIndices.size() && v < boneWeights.size(); ++v) {
    for (int k = 0; k < 4; ++k) {
      // Slots with weight 0 are ignored, so their leftover indices cannot raise the result.
      if (boneWeights[v][k] > 0.0f) {
        most = std::max(most, static_cast<int>(boneIndices[v][k]));
      }
    }
  }
  return most;
}

bool Mesh::IsValid() const {
  size_t n = positions.size();
  if (normals.size() != n || (!colors.empty() && colors.size() != n) || (!uvs.empty() && uvs.size() != n)) {
    return false;
  }
  if (indices.size() % 3 != 0) {
    return false;
  }
  if (!boneIndices.empty() || !boneWeights.empty()) {
    if (boneIndices.size() != n || boneWeights.size() != n) {
      return false;
    }
    // A vertex whose weights do not add up to 1 would shrink toward the object's origin.
    for (const Vec4& w : boneWeights) {
      if (w.x < 0.0f || w.y < 0.0f || w.z < 0.0f || w.w < 0.0f ||
          std::fabs(w.x + w.y + w.z + w.w - 1.0f) > 1e-3f) {
        return false;
      }
    }
  }
  return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

}  // namespace kx
