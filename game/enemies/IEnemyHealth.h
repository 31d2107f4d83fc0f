#pragma once

#include "engine/math/Math.h"

namespace Korvex {

/// What a hit zone hands its damage to: the soldier (or any target) the zone belongs to.
/// Implemented by components; found with GetComponent<IEnemyHealth>().
class IEnemyHealth {
 public:
  virtual ~IEnemyHealth() = default;

  /// Takes damage (already multiplied by the zone) at a world point.
  virtual void ApplyDamage(float damage, const kx::Vec3& hitPosition) = 0;
};

}  // namespace Korvex
