#pragma once

#include <memory>

#include "engine/core/TerrainData.h"
#include "engine/physics/Collider.h"

namespace kx {

/// A height-field collider; the terrain's corner lies at the object's position and it
/// spreads along +x and +z. The object's rotation and scale are ignored.
class TerrainCollider : public Collider {
 public:
  /// The height field, shared with the renderer and the navmesh bake.
  const std::shared_ptr<const TerrainData>& Data() const { return _data; }
  void SetData(std::shared_ptr<const TerrainData> data);
  /// Lowest and highest sample, heights above the object (kept from SetData).
  float MinHeight() const { return _minHeight; }
  float MaxHeight() const { return _maxHeight; }

  void AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                       std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  void ShapePose(Vec3& position, Quat& rotation) const override;
  Bounds GetBounds() const override;

 private:
  std::shared_ptr<const TerrainData> _data;
  float _minHeight = 0.0f;
  float _maxHeight = 0.0f;
};

}  // namespace kx
