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

  bool CollisionCheck() override;
};

}  // namespace Korvex
