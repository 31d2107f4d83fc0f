/*
 * Supplies the hit test that the base class runs in each physics step before it moves the bullet.
 * A hit marks the bullet as used, which ends its flight, and then either goes to the player's
 * health and hit marker or removes the bullet.
 */
#include "game/weapons/EnemyBullet.h"

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerHP.h"
#include "game/player/PlayerHitMarker.h"

namespace Korvex {

kx::Vec3 EnemyBullet::ShotOrigin() const {
  const kx::Transform* gun = _masterOfBullet.Get();
  return gun ? gun->Position() : _startingPosition;
}

void EnemyBullet::OnDisable() { _masterOfBullet = nullptr; }

bool EnemyBullet::CollisionCheck() {
  const kx::Vec3 here = GetTransform().Position();
  // The ray is only as long as this step's travel, so anything beyond it is left to a later step.
  const float d = glm::distance(here, _newPos);
  kx::RaycastHit hit;
  if (!kx::Physics::Raycast(here, _startingAngle, hit, d)) {
    return false;
  }
  _wasUsed = true;
  kx::SceneObject& struck = *hit.object;
  if (struck.CompareTag(Tags::Player)) {
    if (auto* hp = struck.GetComponent<PlayerHP>()) {
      hp->ApplyDamage(GetTransform());
    }
    if (auto* marker = struck.GetComponent<PlayerHitMarker>()) {
      marker->ShowHitMarker(GetTransform());
    }
  } else {
    GetScene().Remove(Object());
  }
  return true;
}

}  // namespace Korvex
