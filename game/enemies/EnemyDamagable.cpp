/*
 * Carries a bullet's damage from one body part to the health component at the root of its
 * hierarchy, which OnStart looks up once and ApplyDamage reuses for each hit.
 */
#include "game/enemies/EnemyDamagable.h"

#include "engine/core/Log.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/SceneObject.h"
#include "game/enemies/IEnemyHealth.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/weapons/AbstractBullet.h"

namespace Korvex {

void EnemyDamagable::OnStart() {
  kx::SceneObject& root = GetTransform().Root().Object();
  _enemyScript = nullptr;
  if (auto* health = root.GetComponent<IEnemyHealth>()) {
    // The interface lives as long as the component that implements it.
    _enemyScript = kx::Ref<IEnemyHealth>(dynamic_cast<kx::Component*>(health)->Token(), health);
  } else {
    kx::Log::Error("EnemyDamagable: " + Object().Name() + " has no enemy at the root of its hierarchy.");
  }
  // Scene authors need not tag the zones themselves.
  Object().SetTag(Tags::EnemyDamagable);
  if (kx::PhysicsLayers::LayerToName(Object().Layer()) != Layers::Enemy) {
    kx::Log::Error("EnemyDamagable: " + Object().Name() + " has to be on the layer Enemy.");
  }
}

void EnemyDamagable::ApplyDamage(kx::Transform& bullet) {
  IEnemyHealth* health = _enemyScript.Get();
  const auto* shot = bullet.Object().GetComponent<AbstractBullet>();
  // A zone whose root had no health component ends here, as does a hit by an object that is not an
  // AbstractBullet.
  if (!health || !shot) {
    return;
  }
  // The zone's factor is applied here, so the receiver gets the finished amount: 20 damage on a
  // zone with factor 1.5 arrives as 30.
  health->ApplyDamage(shot->Damage() * _damageMultiplier, bullet.Position());
}

}  // namespace Korvex
