#pragma once

#include <cstdint>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/PhysicsLayers.h"
#include "game/weapons/AbstractBullet.h"

namespace kx {
struct RaycastHit;
}

namespace Korvex {

/// The player's shot: damages enemy hit zones, pushes loose bodies, and leaves an impact
/// effect and a bullet hole according to the struck surface's tag.
class PlayerBullet : public AbstractBullet {
 public:
  uint32_t _layerMask = kx::PhysicsLayers::kDefaultRaycastLayers;
  const kx::ObjectTemplate* _bulletHole = nullptr;
  float _bulletHoleLifetime = 5.0f;
  const kx::ObjectTemplate* _groundImpactPrefab = nullptr;
  const kx::ObjectTemplate* _metalImpactPrefab = nullptr;
  const kx::ObjectTemplate* _concreteImpactPrefab = nullptr;

  bool CollisionCheck() override;
  /// Clears an impact template that carries no particle effect, with an error line.
  void OnValidate() override;

  /// An impact effect at the hit point, up along the normal, gone after its effect's duration.
  void CreateVisualImpactObject(const kx::ObjectTemplate* objPrefab, const kx::RaycastHit& hit);
  /// A bullet hole at the hit point, up along the normal, moving with the struck object.
  void CreateBulletHole(const kx::RaycastHit& hit);
};

}  // namespace Korvex
