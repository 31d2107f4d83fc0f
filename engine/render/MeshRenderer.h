#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace kx {

class Mesh;
struct RenderBounds;

/// Draws a mesh with a material at its object's pose.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material);

  /// The mesh drawn (shared between renderers), or nullptr.
  const Mesh* GetMesh() const { return _mesh.get(); }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
  Material& GetMaterial() { return _material; }
  const Material& GetMaterial() const { return _material; }
  void SetMaterial(const Material& material) { _material = material; }
  /// Whether the mesh casts a shadow from the sun.
  bool CastShadows() const { return _castShadows; }
  void SetCastShadows(bool cast) { _castShadows = cast; }
  /// Bounds of the mesh in world space (a box around the transformed local bounds).
  RenderBounds WorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const Mesh> _mesh;
  Material _material;
  bool _castShadows = true;
};

/// The world box around a local box moved by a matrix.
RenderBounds TransformRenderBounds(const RenderBounds& local, const Mat4& transform);

}  // namespace kx
