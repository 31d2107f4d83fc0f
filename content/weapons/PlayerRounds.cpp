#include "content/weapons/PlayerRounds.h"

#include <array>
#include <cmath>
#include <memory>

#include "content/weapons/EnemyRounds.h"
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

// Speed (m/s), damage and mass (kg) of each gun's round; the mass sets how hard a hit
// pushes what it strikes. Pool: rounds of that gun alive at once in a long burst.
struct RoundNumbers {
  const char* name;
  float speed;
  float damage;
  float mass;
  float tracerLength;
  int pool;
};

constexpr RoundNumbers kRounds[9] = {
    {"PistolRound", 250.0f, 20.0f, 0.008f, 0.35f, 6},
    {"HeavyPistolRound", 280.0f, 45.0f, 0.012f, 0.4f, 4},
    {"SmgRound", 260.0f, 14.0f, 0.006f, 0.35f, 16},
    {"RifleRound", 360.0f, 25.0f, 0.004f, 0.5f, 12},
    {"BattleRifleRound", 420.0f, 34.0f, 0.009f, 0.55f, 8},
    {"ShotgunSlug", 220.0f, 70.0f, 0.03f, 0.3f, 3},
    {"MachineGunRound", 380.0f, 22.0f, 0.005f, 0.5f, 14},
    {"MarksmanRound", 480.0f, 55.0f, 0.01f, 0.6f, 4},
    {"SniperRound", 650.0f, 100.0f, 0.012f, 0.7f, 3},
};

uint32_t PlayerBulletMask() {
  // Everything a ray normally meets except the player's own capsule and the soldiers'
  // capsules: their limbs are what a round hits.
  return kx::PhysicsLayers::kDefaultRaycastLayers & ~(1u << Korvex::Layers::kPlayer) &
         ~(1u << Korvex::Layers::kEnemyBase);
}

std::array<kx::ObjectTemplate, 9> MakeRounds() {
  std::array<kx::ObjectTemplate, 9> rounds;
  for (int i = 0; i < 9; ++i) {
    const RoundNumbers& n = kRounds[i];
    auto tracer = std::make_shared<const kx::Mesh>(
        kx::MeshBuilder::Box(kx::Vec3(0.018f, 0.018f, n.tracerLength), kx::Vec4(1.0f, 0.9f, 0.55f, 1.0f)));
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
  static const std::array<kx::ObjectTemplate, 9> rounds = MakeRounds();
  return rounds[static_cast<size_t>(gunIndex < 0 ? 0 : gunIndex > 8 ? 8 : gunIndex)];
}

void LoadPlayerRounds(Korvex::PlayerBehaviour& player) {
  const auto& guns = player.WeaponSettings().AllWeapons();
  for (size_t i = 0; i < guns.size() && i < 9; ++i) {
    if (guns[i]) {
      if (auto* w = guns[i]->GetComponent<Korvex::PlayerWeapon>()) {
        w->_bulletPrefab = &PlayerRound(static_cast<int>(i));
      }
    }
  }
}

void PrewarmShotPools(kx::Scene& scene) {
  for (int i = 0; i < 9; ++i) {
    scene.Prewarm(PlayerRound(i), kRounds[i].pool);
  }
  scene.Prewarm(EnemyRifleRound(), 8);
  // A long burst at a wall leaves a hole for every round of the last five seconds.
  scene.Prewarm(BulletHole(), 64);
  scene.Prewarm(GroundImpact(), 12);
  scene.Prewarm(MetalImpact(), 12);
  scene.Prewarm(ConcreteImpact(), 12);
}

}  // namespace content::weapons
