/*
 * Names the five physics layers by fixed index, then turns off collisions between the player's
 * layer and the one for thrown objects.
 */
#include "game/flow/Layers.h"

#include "engine/core/PhysicsLayers.h"
#include "engine/physics/Physics.h"

namespace Korvex {

void Layers::Register() {
  kx::PhysicsLayers::Define(kPlayer, Player);
  kx::PhysicsLayers::Define(kEnemy, Enemy);
  kx::PhysicsLayers::Define(kEnemyBase, EnemyBase);
  kx::PhysicsLayers::Define(kVehicle, Vehicle);
  kx::PhysicsLayers::Define(kThrown, Thrown);
  kx::Physics::IgnoreLayerCollision(kPlayer, kThrown);
}

}  // namespace Korvex
