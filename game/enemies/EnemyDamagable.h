#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class Transform;
}

namespace Korvex {

class IEnemyHealth;

/// A hit zone of a soldier's body: the player's bullets that strike it hand their damage,
/// times the zone's factor, to the soldier at the root of the zone's hierarchy.
class EnemyDamagable : public kx::Component {
 public:
  float _damageMultiplier = 1.0f;
  kx::Ref<IEnemyHealth> _enemyScript;

  void OnStart() override;

  /// Forwards the damage of the bullet object that struck the zone, at its position.
  void ApplyDamage(kx::Transform& bullet);
};

}  // namespace Korvex
