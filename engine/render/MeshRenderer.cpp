/*
 * Registers with the scene's RenderScene while enabled, and answers which mesh to draw at a
 * distance and what world box it fills. AddLod keeps the cheaper meshes sorted by distance, and
 * MeshAt depends on that order to stop at the first one out of reach.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"

namespace kx {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material)
    : _mesh(std::move(mesh)), _material(material) {}

void MeshRenderer::AddLod(std::shared_ptr<const Mesh> mesh, float fromDistance) {
  auto at =
      std::find_if(_lods.begin(), _lods.end(), [&](const Lod& l) { return l.fromDistance > fromDistance; });
  _lods.insert(at, Lod{std::move(mesh), fromDistance});
}

const Mesh* MeshRenderer::MeshAt(float distance, float detailScale) const {
  if (_cullDistance > 0.0f && distance > _cullDistance) {
    return nullptr;
  }
  const Mesh* mesh = _mesh.get();
  for (const Lod& l : _lods) {
    // With meshes from 20 and 50, distance 30 takes the first; a detail scale of 2 makes it 60 and
    // takes the second.
    if (distance * detailScale < l.fromDistance) {
      break;
    }
    mesh = l.mesh.get();
  }
  return mesh;
}

RenderBounds MeshRenderer::WorldBounds() const {
  if (!_mesh) {
    Vec3 p = GetTransform().Position();
    return RenderBounds{p, p};
  }
  return TransformRenderBounds(_mesh->LocalBounds(), GetTransform().LocalToWorld());
}

void MeshRenderer::OnEnable() { GetScene().System<RenderScene>().Add(*this); }

void MeshRenderer::OnDisable() { GetScene().System<RenderScene>().Remove(*this); }

RenderBounds TransformRenderBounds(const RenderBounds& local, const Mat4& m) {
  Vec3 centre = Vec3(m * Vec4(local.Center(), 1.0f));
  Vec3 e = local.Extents();
  Vec3 extent(0.0f);
  // Absolute values add up each axis's largest reach, so a quarter turn about y turns half sizes
  // (2, 1, 1) into (1, 1, 2).
  for (int axis = 0; axis < 3; ++axis) {
    extent += glm::abs(Vec3(m[axis])) * e[axis];
  }
  return RenderBounds{centre - extent, centre + extent};
}

}  // namespace kx
