/*
 * Pins down what raycasts, linecasts, sphere casts, overlap queries and static geometry collection
 * report for small scenes built in each test. The expected distances follow from box centres and
 * sizes, so changing a position means changing the numbers checked after it. Several tests move,
 * resize, relayer or remove a collider and cast again without a step in between, because a query
 * has to see the transform as it stands now. Others check which colliders are left out by mask, by
 * trigger setting or by a start inside them, and in what order several hits are listed.
 */
#include <gtest/gtest.h>

#include "engine/core/TerrainData.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

using test::AddBodyBox;
using test::AddBox;
using test::AddTerrain;

// Adds no set-up, so there is no ground as in the capsule tests. Checks that count hits or expect
// a miss rely on only the test's own shapes being in the way.
class PhysicsQueries : public test::EngineTest {};

TEST_F(PhysicsQueries, RaycastReportsTheNearestSurfaceWithMasksAndIgnoreRaycast) {
  BoxCollider& near = AddBox(TestScene(), {0, 0, 10}, Vec3(1), 8, "Near");
  // Stands in front of Near, with its face at 4.5, so a cast that failed to leave this layer out
  // would report it first.
  BoxCollider& ignored = AddBox(TestScene(), {0, 0, 5}, Vec3(1), PhysicsLayers::kIgnoreRaycast, "Ignored");
  AddBox(TestScene(), {0, 0, 20}, Vec3(1), 9, "Far");

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &near);
  EXPECT_EQ(hit.object, &near.Object());
  // A collider on an object without a RigidBody reports a null body; the distance is 10 minus half
  // the box size, 9.5.
  EXPECT_EQ(hit.rigidBody, nullptr);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

  // A null expected name means the cast must miss.
  struct Case {
    uint32_t mask;
    float maxDistance;
    const char* expected;
  };
  // kAll takes in the ignored layer too, so the box at 5 wins there. A range of 9.4 ends 0.1 short
  // of Near's face at 9.5, and no box is on layer 3.
  const Case cases[] = {
      {PhysicsLayers::kAll, kInfiniteDistance, "Ignored"},
      {PhysicsLayers::Bit(9), kInfiniteDistance, "Far"},
      {PhysicsLayers::Bit(8) | PhysicsLayers::Bit(9), kInfiniteDistance, "Near"},
      {PhysicsLayers::kDefaultRaycastLayers, 9.4f, nullptr},
      {PhysicsLayers::Bit(3), kInfiniteDistance, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit h;
    bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, c.maxDistance, c.mask);
    EXPECT_EQ(any, c.expected != nullptr) << c.mask;
    // EXPECT_EQ does not end the test, so this guard keeps a wrong result from reading an empty
    // hit or comparing a name with null.
    if (any && c.expected) {
      EXPECT_EQ(h.object->Name(), c.expected);
    }
  }
  (void)ignored;
}

TEST_F(PhysicsQueries, RayStartingInsideAColliderSkipsIt) {
  // Spans -2 to 2 on each axis, so both rays start inside it. The backward ray would leave through
  // the face at z = -2, and its miss shows that the way out is not reported either.
  AddBox(TestScene(), {0, 0, 0}, Vec3(4), 0, "Around");
  BoxCollider& ahead = AddBox(TestScene(), {0, 0, 10}, Vec3(1), 0, "Ahead");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &ahead);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
}

TEST_F(PhysicsQueries, UnlimitedRaysCrossAWholeMapAndFindAThinWall) {
  AddTerrain(TestScene(), {-1250, 0, -1250}, 2500.0f, 257);
  // Only 2 cm thick, with its near face at 1099.99; from z = -1200 that makes 2299.99.
  BoxCollider& wall = AddBox(TestScene(), {0, 5, 1100}, {20, 10, 0.02f}, 0, "Wall");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, -1200}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &wall);
  EXPECT_NEAR(hit.distance, 2299.99f, 0.02f);
  ASSERT_TRUE(Physics::Linecast({0, 5, 1000}, {0, 5, 1200}, hit));
  EXPECT_EQ(hit.collider, &wall);

  // A shallow ray from the far corner lands on the terrain more than 2 km away.
  Vec3 dir = glm::normalize(Vec3(1.0f, -0.006f, 1.0f));
  // The ray loses 0.006 m of height for each metre along x and z, so from 10 m up it lands after
  // about 1667 m on each axis, near (427, 0, 427), still on the terrain. That is about 2357 m
  // along the ray, and the wall at x = 0, z = 1100 lies off its path.
  ASSERT_TRUE(Physics::Raycast({-1240, 10, -1240}, dir, hit));
  EXPECT_EQ(hit.object->Name(), "Terrain");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 10.0f / -dir.y, 1.0f);
  EXPECT_GT(hit.distance, 2000.0f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, hit));
}

