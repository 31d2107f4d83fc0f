/*
 * Loads a scene made of ordinary colliders and checks that its NavMeshArea bakes a mesh from the
 * static ones alone. The scene is then loaded a second time, and the mesh must come from the cache
 * and give the same path. Both loads run one builder function, so their geometry is identical.
 */
#include "engine/navigation/NavMeshArea.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "tests/engine/navigation/NavTestGeometry.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

// No RigidBody is added, and that is what makes the collider static for the bake.
void StaticBox(Scene& scene, const Vec3& center, const Vec3& size) {
  SceneObject& o = scene.CreateObject("Box");
  o.GetTransform().SetPosition(center);
  o.AddComponent<BoxCollider>().SetSize(size);
}

// Ground and a wall of static colliders; a loose crate (a dynamic body) and a trigger volume
// stand in the gap beside the wall, and neither may block the mesh.
void BuildYard(Scene& scene) {
  // The slab is 0.2 thick and centred at -0.1, which puts the walking surface at y = 0. The wall
  // reaches from z = -6 to 6, leaving 6 m open at each end.
  StaticBox(scene, Vec3(0.0f, -0.1f, 0.0f), Vec3(24.0f, 0.2f, 24.0f));
  StaticBox(scene, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.6f, 2.0f, 12.0f));
  SceneObject& crate = scene.CreateObject("Crate");
  crate.GetTransform().SetPosition(Vec3(0.0f, 0.75f, 8.0f));
  crate.AddComponent<BoxCollider>().SetSize(Vec3(1.5f));
  // Without gravity the crate stays exactly where it is placed while the scene steps.
  crate.AddComponent<RigidBody>().SetUseGravity(false);
  SceneObject& trigger = scene.CreateObject("Trigger");
  trigger.GetTransform().SetPosition(Vec3(0.0f, 1.0f, -8.0f));
  auto& volume = trigger.AddComponent<BoxCollider>();
  volume.SetSize(Vec3(2.0f));
  volume.SetTrigger(true);
  scene.CreateObject("Area").AddComponent<NavMeshArea>().SetBounds(Vec3(-12.0f, -2.0f, -12.0f),
                                                                   Vec3(12.0f, 6.0f, 12.0f));
}

class NavMeshAreaTest : public test::EngineTest {};

TEST_F(NavMeshAreaTest, BakesTheStaticCollidersAndReadsTheCacheOnTheNextLoad) {
  TestEngine().RegisterScene("Yard", 1, BuildYard);
  ASSERT_TRUE(TestEngine().LoadSceneNow("Yard"));
  Step(1);
  NavMeshScene* nav = TestScene().FindSystem<NavMeshScene>();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(TestScene().FindObjectOfType<NavMeshArea>()->Baked());
  EXPECT_FALSE(nav->LastBakeFromCache());

  // Around the wall; the crate and the trigger beside its ends do not block.
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->FindPath(Vec3(-8.0f, 0.0f, 0.0f), Vec3(8.0f, 0.0f, 0.0f), corners));
  const float length = test::PathLength(corners);
  // Rounding the wall's end at z = 6 takes at least 2 * √(8² + 6²) = 20 m, and keeping clear of
  // the corner adds a little more.
  EXPECT_GT(length, 20.0f);
  EXPECT_LT(length, 23.0f);
  Vec3 out;
  EXPECT_TRUE(nav->SamplePosition(Vec3(0.0f, 0.0f, 8.0f), 0.3f, out)) << "under the crate";
  EXPECT_TRUE(nav->SamplePosition(Vec3(0.0f, 0.0f, -8.0f), 0.3f, out)) << "inside the trigger";
  // Within 0.3 of this point there is only wall: its sides are 0.3 away, and the mesh keeps
  // further off.
  EXPECT_FALSE(nav->SamplePosition(Vec3(0.0f, 0.0f, 0.0f), 0.3f, out)) << "the wall";

  ASSERT_TRUE(TestEngine().LoadSceneNow("Yard"));
  Step(1);
  // Loading replaced the scene, so the earlier pointer must not be used again.
  nav = TestScene().FindSystem<NavMeshScene>();
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(nav->LastBakeFromCache());
  ASSERT_TRUE(nav->FindPath(Vec3(-8.0f, 0.0f, 0.0f), Vec3(8.0f, 0.0f, 0.0f), corners));
  EXPECT_FLOAT_EQ(test::PathLength(corners), length);
  EXPECT_TRUE(Log::Errors().empty());
}

}  // namespace
}  // namespace kx
