#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/weapons/AbstractBullet.h"

namespace Korvex {

/// An enemy's shot: damages the player and shows the hit marker; stops at anything else.
class EnemyBullet : public AbstractBullet {
 public:
  kx::Ref<kx::Transform> _masterOfBullet;

  kx::Transform* MasterOfBullet() const { return _masterOfBullet.Get(); }
  void SetMasterOfBullet(kx::Transform* gun) { _masterOfBullet = gun; }

  /// Where the shot came from: the gun that fired it, or, once that gun is gone (its soldier
  /// removed while the bullet flew), the point the bullet started from. World space.
  kx::Vec3 ShotOrigin() const;

  bool CollisionCheck() override;
  /// A pooled bullet forgets its gun when it goes back: the next life's gun sets its own.
  void OnDisable() override;
};

}  // namespace Korvex
