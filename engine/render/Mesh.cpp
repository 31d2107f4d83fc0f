#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace kx {

namespace {
std::atomic<uint64_t> gNextMeshId{1};
}

Mesh::Mesh() : _id(gNextMeshId.fetch_add(1)) {}

Mesh::Mesh(const Mesh& o)
    : positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      indices(o.indices),
      _id(gNextMeshId.fetch_add(1)),
      _bounds(o._bounds) {}

Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      colors(std::move(o.colors)),
      uvs(std::move(o.uvs)),
      indices(std::move(o.indices)),
      _id(gNextMeshId.fetch_add(1)),
      _bounds(o._bounds) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    indices = o.indices;
    _bounds = o._bounds;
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
  RenderBounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  _bounds = b;
}

bool Mesh::IsValid() const {
  size_t n = positions.size();
  if (normals.size() != n || (!colors.empty() && colors.size() != n) || (!uvs.empty() && uvs.size() != n)) {
    return false;
  }
  if (indices.size() % 3 != 0) {
    return false;
  }
  return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

}  // namespace kx
