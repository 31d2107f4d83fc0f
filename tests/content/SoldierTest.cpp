/*
 * Runs soldiers in the play yard: a patrol along waypoints, hit zones on the ragdoll's limbs, fire
 * at the player and the gun left behind by a death. Each test places its soldiers by kind,
 * position and yaw, steps the engine and reads the result from the soldier, the player's health or
 * the scene. The navmesh is baked in SetUp, so it is ready before the first soldier is placed.
 */
#include <vector>

#include "content/enemies/SoldierTemplates.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyDamagable.h"
#include "game/flow/Layers.h"
#include "game/player/PlayerHP.h"
#include "tests/content/PlayYard.h"

namespace {

using content::enemies::SoldierKind;
using content::enemies::SoldierTemplate;
using Soldier = Korvex::EnemyBehaviour;

// The play yard with a baked navmesh; soldiers are placed by each test.
class SoldierTest : public content::test::PlayYardTest {
 protected:
  void SetUp() override {
    PlayYardTest::SetUp();
    ASSERT_TRUE(TestScene().System<kx::NavMeshScene>().Bake(kx::Vec3(-60, -2, -60), kx::Vec3(60, 6, 60)));
    // Cleared last, so that a test which expects no errors counts only what is logged after the
    // setup.
    kx::Log::Clear();
  }
  Soldier& Place(SoldierKind kind, const kx::Vec3& at, float yaw) {
    kx::SceneObject& o = TestScene().Create(SoldierTemplate(kind), at, kx::Euler(0.0f, yaw, 0.0f));
    return *o.GetComponent<Soldier>();
  }
  kx::SceneObject& Point(const kx::Vec3& at) {
    auto& p = TestScene().CreateObject("Waypoint");
    p.GetTransform().SetPosition(at);
    return p;
  }
  // Fires a player round from a point at a target point.
  void FireRound(int gun, const kx::Vec3& from, const kx::Vec3& at) {
    // Only the direction of at - from counts, not its length; the two points must differ, or there
    // is no direction to look in.
    TestScene().Create(content::weapons::PlayerRound(gun), from, kx::LookRotation(at - from));
  }
};

TEST_F(SoldierTest, APatrollingSoldierWalksItsRouteOnTheGroundByItsClips) {
  // Behind a wall from the quiet player: he never notices him.
  auto& wall = TestScene().CreateObject("Wall");
  // The wall covers x from -50 to 10 and y from 0 to 3 at z -12, while the route stays at z -20
  // and beyond.
  wall.GetTransform().SetPosition(kx::Vec3(-20, 1.5f, -12));
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(60, 3, 0.5f));
  Soldier& s = Place(SoldierKind::Rifleman, kx::Vec3(-20, 0, -30), 0.0f);
  for (const kx::Vec3& p : {kx::Vec3(-20, 0, -20), kx::Vec3(-10, 0, -20), kx::Vec3(-10, 0, -30)}) {
    s._patrollingSettings.waypoints.push_back({&Point(p), 0.5f});
  }
  float lowest = 10.0f, highest = -10.0f;
  float walked = 0.0f;
  kx::Vec3 last = s.GetTransform().Position();
  for (int i = 0; i < 60 * 16; ++i) {
    Step(1);
    const kx::Vec3 p = s.GetTransform().Position();
    // Summed step by step, since the route turns. Its legs are 10 m each, so more than 15 m means
    // that the second leg is well under way.
    walked += glm::distance(p, last);
    last = p;
    // Height is tracked on every step, because a check at the end would miss a short dip or hop.
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  EXPECT_EQ(s.State(), Soldier::EnemyState::Patrol);
  EXPECT_GE(s._waypointIndex, 1) << "reached the first point";
  EXPECT_GT(walked, 15.0f);
  EXPECT_GT(lowest, -0.05f) << "never sinks";
  EXPECT_LT(highest, 0.1f) << "never floats";
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{});
}

TEST_F(SoldierTest, HitZonesCarryTheirFactorsAndOneRifleRoundToTheHeadKills) {
  Soldier& s = Place(SoldierKind::Rifleman, kx::Vec3(0, 0, 12), 90.0f);
  Step(2);
  auto* ragdoll = s.GetComponent<kx::Ragdoll>();
  ASSERT_NE(ragdoll, nullptr);
  struct Zone {
    kx::HumanBone bone;
    float factor;
  };
  for (const Zone& z : {Zone{kx::HumanBone::Head, 4.0f}, Zone{kx::HumanBone::Spine, 1.0f},
                        Zone{kx::HumanBone::LeftLowerLeg, 0.5f}, Zone{kx::HumanBone::RightUpperArm, 0.5f}}) {
    kx::SceneObject* limb = ragdoll->Limb(z.bone);
    ASSERT_NE(limb, nullptr);
    auto* zone = limb->GetComponent<Korvex::EnemyDamagable>();
    ASSERT_NE(zone, nullptr) << kx::HumanBoneName(z.bone);
    EXPECT_EQ(zone->_damageMultiplier, z.factor);
    EXPECT_EQ(limb->Layer(), Korvex::Layers::kEnemy);
  }
  const kx::Vec3 head = ragdoll->Limb(kx::HumanBone::Head)->GetTransform().Position() + kx::Vec3(0, 0.1f, 0);
  // The round starts at the height of its target, so it flies level from z 2 towards the soldier
  // at z 12.
  FireRound(3, kx::Vec3(0, head.y, 2), head);
  Step(10);
  EXPECT_FALSE(s.IsAlive());
  EXPECT_LE(s.HP(), 0.0f);
}

TEST_F(SoldierTest, ASoldierFacingThePlayerShootsHimWithItsDelay) {
  Soldier& s = Place(SoldierKind::Rifleman, kx::Vec3(0, 0, 25), 180.0f);
  auto* hp = player->GetComponent<Korvex::PlayerHP>();
  Step(20);
  EXPECT_EQ(s.State(), Soldier::EnemyState::Attack);
  EXPECT_GE(s.ShotsFired(), 1);
  // The shot is counted early, but the health is read only 180 steps later, as a round needs time
  // to cover the distance.
  Step(60 * 3);
  EXPECT_LT(hp->_hp, 100.0f) << "his rounds reach the player";
}

TEST_F(SoldierTest, TheGunOfAFallenSoldierLiesOnTheGround) {
  for (SoldierKind kind : {SoldierKind::Shotgunner, SoldierKind::Rifleman}) {
    Soldier& s = Place(kind, kx::Vec3(-10, 0, -20), 0.0f);
    Step(10);
    ASSERT_FALSE(s._deathSettings.items.empty());
    // Taken before the death, so that the check after the steps can tell a gun that was removed
    // from one that lies in the wrong place.
    kx::Ref<kx::SceneObject> gun = s._deathSettings.items[0];
    s.EnemyDie();
    Step(180);
    ASSERT_TRUE(gun);
    EXPECT_GT(gun->GetTransform().Position().y, -0.1f) << content::enemies::SoldierTag(kind);
    EXPECT_LT(gun->GetTransform().Position().y, 0.5f) << content::enemies::SoldierTag(kind);
  }
}

}  // namespace
