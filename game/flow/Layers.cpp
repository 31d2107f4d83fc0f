#include "game/flow/Layers.h"

#include "engine/core/PhysicsLayers.h"

namespace Korvex {

void Layers::Register() {
  kx::PhysicsLayers::Define(kPlayer, Player);
  kx::PhysicsLayers::Define(kEnemy, Enemy);
  kx::PhysicsLayers::Define(kEnemyBase, EnemyBase);
  kx::PhysicsLayers::Define(kVehicle, Vehicle);
}

}  // namespace Korvex
