#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/weapons/EnemyRounds.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/TestEngine.h"

namespace {

// Counts the trigger events that reach an object.
class ZoneCount : public kx::Component {
 public:
  void OnTriggerEnter(kx::Collider&) override { ++entered; }
  int entered = 0;
};

class RoundsTest : public kx::test::EngineTest {};

TEST_F(RoundsTest, RoundsFlyOutsideThePhysicsWorldAndStillHitWithTheirRay) {
  const kx::ObjectTemplate* rounds[] = {&content::weapons::PlayerRound(3),
                                        &content::weapons::EnemyRifleRound()};
  for (const kx::ObjectTemplate* tmpl : rounds) {
    kx::Scene& s = TestScene();
    // A screen on the path that rays pass: a round's trigger would report it.
    kx::SceneObject& zone = s.CreateObject("Screen");
    zone.SetLayer(kx::PhysicsLayers::kIgnoreRaycast);
    zone.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, 10.0f));
    zone.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(2.0f, 2.0f, 6.0f));
    auto& count = zone.AddComponent<ZoneCount>();
    kx::SceneObject& wall = s.CreateObject("Wall");
    wall.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, 40.0f));
    wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(4.0f, 4.0f, 0.2f));

    kx::SceneObject& round = s.Create(*tmpl, kx::Vec3(0.0f, 1.0f, 0.0f), kx::LookRotation(kx::Vec3(0, 0, 1)));
    EXPECT_EQ(round.Layer(), content::weapons::kRoundLayer) << tmpl->name;
    EXPECT_EQ(kx::Physics::CollisionMask(round.Layer()), 0u) << tmpl->name;
    Step(2);
    ASSERT_TRUE(round.GetComponent<kx::RigidBody>()->IsKinematic()) << tmpl->name;
    // Flying: a cast that takes triggers passes it, the screen it crosses hears nothing.
    kx::RaycastHit hit;
    const kx::Vec3 at = round.GetTransform().Position();
    EXPECT_GT(at.z, 0.5f) << tmpl->name;
    EXPECT_FALSE(kx::Physics::Raycast(at + kx::Vec3(0.0f, 1.0f, 0.0f), kx::Vec3(0, -1, 0), hit, 2.0f,
                                      kx::PhysicsLayers::kAll, kx::QueryTriggers::Collide))
        << tmpl->name;
    // Gone at the wall: a copy of its own is destroyed, a pooled one goes back to its pool.
    kx::Ref<kx::SceneObject> flying(&round);
    auto inFlight = [&] { return flying.Get() && !flying->RemovePending() && flying->ActiveSelf(); };
    for (int i = 0; i < 60 && inFlight(); ++i) {
      Step(1);
    }
    EXPECT_FALSE(inFlight()) << tmpl->name << " stopped at the wall";
    EXPECT_EQ(count.entered, 0) << tmpl->name;
    s.Remove(zone);
    s.Remove(wall);
    Step(1);
  }
}

}  // namespace
