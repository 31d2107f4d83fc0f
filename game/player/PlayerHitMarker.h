#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Korvex {

/// For every enemy hit, a short-lived image around the screen centre that points at the
/// enemy that fired.
class PlayerHitMarker : public kx::Component {
 public:
  kx::Ref<kx::Transform> _damageImgParent;
  const kx::ObjectTemplate* _damageImgPrefab = nullptr;

  void OnValidate() override;
  /// bullet: the transform of the enemy bullet that hit.
  void ShowHitMarker(kx::Transform& bullet);
  /// The marker's roll for a shooter at a bearing, degrees (0 ahead, -90 to the right).
  static float MarkerRoll(const kx::Vec3& shooter, const kx::Vec3& player, float playerYaw);
};

}  // namespace Korvex
