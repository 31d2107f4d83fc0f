/*
 * Loads the Military scene once and checks the set-up of each mission in it: the number of
 * soldiers, the state and script of the mission's group, and the spot where each soldier stands.
 * Soldiers and groups are tied to a mission by object name alone, so renaming them breaks the
 * lookups. The spots are tested with physics queries on the default layer and then against the
 * navmesh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/PlatformService.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/missions/LevelAsker.h"
#include "game/missions/MissionTable.h"
#include "game/missions/SoldierTrigger.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

using kx::Vec3;

// The play scene as the game loads it, for a new player: mission 1 is played and the other
// 39 groups wait, with their soldiers, inactive.
class MilitaryMissionsTest : public kx::test::EngineTest {
 protected:
  static std::vector<kx::SceneObject*> Soldiers(kx::Scene& scene, int mission) {
    std::vector<kx::SceneObject*> found;
    const std::string prefix = "M" + std::to_string(mission) + "Soldier";
    // Walks all objects instead of searching by name, because the waiting missions' soldiers are
    // inactive and a search by name does not return those.
    for (const auto& o : scene.Objects()) {
      const std::string& name = o->Name();
      // The name must start with the prefix and continue with digits only. For mission 1,
      // M1Soldier12 matches, while M11Soldier2 fails the prefix and a name with letters after the
      // prefix fails the digit test.
      if (name.rfind(prefix, 0) == 0 &&
          name.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
        found.push_back(o.get());
      }
    }
    return found;
  }
};

TEST_F(MilitaryMissionsTest, EveryMissionHasItsKillTargetOfSoldiersStandingClearOnTheNavmesh) {
  TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
  RegisterScenes(TestEngine());
  ASSERT_TRUE(TestEngine().LoadSceneNow("Military"));
  Step(2);
  kx::Scene& scene = TestScene();
  const kx::NavMeshScene& nav = *scene.FindSystem<kx::NavMeshScene>();
  ASSERT_NE(nav.Mesh(), nullptr);
  for (int n = 1; n <= Korvex::kMissionCount; ++n) {
    SCOPED_TRACE("mission " + std::to_string(n));
    const std::vector<kx::SceneObject*> soldiers = Soldiers(scene, n);
    ASSERT_EQ(static_cast<int>(soldiers.size()), Korvex::Mission(n)->kills);
    kx::SceneObject* group = nullptr;
    for (const auto& o : scene.Objects()) {
      if (o->Name() == "Level" + std::to_string(n)) {
        group = o.get();
      }
    }
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ActiveSelf(), n == 1) << "only the played mission's group is on";
    std::vector<SoldierTrigger*> scripts;
    group->GetComponents(scripts);
    EXPECT_EQ(scripts.size(), 1u) << "one trigger script";
    if (!scripts.empty() && dynamic_cast<LevelAsker*>(scripts[0])) {
      EXPECT_EQ(soldiers.size(), 1u) << "done at the first soldier gone: only for one soldier";
    }
    for (kx::SceneObject* s : soldiers) {
      SCOPED_TRACE(s->Name());
      const Vec3 at = s->GetTransform().Position();
      // Mission 1 is already running after the two steps, so its soldiers' state is left open
      // here.
      if (n != 1) {
        EXPECT_FALSE(s->ActiveSelf()) << "called in by the trigger script";
      }
      kx::RaycastHit hit;
      // Starts 1 m above his feet and reaches 2 m below them, so a soldier slightly sunk into the
      // ground still gets a hit to compare with.
      ASSERT_TRUE(kx::Physics::Raycast(at + Vec3(0.0f, 1.0f, 0.0f), Vec3(0, -1, 0), hit, 3.0f,
                                       kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault)));
      EXPECT_NEAR(hit.point.y, at.y, 0.3f) << "on what is under him: " << hit.object->Name();
      // Spheres of radius 0.3 at these heights overlap into a column from 0.2 to 1.7 m above his
      // feet. Terrain may touch it, as on a slope, but no other collider may.
      for (float above : {0.5f, 0.9f, 1.4f}) {
        std::vector<kx::Collider*> inside;
        kx::Physics::OverlapSphere(at + Vec3(0.0f, above, 0.0f), 0.3f, inside,
                                   kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault));
        for (kx::Collider* c : inside) {
          EXPECT_NE(dynamic_cast<kx::TerrainCollider*>(c), nullptr)
              << c->Object().Name() << " stands where he stands, at " << above;
        }
      }
      // A closed building's walls do not overlap a point inside it; its roof above him shows it.
      EXPECT_FALSE(kx::Physics::Raycast(at + Vec3(0.0f, 1.4f, 0.0f), Vec3(0, 1, 0), hit, 20.0f,
                                        kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault)))
          << "under " << hit.object->Name();
      Vec3 onMesh;
      ASSERT_TRUE(nav.SamplePosition(at, 1.5f, onMesh));
      // The search accepts a point up to 1.5 m away, so the sideways and vertical offsets are held
      // to a tighter limit separately.
      EXPECT_LT(glm::length(kx::Vec2(onMesh.x - at.x, onMesh.z - at.z)), 0.6f) << "on the navmesh";
      EXPECT_NEAR(onMesh.y, at.y, 0.6f);
    }
  }
}

}  // namespace
}  // namespace content