TEST_F(PhysicsQueries, CastsReportTheNearestOfARidgeAndTheShapesBeforeAndBehindIt) {
  // A 4 m ridge across z = 0 on a flat field, a box before it and one behind it.
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(65, 64.0f));
  // 65 samples over 64 m are 1 m apart, and the corner is at -32, so samples 31 to 33 lie at z =
  // -1 to 1. The sides slope down to the flat ground at z = -2 and 2.
  for (int x = 0; x < 65; ++x) {
    for (int z = 31; z <= 33; ++z) {
      data->SetHeightAtSample(x, z, 4.0f);
    }
  }
  SceneObject& field = TestScene().CreateObject("Terrain");
  field.GetTransform().SetPosition({-32, 0, -32});
  field.AddComponent<TerrainCollider>().SetData(data);
  // The two boxes cover different x ranges, -1 to 1 and 4 to 6, so the x of a ray chooses which of
  // them it can meet besides the ridge.
  AddBox(TestScene(), {0, 1, -10}, {2, 2, 0.5f}, 8, "Before");
  AddBox(TestScene(), {5, 1, 10}, {2, 2, 0.5f}, 8, "Behind");
  struct Case {
    Vec3 from;
    Vec3 dir;
    uint32_t mask;
    const char* expected;
  };
  const Case cases[] = {
      {{0, 1, -30}, {0, 0, 1}, PhysicsLayers::kAll, "Before"},
      {{5, 1, -30}, {0, 0, 1}, PhysicsLayers::kAll, "Terrain"},
      {{5, 1, -30}, {0, 0, 1}, PhysicsLayers::Bit(8), "Behind"},
      {{0, 1, 30}, {0, 0, -1}, PhysicsLayers::kAll, "Terrain"},
      {{5, 1, 30}, {0, 0, -1}, PhysicsLayers::kAll, "Behind"},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.from, c.dir, hit, kInfiniteDistance, c.mask)) << c.expected;
    EXPECT_EQ(hit.object->Name(), c.expected) << c.from.x << " " << c.from.z;
    RaycastHit ball;
    // The ball's centre travels 1 m up with a radius of 0.3, so it clears the flat ground and must
    // meet the same shape first as the ray.
    ASSERT_TRUE(Physics::SphereCast(c.from, 0.3f, c.dir, ball, kInfiniteDistance, c.mask)) << c.expected;
    EXPECT_EQ(ball.object->Name(), c.expected) << c.from.x << " " << c.from.z;
  }
  std::vector<RaycastHit> all;
  // The ray goes in through one slope of the ridge and out through the other, yet the terrain
  // counts once: a collider gives one hit.
  ASSERT_EQ(Physics::RaycastAll({5, 1, -30}, {0, 0, 1}, all), 2);
  EXPECT_EQ(all[0].object->Name(), "Terrain");
  EXPECT_EQ(all[1].object->Name(), "Behind");
}

