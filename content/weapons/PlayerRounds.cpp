/*
 * Builds one bullet template per gun row and shares the set between the player's weapons and the
 * scene's pools. PlayerRound makes the whole table on its first call and returns references into
 * it; LoadPlayerRounds stores those addresses in the weapons, and PrewarmShotPools passes the same
 * templates to the scene. The guns must be in the player's weapon list before LoadPlayerRounds
 * runs, because it fills just the weapons it finds there.
 */
#include "content/weapons/PlayerRounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/enemies/SoldierTemplates.h"
#include "content/weapons/EnemyRounds.h"
#include "content/weapons/GunRows.h"
#include "content/weapons/Impacts.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "game/flow/Layers.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerBullet.h"
#include "game/weapons/PlayerWeapon.h"

namespace content::weapons {

namespace {

uint32_t PlayerBulletMask() {
  // Everything a ray normally meets except the player's own capsule, the soldiers' capsules
  // (their limbs are what a round hits) and the guns they carry.
  return kx::PhysicsLayers::kDefaultRaycastLayers & ~(1u << Korvex::Layers::kPlayer) &
         ~(1u << Korvex::Layers::kEnemyBase) & ~(1u << enemies::kCarriedLayer);
}

std::array<kx::ObjectTemplate, kGunCount> MakeRounds() {
  std::array<kx::ObjectTemplate, kGunCount> rounds;
  for (int i = 0; i < kGunCount; ++i) {
    const RoundNumbers& n = Gun(i).round;
    // One mesh is made per gun and captured by shared pointer, so building another round of that
    // gun reuses it.
    auto tracer = std::make_shared<const kx::Mesh>(
        kx::MeshBuilder::Box(kx::Vec3(0.018f, 0.018f, n.tracerLength), kx::Vec4(1.0f, 0.9f, 0.55f, 1.0f)));
    // The lambda takes its own copy of the row's numbers, so a template does not depend on the
    // reference above staying valid.
    rounds[static_cast<size_t>(i)] =
        kx::ObjectTemplate{n.name, [n, tracer](kx::SceneObject& root) {
                             root.SetTag("PlayerBullet");
                             AddRoundBody(root, tracer, kx::Vec4(1.0f, 0.92f, 0.6f, 1.0f), n.mass);
                             auto& b = root.AddComponent<Korvex::PlayerBullet>();
                             b._startSpeed = n.speed;
                             b._damage = n.damage;
                             b._layerMask = PlayerBulletMask();
                             b._bulletHole = &BulletHole();
                             b._bulletHoleLifetime = 5.0f;
                             b._groundImpactPrefab = &GroundImpact();
                             b._metalImpactPrefab = &MetalImpact();
                             b._concreteImpactPrefab = &ConcreteImpact();
                           }};
  }
  return rounds;
}

}  // namespace

const kx::ObjectTemplate& PlayerRound(int gunIndex) {
  // The table is static because weapons keep raw pointers to its elements, which therefore have to
  // outlive them and never move.
  static const std::array<kx::ObjectTemplate, kGunCount> rounds = MakeRounds();
  // An index outside the table gives the nearest gun's round: -1 gives round 0.
  return rounds[static_cast<size_t>(std::clamp(gunIndex, 0, kGunCount - 1))];
}

void LoadPlayerRounds(Korvex::PlayerBehaviour& player) {
  const auto& guns = player.WeaponSettings().AllWeapons();
  // The shorter of the two lists ends the loop. An empty slot is skipped without shifting the
  // rest, so the gun in slot 3 gets round 3 even when slot 2 is empty.
  for (size_t i = 0; i < guns.size() && i < static_cast<size_t>(kGunCount); ++i) {
    if (guns[i]) {
      if (auto* w = guns[i]->GetComponent<Korvex::PlayerWeapon>()) {
        w->_bulletPrefab = &PlayerRound(static_cast<int>(i));
      }
    }
  }
}

void PrewarmShotPools(kx::Scene& scene) {
  for (int i = 0; i < kGunCount; ++i) {
    scene.Prewarm(PlayerRound(i), Gun(i).round.pool);
  }
  scene.Prewarm(EnemyRifleRound(), 8);
  // A long burst at a wall leaves a hole for every round of the last five seconds.
  scene.Prewarm(BulletHole(), 64);
  scene.Prewarm(GroundImpact(), 12);
  scene.Prewarm(MetalImpact(), 12);
  scene.Prewarm(ConcreteImpact(), 12);
}

}  // namespace content::weapons
