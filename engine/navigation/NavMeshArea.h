#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace kx {

/// Bakes the scene's navmesh over a box of the world when the scene starts, once every
/// static collider of the scene build is in place (or loads the bake from the cache).
class NavMeshArea : public Component {
 public:
  /// The baked box, world units.
  const Vec3& BoundsMin() const { return _boundsMin; }
  const Vec3& BoundsMax() const { return _boundsMax; }
  void SetBounds(const Vec3& boundsMin, const Vec3& boundsMax);
  /// Layers whose static colliders are walked on or walked around.
  uint32_t LayerMask() const { return _layerMask; }
  void SetLayerMask(uint32_t mask) { _layerMask = mask; }
  /// Bake settings.
  const NavMeshSettings& Settings() const { return _settings; }
  void SetSettings(const NavMeshSettings& settings) { _settings = settings; }
  /// True once a bake found walkable ground.
  bool Baked() const { return _baked; }

  void OnStart() override;

 private:
  Vec3 _boundsMin{-50.0f, -20.0f, -50.0f};
  Vec3 _boundsMax{50.0f, 50.0f, 50.0f};
  uint32_t _layerMask = PhysicsLayers::kAll;
  NavMeshSettings _settings;
  bool _baked = false;
};

}  // namespace kx