TEST_F(PhysicsQueries, CastsSeeCollidersMadeOrMovedThisFrame) {
  // Steps before the box exists; no step follows, so the casts below must pick up the creation and
  // each change by themselves.
  Step();
  BoxCollider& box = AddBox(TestScene(), {0, 0, 10}, Vec3(1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  box.GetTransform().SetPosition({0, 0, 30});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
  // Growing the box to 3 m brings its face 1.5 m in front of the centre, from 29.5 to 28.5.
  box.SetSize(Vec3(3));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 28.5f, 1e-3f);
  box.SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsQueries, CastsFollowMovesOfParentsAndOfCollidersUnderBodies) {
  // A box under a carrier: the carrier moves while others read its pose in between.
  SceneObject& carrier = TestScene().CreateObject("Carrier");
  BoxCollider& box = AddBox(TestScene(), {0, 0, 10}, Vec3(1));
  // The box keeps its world place when parented, 10 m ahead of the carrier, so a carrier at z - 10
  // puts the box at z and its face at z - 0.5.
  box.GetTransform().SetParent(&carrier.GetTransform(), true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  for (float z : {5.0f, 12.0f, 20.0f}) {
    carrier.GetTransform().SetPosition({0, 0, z - 10.0f});
    (void)carrier.GetTransform().Position();
    // Sets the same position again after a read. This repeat changes nothing, but the move before
    // it must still reach the collider under the carrier.
    carrier.GetTransform().SetPosition({0, 0, z - 10.0f});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << z;
    EXPECT_NEAR(hit.distance, z - 0.5f, 1e-3f);
  }
  // A collider on a child of a kinematic body (a bone) moved by its own transform.
  RigidBody& root = AddBodyBox(TestScene(), {5, 0, 0}, Vec3(1));
  root.SetKinematic(true);
  BoxCollider& bone = AddBox(TestScene(), {5, 0, 10}, Vec3(1));
  bone.GetTransform().SetParent(&root.GetTransform(), true);
  Step();
  // Starts at z = 2, beyond the root's own box, which ends at 0.5, so the bone is the first thing
  // ahead.
  ASSERT_TRUE(Physics::Raycast({5, 0, 2}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &bone);
  bone.GetTransform().SetLocalPosition({0, 0, 20});
  ASSERT_TRUE(Physics::Raycast({5, 0, 2}, {0, 0, 1}, hit));
  // The bone is now 20 m ahead of the root at z = 0: its face is at 19.5, and the ray starts at 2.
  EXPECT_NEAR(hit.distance, 17.5f, 1e-3f);
  // A moved collider removed before any cast leaves nothing behind to trip over.
  box.GetTransform().SetPosition({0, 0, 40});
  // Removed while its last move has not been seen by a cast. The bodies left stand at x = 5, clear
  // of the ray along x = 0.
  TestScene().Remove(box.Object());
  Step();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
}

// A cast may pass over a moved collider that its mask or trigger setting rules out, but it must
// not use up that move: the next cast that can meet the collider has to find it in its new place.
TEST_F(PhysicsQueries, ACastSeesWhereAColliderStandsAfterCastsThatCouldNotMeetIt) {
  // A kinematic body (layer 9), a box moved by gameplay (layer 8) and a trigger (layer 8).
  RigidBody& limb = AddBodyBox(TestScene(), {0, 0, 10}, Vec3(1));
  limb.Object().SetLayer(9);
  limb.SetKinematic(true);
  BoxCollider& box = AddBox(TestScene(), {2, 0, 10}, Vec3(1), 8, "Box");
  BoxCollider& trigger = AddBox(TestScene(), {4, 0, 10}, Vec3(1), 8, "Trigger");
  trigger.SetTrigger(true);
  Step();
  struct Case {
    const char* name;
    Vec3 from;
    uint32_t mask;
    QueryTriggers triggers;
  };
  // The three shapes stand 2 m apart on x and are 1 m wide, so each ray can meet only its own.
  const Case cases[] = {
      {"limb", {0, 0, 0}, PhysicsLayers::Bit(9), QueryTriggers::Ignore},
      {"box", {2, 0, 0}, PhysicsLayers::Bit(8), QueryTriggers::Ignore},
      {"trigger", {4, 0, 0}, PhysicsLayers::Bit(8), QueryTriggers::Collide},
  };
  for (float z : {20.0f, 30.0f}) {
    limb.GetTransform().SetPosition({0, 0, z});
    box.GetTransform().SetPosition({2, 0, z});
    trigger.GetTransform().SetPosition({4, 0, z});
    // First casts that can meet none of them, or not the trigger.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, PhysicsLayers::Bit(3)));
    // Looks at the trigger's layer and along its line, but leaves triggers out, so it misses as
    // well.
    EXPECT_FALSE(Physics::Raycast({4, 0, 0}, {0, 0, 1}, 100.0f, PhysicsLayers::Bit(8)));
    for (const Case& c : cases) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(c.from, {0, 0, 1}, hit, 100.0f, c.mask, c.triggers)) << c.name << z;
      // In the first round the face is at 19.5; a pose left over from before the move would give
      // 9.5.
      EXPECT_NEAR(hit.distance, z - 0.5f, 1e-3f) << c.name;
    }
  }
  // Moved, passed over, then put on a layer the next cast looks at.
  limb.GetTransform().SetPosition({0, 0, 40});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, PhysicsLayers::Bit(3)));
  // The layer changes while the move to 40 is still unseen by a matching cast, so both changes
  // must show at once: 39.5. The move to 45 then checks that later moves are still followed on the
  // new layer.
  limb.Object().SetLayer(3);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, PhysicsLayers::Bit(3)));
  EXPECT_NEAR(hit.distance, 39.5f, 1e-3f);
  limb.GetTransform().SetPosition({0, 0, 45});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, PhysicsLayers::Bit(3)));
  EXPECT_NEAR(hit.distance, 44.5f, 1e-3f);
  // Moved, passed over, then removed: nothing is left of it.
  box.GetTransform().SetPosition({2, 0, 50});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, PhysicsLayers::Bit(5)));
  TestScene().Remove(box.Object());
  Step();
  EXPECT_FALSE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, 100.0f));
}

