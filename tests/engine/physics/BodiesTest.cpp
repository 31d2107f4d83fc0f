/*
 * Runs small scenes through the physics world and checks where the bodies end up, how fast they
 * move and what rays hit. A typical test places colliders and bodies, steps the engine a fixed
 * number of times and compares the poses written back to the transforms with values worked out
 * from sizes, masses and times. Step counts matter: they must leave time to fall, settle or fall
 * asleep before the checks. Layer settings are global to Physics, so the tests that change them
 * also put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

using test::AddBodyBox;
using test::AddBox;

// 50 steps make one second, so step counts below convert as n * 0.02 s.
constexpr float kStep = 0.02f;

class PhysicsBodies : public test::EngineTest {
 protected:
  // One physics step per frame.
  void Steps(int n) { Step(n, kStep); }
  void NoGravity() { TestScene().System<PhysicsWorld>().SetGravity(kVecZero); }
  // A ball of the given bounciness let go at that height over the origin.
  SceneObject& DropBall(float height, float bounciness) {
    SceneObject& o = TestScene().CreateObject("Ball");
    o.GetTransform().SetPosition({0, height, 0});
    o.AddComponent<SphereCollider>().SetMaterial(PhysicsMaterial{0.6f, bounciness});
    o.AddComponent<RigidBody>();
    return o;
  }
  // The fastest the body rises over that many steps, m/s.
  float FastestUpOver(SceneObject& o, int steps) {
    // The peak is sampled after every step because gravity slows the body again right after a
    // bounce. It starts at zero, so a body that never rises gives 0.
    RigidBody& body = *o.GetComponent<RigidBody>();
    float fastest = 0.0f;
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      fastest = std::max(fastest, body.Velocity().y);
    }
    return fastest;
  }
};

// Hides and shows a body with a child trigger over and over, and checks that Bullet's block count
// stays level and that the body is still simulated afterwards.
TEST_F(PhysicsBodies, ABodyHiddenAndShownAgainTakesNoNewMemoryAndStillFalls) {
  AddBox(TestScene(), {0, -0.5f, 0}, {20, 1, 20}, 0, "Ground");
  RigidBody& body = AddBodyBox(TestScene(), {0, 5, 0}, Vec3(1));
  BoxCollider& mark = AddBox(TestScene(), {0, 5, 0}, Vec3(0.5f), 0, "Mark");
  mark.SetTrigger(true);
  mark.GetTransform().SetParent(&body.GetTransform(), true);
  auto cycle = [&] {
    body.Object().SetActive(false);
    Steps(1);
    body.Object().SetActive(true);
    Steps(1);
  };
  // A few cycles first let the pools grow to their working size; counted from the start, that
  // growth would look like a leak.
  for (int i = 0; i < 3; ++i) {
    cycle();
  }
  const uint64_t blocks = PhysicsWorld::BulletSystemBlocks();
  if (blocks == 0) {
    GTEST_SKIP() << "Bullet's memory is not pooled in this build";
  }
  for (int i = 0; i < 20; ++i) {
    cycle();
  }
  EXPECT_EQ(PhysicsWorld::BulletSystemBlocks(), blocks) << "what Bullet gave back is used again";
  const float y = body.GetTransform().Position().y;
  // 20 steps are 0.4 s, in which a fall from rest covers about 0.8 m, so the 0.1 m asked for below
  // leaves ample room.
  Steps(20);
  EXPECT_LT(body.GetTransform().Position().y, y - 0.1f);
}

TEST_F(PhysicsBodies, AStackSettlesAndItsPosesAreWrittenBack) {
  AddBox(TestScene(), {0, -0.5f, 0}, {20, 1, 20}, 0, "Ground");
  RigidBody& a = AddBodyBox(TestScene(), {0, 0.5f, 0}, Vec3(1));
  RigidBody& b = AddBodyBox(TestScene(), {0, 1.5f, 0}, Vec3(1));
  // Starts 0.1 m above its resting height of 2.5, so the stack has a small landing to absorb.
  RigidBody& c = AddBodyBox(TestScene(), {0, 2.6f, 0}, Vec3(1));
  RigidBody& faller = AddBodyBox(TestScene(), {5, 10, 0}, Vec3(1));
  Steps(10);
  EXPECT_LT(faller.GetTransform().Position().y, 10.0f);
  EXPECT_LT(faller.Velocity().y, -1.0f);
  // The faller needs about 1.4 s to drop 9.5 m; these 4.8 s also give it time to come to rest and
  // go to sleep.
  Steps(240);
  EXPECT_NEAR(faller.GetTransform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(a.GetTransform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(b.GetTransform().Position().y, 1.5f, 0.05f);
  EXPECT_NEAR(c.GetTransform().Position().y, 2.5f, 0.06f);
  EXPECT_NEAR(c.GetTransform().Position().x, 0.0f, 0.05f);
  EXPECT_LT(glm::length(c.Velocity()), 0.05f);
  EXPECT_TRUE(faller.IsSleeping());

  // Setting the transform teleports the body; it falls again from there.
  faller.GetTransform().SetPosition({5, 4, 0});
  // From rest, one step of gravity moves the body about 4 mm, so it must be just below 4 and still
  // above 3.9.
  Steps(1);
  EXPECT_FALSE(faller.IsSleeping());
  EXPECT_LT(faller.GetTransform().Position().y, 4.0f);
  EXPECT_GT(faller.GetTransform().Position().y, 3.9f);
}

// A sleeping body is not simulated, so unless losing its support wakes it, the crate would hang in
// the air at 0.5. The lower floor's top is at -5, which puts the crate's centre at -4.5 once it
// has landed.
TEST_F(PhysicsBodies, RemovingWhatASleeperRestsOnWakesIt) {
  BoxCollider& ground = AddBox(TestScene(), {0, -0.5f, 0}, {20, 1, 20}, 0, "Ground");
  AddBox(TestScene(), {0, -5.5f, 0}, {20, 1, 20}, 0, "Floor");
  RigidBody& crate = AddBodyBox(TestScene(), {0, 0.5f, 0}, Vec3(1));
  Steps(200);
  ASSERT_TRUE(crate.IsSleeping());
  ground.SetEnabled(false);
  Steps(100);
  EXPECT_NEAR(crate.GetTransform().Position().y, -4.5f, 0.05f);
}

// Pushes equal bodies with the same vector in each mode and compares the speeds after one step:
// 0.1 m/s for Force, 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange.
TEST_F(PhysicsBodies, ForceModesScaleByMassAndStep) {
  NoGravity();
  struct Case {
    ForceMode mode;
    float expectedSpeed;
  };
  // mass 2, push 10 along x, one step of 0.02 s
  const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * kStep},
                        {ForceMode::Acceleration, 10.0f * kStep},
                        {ForceMode::Impulse, 10.0f / 2.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  std::vector<RigidBody*> bodies;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Spaced 10 m apart, so even the fastest, at 10 m/s, touches no neighbour during the test.
    bodies.push_back(&AddBodyBox(TestScene(), {static_cast<float>(i) * 10.0f, 0, 0}, Vec3(1), 2.0f));
  }
  Steps(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    bodies[i]->AddForce({10, 0, 0}, cases[i].mode);
  }
  Steps(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(bodies[i]->Velocity().x, cases[i].expectedSpeed, 1e-3f) << i;
  }
  // A force lasts one step only.
  Steps(1);
  // Had the force been kept, the speed would have doubled to 0.2 m/s.
  EXPECT_NEAR(bodies[0]->Velocity().x, cases[0].expectedSpeed, 1e-3f);
}

// The push falls off linearly from the full 100 at the centre to nothing at the radius of 5. The
// bodies lie at the height of the explosion, so any vertical speed would be added lift.
TEST_F(PhysicsBodies, ExplosionFadesWithDistanceLiftsNothingAndSparesKinematicBodies) {
  NoGravity();
  RigidBody& near = AddBodyBox(TestScene(), {1, 0, 0}, Vec3(0.5f));
  RigidBody& mid = AddBodyBox(TestScene(), {0, 0, -3}, Vec3(0.5f));
  RigidBody& out = AddBodyBox(TestScene(), {-6, 0, 0}, Vec3(0.5f));
  RigidBody& kinematic = AddBodyBox(TestScene(), {0, 0, 2}, Vec3(0.5f));
  kinematic.SetKinematic(true);
  Steps(1);
  for (RigidBody* b : {&near, &mid, &out, &kinematic}) {
    b->AddExplosionForce(100.0f, {0, 0, 0}, 5.0f, ForceMode::Impulse);
  }
  Steps(1);
  // The distance is taken to the body's centre: 1 m gives 80 m/s. Taken to the near face, at 0.75
  // m, it would give 85.
  EXPECT_NEAR(near.Velocity().x, 100.0f * (1.0f - 1.0f / 5.0f), 0.01f);
  EXPECT_NEAR(mid.Velocity().z, -100.0f * (1.0f - 3.0f / 5.0f), 0.01f);
  EXPECT_NEAR(near.Velocity().y, 0.0f, 1e-4f);
  EXPECT_NEAR(mid.Velocity().y, 0.0f, 1e-4f);
  // At 6 m this body is outside the radius, so it must get exactly nothing, not a small or
  // negative push.
  EXPECT_EQ(out.Velocity(), kVecZero);
  EXPECT_EQ(kinematic.GetTransform().Position(), Vec3(0, 0, 2));
}

TEST_F(PhysicsBodies, KinematicMovePushesDynamicBodiesAndFrozenAxesStayPut) {
  AddBox(TestScene(), {0, -0.5f, 0}, {40, 1, 40}, 0, "Ground");
  RigidBody& pusher = AddBodyBox(TestScene(), {0, 0.5f, 0}, Vec3(1));
  pusher.SetKinematic(true);
  // The facing sides start 0.6 m apart, so the pusher is already moving when it meets the crate.
  RigidBody& crate = AddBodyBox(TestScene(), {1.6f, 0.5f, 0}, Vec3(1));
  crate.SetConstraints(RigidBodyConstraints::FreezeRotation);
  Steps(5);
  // Moves 0.05 m per step, which is 2.5 m/s, and ends at x = 2.5. Its front face is then at 3.0,
  // so a crate that was pushed and not passed through has its centre beyond that.
  for (int i = 1; i <= 50; ++i) {
    pusher.MovePosition({i * 0.05f, 0.5f, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 2.5f, 1e-4f);
  EXPECT_GT(crate.GetTransform().Position().x, 3.0f);
  EXPECT_LT(Angle(crate.GetTransform().Rotation(), kQuatIdentity), 0.01f);
}

TEST_F(PhysicsBodies, IgnoredLayersFallThroughEachOther) {
  AddBox(TestScene(), {0, -0.5f, 0}, {20, 1, 20}, 10, "Ground");
  RigidBody& body = AddBodyBox(TestScene(), {0, 1, 0}, Vec3(1));
  body.Object().SetLayer(11);
  Physics::IgnoreLayerCollision(10, 11, true);
  Steps(60);
  // Put back before the check, since the setting is not tied to this test's scene.
  Physics::IgnoreLayerCollision(10, 11, false);
  EXPECT_LT(body.GetTransform().Position().y, -1.0f);
}

// Gentle bumps (about 7 degrees at most) on a 128 m field with its corner at (-64, 0, -64).
std::shared_ptr<TerrainData> Bumps() {
  // 129 samples over 128 m are 1 m apart, so the sample indices below are also metres from the
  // field's corner, and both loops run up to and including 128.
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(129, 128.0f));
  for (int z = 0; z <= 128; ++z) {
    for (int x = 0; x <= 128; ++x) {
      data->SetHeightAtSample(
          x, z, 0.4f * std::sin(static_cast<float>(x) * 0.3f) * std::cos(static_cast<float>(z) * 0.23f));
    }
  }
  return data;
}

// A dropped rifle: Bullet meets a field as a shell of triangles, and a box this thin that
// sinks past one in a step was pushed on through it.
RigidBody& AddThinBox(Scene& scene, const Vec3& at, int i) {
  RigidBody& b = AddBodyBox(scene, at, Vec3(0.06f, 0.18f, 0.9f), 3.5f);
  // Each index gives another orientation, so the boxes meet the ground with different faces, edges
  // and corners; index 0 stays unrotated.
  b.GetTransform().SetRotation(
      Euler(17.0f * static_cast<float>(i), 31.0f * static_cast<float>(i), 11.0f * static_cast<float>(i)));
  b.SetVelocity(Vec3(0.0f, -1.0f, 0.5f));
  return b;
}

TEST_F(PhysicsBodies, ThinBoxesDroppedOnAHeightFieldLieOnIt) {
  std::shared_ptr<TerrainData> field = Bumps();
  SceneObject& ground = TestScene().CreateObject("Terrain");
  ground.GetTransform().SetPosition({-64, 0, -64});
  ground.AddComponent<TerrainCollider>().SetData(field);
  std::vector<RigidBody*> boxes;
  for (int i = 0; i < 32; ++i) {
    // Lays the boxes out in 4 rows of 8, 10 m apart: box 31 gets x = -40 + 70 = 30 and z = -40 +
    // 30 = -10. Each meets a different part of the bumps, whose tops reach at most 0.4 m.
    const Vec3 at(-40.0f + static_cast<float>(i % 8) * 10.0f, 1.5f,
                  -40.0f + static_cast<float>(i / 8) * 10.0f);
    boxes.push_back(&AddThinBox(TestScene(), at, i));
  }
  Step(300, 1.0f / 60.0f);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Vec3 p = boxes[i]->GetTransform().Position();
    // The field's corner is at (-64, 0, -64), so adding 64 turns world x and z into the field's
    // own coordinates.
    const float above = p.y - field->HeightAt(p.x + 64.0f, p.z + 64.0f);
    // Lying on a face or an edge, or standing on end at the most.
    EXPECT_GT(above, 0.0f) << "box " << i << " sank into the ground";
    // Standing on end, a box 0.9 m long has its centre 0.45 m up.
    EXPECT_LT(above, 0.5f) << "box " << i;
  }
}

// Checks that keeping bodies above a height field doesn't reach too far: one body starts beneath
// the field and must not be lifted onto it, the other is on an ignored layer and must drop
// through.
TEST_F(PhysicsBodies, UnderAHeightFieldOrOnALayerItIgnoresABodyIsLeftAlone) {
  SceneObject& ground = TestScene().CreateObject("Terrain");
  ground.SetLayer(10);
  ground.GetTransform().SetPosition({-64, 0, -64});
  ground.AddComponent<TerrainCollider>().SetData(Bumps());
  // A cellar under the field: what falls in it stays in it.
  AddBox(TestScene(), {0, -4.5f, 0}, {20, 1, 20}, 0, "Cellar floor");
  RigidBody& below = AddThinBox(TestScene(), {0, -2.5f, 0}, 1);
  // Placed at x = z = 20, outside the cellar floor that ends at 10, so nothing stops it below the
  // field.
  RigidBody& ghost = AddThinBox(TestScene(), {20, 1.5f, 20}, 2);
  ghost.Object().SetLayer(11);
  Physics::IgnoreLayerCollision(10, 11, true);
  Step(120, 1.0f / 60.0f);
  Physics::IgnoreLayerCollision(10, 11, false);
  // The cellar floor's top is at -4, and a box lying flat has its centre 0.03 or 0.09 m above
  // that.
  EXPECT_NEAR(below.GetTransform().Position().y, -3.9f, 0.1f);
  EXPECT_LT(ghost.GetTransform().Position().y, -5.0f);
}

TEST_F(PhysicsBodies, ChildCollidersFormTheBodyShape) {
  AddBox(TestScene(), {0, -0.5f, 0}, {20, 1, 20}, 0, "Ground");
  SceneObject& root = TestScene().CreateObject("Dumbbell");
  root.GetTransform().SetPosition({0, 3, 0});
  // The root gets no collider of its own, so the body's shape comes entirely from the two child
  // spheres. With a radius of 0.5 they hold the root at 0.5.
  auto& body = root.AddComponent<RigidBody>();
  for (float x : {-1.0f, 1.0f}) {
    SceneObject& end = TestScene().CreateObject("End", &root.GetTransform());
    end.GetTransform().SetLocalPosition({x, 0, 0});
    end.AddComponent<SphereCollider>().SetRadius(0.5f);
  }
  Steps(150);
  EXPECT_NEAR(root.GetTransform().Position().y, 0.5f, 0.03f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
  // The hit names both sides: the body on the root that owns the shape, and the child object whose
  // collider was struck.
  EXPECT_EQ(hit.rigidBody, &body);
  EXPECT_EQ(hit.object->Name(), "End");
}

TEST_F(PhysicsBodies, AnimatedCollidersUnderAKinematicBodyAreCastAtTheirNewPlace) {
  SceneObject& soldier = TestScene().CreateObject("Soldier");
  soldier.AddComponent<RigidBody>().SetKinematic(true);
  SceneObject& arm = TestScene().CreateObject("Arm", &soldier.GetTransform());
  arm.GetTransform().SetLocalPosition({0, 1, 0});
  arm.AddComponent<BoxCollider>().SetSize(Vec3(0.2f));
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object, &arm);
  // No step runs between this move and the casts, so the queries themselves must pick up the new
  // transform. The box now spans y = 1.4 to 1.6, and a ray at y = 1 must miss.
  arm.GetTransform().SetLocalPosition({0, 1.5f, 0.5f});
  EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
  ASSERT_TRUE(Physics::Raycast({0, 1.5f, -5}, {0, 0, 1}, hit));
  // The box's centre is at z = 0.5 and its half-size is 0.1, so the near face is at 0.4, which is
  // 5.4 m from the ray's start at -5.
  EXPECT_NEAR(hit.distance, 5.4f, 1e-3f);
}

TEST_F(PhysicsBodies, JointsHoldTheirAnchors) {
  // A pendulum hinged to the world about z, and a second link tied to it by a ball joint.
  RigidBody& arm = AddBodyBox(TestScene(), {1, 5, 0}, {2, 0.2f, 0.2f});
  auto& hinge = arm.Object().AddComponent<HingeJoint>();
  // The anchor is in the arm's own space: the arm is 2 m long with its centre at x = 1, so this is
  // the world point (0, 5, 0) that the checks use as the pivot.
  hinge.SetAnchor({-1, 0, 0});
  hinge.SetAxis({0, 0, 1});
  hinge.SetUseLimits(false);
  RigidBody& link = AddBodyBox(TestScene(), {3, 5, 0}, {2, 0.2f, 0.2f});
  auto& ball = link.Object().AddComponent<ConeTwistJoint>();
  ball.SetConnectedBody(&arm);
  // The link's near end, which starts at x = 2, where the arm's far end is.
  ball.SetAnchor({-1, 0, 0});
  Steps(40);
  Vec3 pivot(0, 5, 0);
  Vec3 armEnd = arm.GetTransform().TransformPoint({1, 0, 0});
  Vec3 linkStart = link.GetTransform().TransformPoint({-1, 0, 0});
  EXPECT_NEAR(glm::length(arm.GetTransform().TransformPoint({-1, 0, 0}) - pivot), 0.0f, 0.05f);
  EXPECT_NEAR(glm::length(armEnd - linkStart), 0.0f, 0.05f);
  EXPECT_LT(armEnd.y, 4.5f);  // it swung down
  // A hinge about z leaves the arm free to swing in the x-y plane alone, so any drift along z
  // means the axis is not held.
  EXPECT_NEAR(arm.GetTransform().Position().z, 0.0f, 0.01f);
  EXPECT_GT(std::abs(hinge.Angle()), 20.0f);
}

TEST_F(PhysicsBodies, AContactBouncesAsItsBouncierSurfaceDoes) {
  struct Case {
    float ball;
    float ground;
    bool bounces;
  };
  // The larger of the two values must win, whichever side it is on. An average would give 0.3 and
  // a rebound of about 1.6 m/s, and a product would give none, so both would fail the 2 m/s mark.
  const Case cases[] = {{0.6f, 0.0f, true}, {0.0f, 0.6f, true}, {0.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ball " << c.ball << ", ground " << c.ground);
    BoxCollider& ground = AddBox(TestScene(), {0, -0.5f, 0}, {4, 1, 4}, 0, "Ground");
    ground.SetMaterial(PhysicsMaterial{0.6f, c.ground});
    SceneObject& o = DropBall(2.0f, c.ball);
    const float fastestUp = FastestUpOver(o, 60);
    // Dropped 1.5 m it lands at about 5.4 m/s; a 0.6 bounce leaves at about 3.
    EXPECT_EQ(fastestUp > 2.0f, c.bounces) << "fastest up " << fastestUp;
    // The next case builds its ball and ground in the same place, so the old pair has to go first.
    TestScene().Remove(o);
    TestScene().Remove(ground.Object());
    Steps(1);
  }
}

TEST_F(PhysicsBodies, ABouncyBallBouncesOffTheTerrainAsOffABox) {
  struct Case {
    float ball;
    bool bounces;
  };
  const Case cases[] = {{0.6f, true}, {0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ball " << c.ball);
    TerrainCollider& ground = test::AddTerrain(TestScene(), {-10, 0, -10}, 20.0f, 11);
    SceneObject& o = DropBall(1.5f, c.ball);
    // 60 steps are 1.2 s, enough for the fall and the start of the rebound, where the upward speed
    // is highest.
    const float fastestUp = FastestUpOver(o, 60);
    // It lands at about 5 m/s, deep enough in one step that the ground puts it back.
    EXPECT_EQ(fastestUp > 2.0f, c.bounces) << "fastest up " << fastestUp;
    EXPECT_GT(o.GetTransform().Position().y, 0.0f) << "never through the ground";
    TestScene().Remove(o);
    TestScene().Remove(ground.Object());
    Steps(1);
  }
}

}  // namespace
}  // namespace kx
