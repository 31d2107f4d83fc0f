#pragma once

#include <memory>
#include <vector>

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
  /// Share of the surface drawn, 0..1: below 1 a fine screen-door pattern leaves the rest
  /// open, so the mesh fades without sorting; at 0 it is not drawn. Its shadow stays.
  float Opacity() const { return _opacity; }
  void SetOpacity(float opacity) { _opacity = Clamp01(opacity); }
  /// Whether the mesh casts a shadow from the sun.
  bool CastShadows() const { return _castShadows; }
  void SetCastShadows(bool cast) { _castShadows = cast; }
  /// Not drawn beyond this distance from the camera to its bounds, world units (0: always).
  float CullDistance() const { return _cullDistance; }
  void SetCullDistance(float distance) { _cullDistance = distance; }
  /// Adds a cheaper mesh drawn instead from fromDistance (world units) from the camera on;
  /// of several, the one with the largest distance reached is drawn.
  void AddLod(std::shared_ptr<const Mesh> mesh, float fromDistance);
  /// Forgets the cheaper meshes.
  void ClearLods() { _lods.clear(); }
  /// The mesh to draw at a distance from the camera, or nullptr when none is drawn there;
  /// a detail scale over 1 takes the cheaper meshes that much nearer (the cull stays put).
  const Mesh* MeshAt(float distance, float detailScale = 1.0f) const;
  /// Bounds of the mesh in world space (a box around the transformed local bounds).
  RenderBounds WorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const Mesh> _mesh;
  struct Lod {
    std::shared_ptr<const Mesh> mesh;
    float fromDistance;
  };
  std::vector<Lod> _lods;
  Material _material;
  float _cullDistance = 0.0f;
  float _opacity = 1.0f;
  bool _castShadows = true;
};

/// The world box around a local box moved by a matrix.
RenderBounds TransformRenderBounds(const RenderBounds& local, const Mat4& transform);

}  // namespace kx
