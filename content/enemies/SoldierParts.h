#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class Animator;
class Transform;
}  // namespace kx

namespace Korvex {
class EnemyBehaviour;
}

namespace content::enemies {

/// Makes the soldier's ragdoll limbs his hit zones, each with its damage factor.
class SoldierHitZones : public kx::Component {
 public:
  void OnCreate() override;
};

/// Keeps the support hand on the gun's fore-end while the soldier lives, and lets the arms go
/// when he falls.
class SoldierGrip : public kx::Component {
 public:
  kx::Ref<kx::Transform> _supportHandGoal;

  void OnStart() override;
  void OnIkPass(int layer) override;

 private:
  kx::Ref<Korvex::EnemyBehaviour> _soldier;
  kx::Ref<kx::Animator> _animator;
  bool _armsReleased = false;
};

}  // namespace content::enemies