// The expected places come from the transforms' TransformPoint, so the test compares the physics
// pose with the scene hierarchy under rotation, scale and an off-centre box.
TEST_F(PhysicsQueries, APartMovedUnderATurnedBodyIsMetWhereItsTransformPutsIt) {
  // Kinematic bodies turned, one of them scaled, each with a box part off its centre on a
  // turned, stretched child; the part is moved under it, then the body is moved.
  struct Case {
    Vec3 bodyScale;
    Vec3 partScale;
  };
  const Case cases[] = {{Vec3(1), Vec3(1)}, {Vec3(1), Vec3(1, 2, 1)}, {Vec3(2, 1, 1), Vec3(1)}};
  float x = 0.0f;
  for (const Case& c : cases) {
    RigidBody& body = AddBodyBox(TestScene(), {x, 0, 0}, Vec3(0.2f));
    body.SetKinematic(true);
    auto& own = *body.GetComponent<BoxCollider>();
    // Set off the body's origin so that the 30 degree turn and the scale both shift the box in the
    // world; a centred box would not show a mistake in either.
    own.SetCenter({0.6f, 0, 0});
    body.GetTransform().SetRotation(Euler(0, 30, 0));
    body.GetTransform().SetLocalScale(c.bodyScale);
    SceneObject& part = TestScene().CreateObject("Part", &body.GetTransform());
    auto& box = part.AddComponent<BoxCollider>();
    box.SetSize(Vec3(0.5f));
    box.SetCenter({0, 0.5f, 0});
    part.GetTransform().SetLocalScale(c.partScale);
    // Lets the bodies and the part settle in the world first, so the changes below are moves of
    // existing shapes and not part of their creation.
    Step();
    for (const Vec3& at : {Vec3(0, 0, 3), Vec3(0.5f, 0, 6)}) {
      part.GetTransform().SetLocalPosition(at);
      part.GetTransform().SetLocalRotation(Euler(90, 0, 0));
      // The body moves after its part and before any cast, so the part's world place depends on
      // both changes.
      body.GetTransform().SetPosition(body.GetTransform().Position() + Vec3(0, 0, 1));
      const Vec3 centre = part.GetTransform().TransformPoint(box.Center());
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(centre + Vec3(0, 5, 0), {0, -1, 0}, hit, 10.0f)) << x << " " << at.z;
      EXPECT_EQ(hit.collider, &box);
      // The ray comes from 5 m above and must meet the top of the part. Tipped by 90 degrees, the
      // part has its local z upright, so the hit lies about 0.25 above the centre.
      EXPECT_GT(hit.point.y, centre.y) << x;
      EXPECT_LT(hit.point.y, centre.y + 1.0f) << x;
      EXPECT_NEAR(hit.point.x, centre.x, 1e-3f);
      EXPECT_NEAR(hit.point.z, centre.z, 1e-3f);
      // And the body's own box, off its centre.
      const Vec3 ownCentre = body.GetTransform().TransformPoint(own.Center());
      ASSERT_TRUE(Physics::Raycast(ownCentre + Vec3(0, 5, 0), {0, -1, 0}, hit, 10.0f)) << x;
      EXPECT_EQ(hit.collider, &own);
      EXPECT_NEAR(hit.point.x, ownCentre.x, 1e-3f);
      EXPECT_NEAR(hit.point.z, ownCentre.z, 1e-3f);
    }
    // Bodies of earlier cases stay in the scene; 20 m of spacing keeps them out of the next case's
    // rays.
    x += 20.0f;
  }
}

