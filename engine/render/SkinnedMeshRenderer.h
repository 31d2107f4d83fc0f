#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace kx {

class Transform;

/// Draws a skinned mesh with a material: each vertex follows up to four bones of a bone
/// list, blended by its weights, and the GPU moves the vertices in the lit and shadow
/// passes. The mesh is modelled in this object's space at the bind pose; bone i of the mesh
/// is entry i of the bone list.
class SkinnedMeshRenderer : public Component {
 public:
  /// Bones a mesh may use; the vertex programs hold this many matrices.
  static constexpr int kMaxBones = 48;

  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material);

  /// The mesh drawn (shared between renderers), or nullptr.
  const Mesh* GetMesh() const { return _mesh.get(); }
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  Material& GetMaterial() { return _material; }
  const Material& GetMaterial() const { return _material; }
  void SetMaterial(const Material& material) { _material = material; }
  /// Whether the mesh casts a shadow from the sun.
  bool CastShadows() const { return _castShadows; }
  /// How much of the body is drawn, 0..1: below 1 a screen-door pattern keeps that share of
  /// its pixels (the camera fades a character it comes close to); the shadow stays whole.
  float Opacity() const { return _opacity; }
  void SetOpacity(float opacity) { _opacity = Clamp01(opacity); }
  void SetCastShadows(bool cast) { _castShadows = cast; }
  /// Not drawn beyond this distance from the camera to its bounds, world units (0: always).
  float CullDistance() const { return _cullDistance; }
  void SetCullDistance(float distance) { _cullDistance = distance; }
  /// Adds a cheaper mesh on the same bones, drawn instead from fromDistance (world units)
  /// from the camera on; of several, the one with the largest distance reached is drawn.
  /// The renderer measures these distances as through a 60 degree view, so that a narrow
  /// view (a scope) keeps the finer meshes further out.
  void AddLod(std::shared_ptr<const Mesh> mesh, float fromDistance);
  /// Forgets the cheaper meshes.
  void ClearLods();
  /// The mesh to draw at a distance from the camera, or nullptr when it is culled there;
  /// the cheaper meshes are chosen at distance x detailScale.
  const Mesh* MeshAt(float distance, float detailScale = 1.0f) const;
  /// A cheaper mesh on the same bones that casts the shadow at every distance, or nullptr
  /// to cast with the mesh drawn.
  void SetShadowMesh(std::shared_ptr<const Mesh> mesh);
  /// The mesh that casts the shadow at a distance, or nullptr when it is culled there.
  const Mesh* ShadowMeshAt(float distance, float detailScale = 1.0f) const;

  /// The bones, bound where they stand now: each inverse bind matrix is taken from the
  /// bone's world pose relative to this object at this moment.
  void SetBones(const std::vector<Transform*>& bones);
  /// The bones with their inverse bind matrices given (bind pose of each bone in this
  /// object's space, inverted), one per bone; a count that differs is reported and the
  /// missing ones are the identity.
  void SetBones(const std::vector<Transform*>& bones, const std::vector<Mat4>& inverseBinds);
  /// Number of bones in the list.
  size_t BoneCount() const { return _bones.size(); }
  /// One per bone, in the order of the list.
  const std::vector<Mat4>& InverseBindMatrices() const { return _inverseBinds; }

  /// Where a vertex of the mesh is drawn with the bones' current poses, world space: the
  /// CPU side of what the vertex program does.
  Vec3 SkinnedPosition(size_t vertex) const;
  /// A world box that holds the mesh in the bones' current poses: each bone's reach over
  /// its vertices around the bone's position. Valid after UpdateBounds.
  const RenderBounds& WorldBounds() const { return _worldBounds; }

  void OnEnable() override;
  void OnDisable() override;

  /// The renderer's side, once a frame before culling: checks a changed mesh or bone list
  /// (one error line when they do not fit) and follows the pose with the bounds. False
  /// when there is nothing to draw.
  bool UpdateBounds();
  /// The skin matrices of this frame, bone world x inverse bind relative to this object,
  /// as 3 rows of 4 floats per bone; worked out once per frame stamp however many passes
  /// draw the mesh.
  const float* SkinMatrices(int64_t frame);

 private:
  Mat4 SkinMatrix(size_t bone, const Mat4& worldToLocal) const;
  bool Check();
  bool CheckMesh(const Mesh& mesh);
  bool Unchanged() const;
  /// Every mesh it may draw: the mesh, the cheaper ones, the shadow's.
  template <class F>
  void ForEachMesh(F&& f) const;

  std::shared_ptr<const Mesh> _mesh;
  struct Lod {
    std::shared_ptr<const Mesh> mesh;
    float fromDistance;
  };
  std::vector<Lod> _lods;
  std::shared_ptr<const Mesh> _shadowMesh;
  Material _material;
  float _cullDistance = 0.0f;
  float _opacity = 1.0f;
  bool _castShadows = true;
  std::vector<Ref<Transform>> _bones;
  std::vector<Mat4> _inverseBinds;
  /// Per bone: furthest vertex it moves, in the bone's bind space; below 0 when it moves none.
  std::vector<float> _reach;
  std::vector<float> _skin;
  RenderBounds _worldBounds;
  int64_t _skinFrame = -1;
  /// The meshes and versions the last check saw.
  std::vector<std::pair<const Mesh*, uint32_t>> _checkedMeshes;
  bool _checked = false;
  bool _drawable = false;
  bool _reportedMissingBone = false;
};

}  // namespace kx