// The trigger is nearer, with its face at 4.5 against 9.5 for the solid box, so the default cast
// has to look past it and the asking one has to stop at it.
TEST_F(PhysicsQueries, TriggersOnlyWhenAsked) {
  BoxCollider& trigger = AddBox(TestScene(), {0, 0, 5}, Vec3(1), 0, "Trigger");
  trigger.SetTrigger(true);
  AddBox(TestScene(), {0, 0, 10}, Vec3(1), 0, "Solid");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object->Name(), "Solid");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfiniteDistance, PhysicsLayers::kAll,
                               QueryTriggers::Collide));
  EXPECT_EQ(hit.object->Name(), "Trigger");
  std::vector<Collider*> found;
  // The sphere sits on the trigger and reaches z = 6, well short of the solid box, so the count is
  // 0 or 1 by the trigger setting alone.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 1.0f, found), 0);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 1.0f, found, PhysicsLayers::kAll, QueryTriggers::Collide), 1);
}

TEST_F(PhysicsQueries, RaycastAllListsEachColliderOnceNearestFirst) {
  // Made in the order C, A, B, so a list in creation order would fail.
  AddBox(TestScene(), {0, 0, 30}, Vec3(1), 0, "C");
  AddBox(TestScene(), {0, 0, 10}, Vec3(1), 0, "A");
  AddBox(TestScene(), {0, 0, 20}, Vec3(1), 0, "B");
  AddBox(TestScene(), {5, 0, 20}, Vec3(1), 0, "Aside");
  std::vector<RaycastHit> hits;
  ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 3);
  EXPECT_EQ(hits[0].object->Name(), "A");
  EXPECT_EQ(hits[1].object->Name(), "B");
  EXPECT_EQ(hits[2].object->Name(), "C");
  EXPECT_NEAR(hits[2].distance, 29.5f, 1e-3f);
  // Of the faces at 9.5, 19.5 and 29.5, only the first is within 15 m.
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 15.0f), 1);
}

TEST_F(PhysicsQueries, SphereCastStopsAtTheSurfaceAndSkipsWhatItStartsIn) {
  BoxCollider& target = AddBox(TestScene(), {0, 0, 10}, Vec3(1), 0, "Target");
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &target);
  // The distance is how far the sphere's centre travels: it stops one radius before the face at
  // 9.5. The point is on the surface itself.
  EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
  EXPECT_NEAR(hit.point.z, 9.5f, 0.01f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // Passing beside the box by less than the radius still hits; by more it misses.
  EXPECT_TRUE(Physics::SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit));
  // The box's half width and the radius add up to 1.0, so an offset of 0.9 touches and 1.1 passes.
  EXPECT_FALSE(Physics::SphereCast({1.1f, 0, 0}, 0.5f, {0, 0, 1}, hit));

  // Spans z from 0.3 to 1.3, while the sphere reaches 0.5 at its start. They overlap at once, so
  // the cast skips this box and goes on to the target.
  AddBox(TestScene(), {0, 0, 0.8f}, Vec3(1), 0, "Start");
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &target);
}

TEST_F(PhysicsQueries, OverlapSphereOrdersByDistanceThenCreationAndHonoursTheRadius) {
  // Made first but listed fourth: distance goes before creation order, which only settles the tie
  // between the boxes at 1.5.
  BoxCollider& far = AddBox(TestScene(), {0, 0, 4}, Vec3(1), 0, "Far");     // surface at 3.5
  BoxCollider& tieA = AddBox(TestScene(), {2, 0, 0}, Vec3(1), 0, "TieA");   // surface at 1.5
  BoxCollider& tieB = AddBox(TestScene(), {-2, 0, 0}, Vec3(1), 0, "TieB");  // surface at 1.5
  BoxCollider& inside = AddBox(TestScene(), {0, 0, 0}, Vec3(0.5f), 0, "Inside");
  AddBox(TestScene(), {0, 0, -5.51f}, Vec3(1), 0, "JustOut");                    // surface at 5.01
  // Its centre is outside the 5 m radius and its surface inside, so being counted shows that the
  // surface decides.
  BoxCollider& edge = AddBox(TestScene(), {0, 5.49f, 0}, Vec3(1), 0, "JustIn");  // surface at 4.99
  std::vector<Collider*> found;
  ASSERT_EQ(Physics::OverlapSphere({0, 0, 0}, 5.0f, found), 5);
  EXPECT_EQ(found[0], &inside);
  EXPECT_EQ(found[1], &tieA);
  EXPECT_EQ(found[2], &tieB);
  EXPECT_EQ(found[3], &far);
  EXPECT_EQ(found[4], &edge);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 5.0f, found, PhysicsLayers::Bit(4)), 0);
}

TEST_F(PhysicsQueries, StaticGeometryListsSolidUnmovedCollidersInsideTheBounds) {
  AddBox(TestScene(), {0, 2, 0}, Vec3(2));
  AddBodyBox(TestScene(), {5, 1, 0}, Vec3(1));  // dynamic: left out
  // A kinematic body counts as static geometry here, unlike the dynamic one above.
  RigidBody& kinematic = AddBodyBox(TestScene(), {-5, 1, 0}, Vec3(1));
  kinematic.SetKinematic(true);
  AddBox(TestScene(), {0, 1, 5}, Vec3(1)).SetTrigger(true);
  AddBox(TestScene(), {0, 1, -5}, Vec3(1), 7);            // masked out below
  AddBox(TestScene(), {50, 1, 0}, Vec3(1));               // outside the bounds
  AddTerrain(TestScene(), {-100, 0, -100}, 200.0f, 201);  // 1 m cells

  std::vector<Vec3> v;
  std::vector<int> idx;
  PhysicsWorld& world = TestScene().System<PhysicsWorld>();
  world.CollectStaticGeometry({-10, -1, -10}, {10, 5, 10}, v, idx, ~PhysicsLayers::Bit(7));
  ASSERT_EQ(idx.size() % 3, 0u);
  int boxTriangles = 0;
  int terrainTriangles = 0;
  for (size_t i = 0; i < idx.size(); i += 3) {
    const Vec3& a = v[static_cast<size_t>(idx[i])];
    const Vec3& b = v[static_cast<size_t>(idx[i + 1])];
    const Vec3& c = v[static_cast<size_t>(idx[i + 2])];
    Vec3 n = glm::cross(b - a, c - a);
    Vec3 centroid = (a + b + c) / 3.0f;
    // Sorts terrain from boxes: no collected box reaches down to y = 0, and half of a 1 m cell has
    // a cross product of length 1.
    if (std::abs(a.y) < 1e-4f && std::abs(b.y) < 1e-4f && std::abs(c.y) < 1e-4f && glm::length(n) > 0.9f) {
      ++terrainTriangles;
      EXPECT_GT(n.y, 0.0f);
      // Allows one cell of slack beyond the bounds; the exact number of triangles is checked at
      // the end.
      EXPECT_GE(centroid.x, -11.0f);
      EXPECT_LE(centroid.x, 11.0f);
      continue;
    }
    ++boxTriangles;
    // The kinematic box ends at x = -4.5 and the static one begins at -1, so -2.5 tells them
    // apart. A normal pointing away from the box's centre proves the winding faces outward.
    Vec3 boxCenter = centroid.x < -2.5f ? Vec3(-5, 1, 0) : Vec3(0, 2, 0);
    EXPECT_GT(glm::dot(n, centroid - boxCenter), 0.0f) << "inward-facing triangle";
  }
  // Two boxes of 6 faces with 2 triangles each; one more box let in by mistake would add 12.
  EXPECT_EQ(boxTriangles, 24);               // the static and the kinematic box
  EXPECT_EQ(terrainTriangles, 20 * 20 * 2);  // cells from -10 to 10 on both axes
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST_F(PhysicsQueries, ATriggerColliderOfABodyIsPassedByCastsThatIgnoreTriggers) {
  // A kinematic body whose collider turned into a trigger after the body was made (as a
  // bullet does at its start), in front of a wall.
  RigidBody& body = test::AddBodyBox(TestScene(), {0, 0, 5}, Vec3(1));
  body.SetKinematic(true);
  // Steps while the collider is still solid, so the switch below has to change a shape the body
  // already has.
  Step(1, 0.02f);
  body.GetComponent<BoxCollider>()->SetTrigger(true);
  BoxCollider& wall = test::AddBox(TestScene(), {0, 0, 10}, Vec3(4, 4, 1), 0, "Wall");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &wall);
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &wall);
  std::vector<Collider*> near;
  // The sphere lies on the trigger and ends at z = 5.5, far from the wall's face at 9.5, so
  // nothing may be found.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.5f, near), 0);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfiniteDistance,
                               PhysicsLayers::kDefaultRaycastLayers, QueryTriggers::Collide));
  // Once triggers are asked for, the same collider is hit again and still names its body.
  EXPECT_EQ(hit.rigidBody, &body);
}

}  // namespace
}  // namespace kx
