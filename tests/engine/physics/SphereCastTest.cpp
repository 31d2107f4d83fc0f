/*
 * Casts spheres and rays at a scene that SetUp rebuilds for each test: a terrain with flat,
 * sloping and hilly parts, and a row of props far above it, spaced along x so that a cast can meet
 * one alone. Two table tests compare hits with values worked out by hand. On the hills, where no
 * such value is at hand, two more tests let OverlapSphere judge whether the sphere stopped at
 * first contact. The last test covers layer masks, triggers and character capsules.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

using test::AddBox;

// Rolling hills on 2 m cells, rising to 6 m; corner at (-100, 0, -100).
float Hill(float x, float z) { return 3.0f + 3.0f * std::sin(x * 0.21f) * std::cos(z * 0.17f); }

class SphereCasts : public test::EngineTest {
 protected:
  void SetUp() override {
    // Flat ground in the west (x < -60), a 0.5 slope rising along +x in the middle strip
    // (-40 < x < 40, z < -60), hills elsewhere.
    auto data = std::make_shared<TerrainData>(TerrainData::Flat(101, 200.0f));
    // 101 samples across 200 m stand 2 m apart, so index 0 is at -100 and index 100 at 100.
    // Heights are computed from world positions, which match only because the terrain object is
    // placed at (-100, 0, -100) below.
    for (int z = 0; z <= 100; ++z) {
      for (int x = 0; x <= 100; ++x) {
        float wx = -100.0f + 2.0f * static_cast<float>(x);
        float wz = -100.0f + 2.0f * static_cast<float>(z);
        float h = Hill(wx, wz);
        if (wx <= -60.0f) {
          h = 0.0f;
        } else if (wz <= -60.0f && std::fabs(wx) <= 40.0f) {
          // Climbs from 0 at x = -40 to 40 at x = 40 and passes through 20 at x = 0, the height
          // the slope cases count on.
          h = 20.0f + 0.5f * wx;
        }
        data->SetHeightAtSample(x, z, h);
      }
    }
    SceneObject& t = TestScene().CreateObject("Terrain");
    t.GetTransform().SetPosition({-100, 0, -100});
    terrain = &t.AddComponent<TerrainCollider>();
    terrain->SetData(data);

    // Props high above the terrain, along z = 0 at y = 50.
    box = &AddBox(TestScene(), {0, 50, 10}, Vec3(1), 0, "Box");
    SceneObject& turned = TestScene().CreateObject("Turned");
    turned.GetTransform().SetPosition({10, 50, 10});
    // Turns a vertical edge towards the casts that come along +z.
    turned.GetTransform().SetEulerAngles({0, 45, 0});
    turnedBox = &turned.AddComponent<BoxCollider>();
    SceneObject& cap = TestScene().CreateObject("Capsule");
    cap.GetTransform().SetPosition({20, 50, 10});
    capsule = &cap.AddComponent<CapsuleCollider>();
    SceneObject& ball = TestScene().CreateObject("Ball");
    ball.GetTransform().SetPosition({30, 50, 10});
    sphere = &ball.AddComponent<SphereCollider>();
    sphere->SetRadius(1.0f);
    // A triangle-mesh floor: a 4 m square at y = 60, x 38..42, z 8..12, facing up.
    SceneObject& floor = TestScene().CreateObject("MeshFloor");
    // Ten metres above the other props, so the long ray along the row at y = 50 does not meet it.
    floor.GetTransform().SetPosition({40, 60, 10});
    mesh = &floor.AddComponent<MeshCollider>();
    mesh->SetMesh({{-2, 0, -2}, {2, 0, -2}, {-2, 0, 2}, {2, 0, 2}}, {0, 2, 1, 1, 2, 3});
    // A crate on a body: its collider and body are reported.
    body = &test::AddBodyBox(TestScene(), {50, 50, 10}, Vec3(1));
    // Kinematic, so it stays at y = 50 instead of falling while the scene steps.
    body->SetKinematic(true);
    // A convex hull of a unit cube: a shape the own sweeps leave to Bullet.
    SceneObject& crate = TestScene().CreateObject("Hull");
    crate.GetTransform().SetPosition({60, 50, 10});
    hull = &crate.AddComponent<MeshCollider>();
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) {
      corners.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    }
    // Only the corner points are given and the index list is empty; the shape comes from their
    // convex hull.
    hull->SetMesh(corners, {});
    hull->SetConvex(true);
    Step(1, 0.02f);
  }

  // These point at components held by the scene's objects. The tests compare addresses with them
  // to tell which collider was hit.
  TerrainCollider* terrain = nullptr;
  BoxCollider* box = nullptr;
  BoxCollider* turnedBox = nullptr;
  CapsuleCollider* capsule = nullptr;
  SphereCollider* sphere = nullptr;
  MeshCollider* mesh = nullptr;
  RigidBody* body = nullptr;
  MeshCollider* hull = nullptr;
};

TEST_F(SphereCasts, HitPointNormalDistanceAndColliderOnEachShape) {
  // The centre is 0.5 from the plane along its normal, which is 0.5 * sqrt(1 + 0.5 * 0.5), about
  // 0.559, measured straight up. Falling from y = 30 onto the plane at 20, the sphere therefore
  // travels about 9.44.
  const float slopeLift = 0.5f * std::sqrt(1.25f);  // centre above the slope plane at r = 0.5
  const Vec3 slopeNormal = glm::normalize(Vec3(-0.5f, 1.0f, 0.0f));
  const float corner = std::sqrt(0.5f);  // the turned box's corner from its centre
  // Edges and corners are allowed more: Bullet's general sweep rounds them by up to the
  // box's collision margin.
  constexpr float kEdge = 0.025f;
  constexpr float kFace = 2e-3f;
  struct Case {
    const char* name;
    Vec3 origin;
    float radius;
    Vec3 direction;
    float maxDistance;
    const Collider* collider;  // nullptr: a miss
    // How far the sphere's centre travels, not how far away the contact point is.
    float distance;
    Vec3 point;
    Vec3 normal;
    float tolerance;
  };
  // For the box edge, the centre passes 0.3 outside the edge at x = 0.5. With a radius of 0.5 it
  // stops 0.4 short of the face at z = 9.5, so the distance is 9.1 and the normal is (0.3, 0,
  // -0.4) / 0.5. The case that is too short ends at 8.9, just before the contact at 9.0. A sphere
  // that already overlaps a shape at its start is expected to report no hit on it, which the last
  // cases pin down.
  const Case cases[] = {
      {"flat ground", {-80, 3, 0}, 0.5f, {0, -1, 0}, 10, terrain, 2.5f, {-80, 0, 0}, {0, 1, 0}, kFace},
      {"slope",
       {0, 30, -80},
       0.5f,
       {0, -1, 0},
       20,
       terrain,
       10.0f - slopeLift,
       Vec3(0, 20.0f + slopeLift, -80) - slopeNormal * 0.5f,
       slopeNormal,
       kFace},
      {"box face", {0, 50, 0}, 0.5f, {0, 0, 1}, 20, box, 9.0f, {0, 50, 9.5f}, {0, 0, -1}, kFace},
      {"box edge", {0.8f, 50, 0}, 0.5f, {0, 0, 1}, 20, box, 9.1f, {0.5f, 50, 9.5f}, {0.6f, 0, -0.8f}, kEdge},
      {"turned box corner on",
       {10, 50, 0},
       0.25f,
       {0, 0, 1},
       20,
       turnedBox,
       10.0f - corner - 0.25f,
       {10, 50, 10.0f - corner},
       {0, 0, -1},
       kEdge},
      {"capsule side", {20, 50, 0}, 0.25f, {0, 0, 1}, 20, capsule, 9.25f, {20, 50, 9.5f}, {0, 0, -1}, kFace},
      {"capsule top", {20, 55, 10}, 0.25f, {0, -1, 0}, 20, capsule, 3.75f, {20, 51, 10}, {0, 1, 0}, kFace},
      {"sphere", {30, 53, 10}, 0.5f, {0, -1, 0}, 20, sphere, 1.5f, {30, 51, 10}, {0, 1, 0}, kFace},
      {"mesh from above", {40, 62, 10}, 0.5f, {0, -1, 0}, 20, mesh, 1.5f, {40, 60, 10}, {0, 1, 0}, kFace},
      {"mesh from below", {41, 58, 11}, 0.5f, {0, 1, 0}, 20, mesh, 1.5f, {41, 60, 11}, {0, -1, 0}, kFace},
      {"body part",
       {50, 50, 0},
       0.5f,
       {0, 0, 1},
       20,
       body->GetComponent<BoxCollider>(),
       9.0f,
       {50, 50, 9.5f},
       {0, 0, -1},
       kFace},
      {"convex hull", {60, 50, 0}, 0.5f, {0, 0, 1}, 20, hull, 9.0f, {60, 50, 9.5f}, {0, 0, -1}, kFace},
      {"starts inside the convex hull", {60, 50, 10}, 0.3f, {0, 0, 1}, 20, nullptr, 0, {}, {}, 0},
      {"passes beside", {1.1f, 50, 0}, 0.5f, {0, 0, 1}, 20, nullptr, 0, {}, {}, 0},
      {"too short", {0, 50, 0}, 0.5f, {0, 0, 1}, 8.9f, nullptr, 0, {}, {}, 0},
      {"starts inside the box", {0, 50, 10}, 0.3f, {0, 0, 1}, 20, nullptr, 0, {}, {}, 0},
      {"starts touching the ground, cast along it",
       {-80, 0.4f, 0},
       0.5f,
       {1, 0, 0},
       10,
       nullptr,
       0,
       {},
       {},
       0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool any = Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance);
    // Fatal on a mismatch, because the checks below read through c.collider, which is null for an
    // expected miss.
    ASSERT_EQ(any, c.collider != nullptr) << c.name;
    if (!any) {
      continue;
    }
    EXPECT_EQ(hit.collider, c.collider) << c.name;
    EXPECT_EQ(hit.object, &c.collider->Object()) << c.name;
    EXPECT_EQ(hit.rigidBody, c.collider->AttachedRigidBody()) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, c.tolerance) << c.name;
    // The contact point may be off by twice the tolerance: 4 mm on faces and 5 cm on edges and
    // corners.
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 2.0f * c.tolerance) << c.name;
    // A dot product of unit vectors, so the tolerance limits the angle: 0.002 allows about 3.6
    // degrees and 0.025 about 13.
    EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, c.tolerance) << c.name;
  }
}

// Uses the same props as the sphere casts, but with no radius to subtract: the box face is met at
// 9.5 instead of 9.0. The terrain and the triangle mesh are hit from both sides, with the normal
// turned towards the ray's origin, while a ray that starts inside a solid box or hull reports
// nothing.
TEST_F(SphereCasts, RaysMeetEachShapeAtItsSurface) {
  const Vec3 slopeNormal = glm::normalize(Vec3(-0.5f, 1.0f, 0.0f));
  struct Case {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    const Collider* collider;  // nullptr: a miss
    float distance;
    Vec3 normal;
    // The turned corner needs 0.3, since a normal 45 degrees off gives a dot product of 0.707,
    // which is 0.293 short of 1.
    float normalSlack = 2e-3f;
  };
  const Case cases[] = {
      {"flat ground", {-80, 3, 0}, {0, -1, 0}, 10, terrain, 3.0f, {0, 1, 0}},
      {"flat ground from below", {-80, -2, 0}, {0, 1, 0}, 10, terrain, 2.0f, {0, -1, 0}},
      {"slope", {0, 30, -80}, {0, -1, 0}, 20, terrain, 10.0f, slopeNormal},
      {"box face", {0, 50, 0}, {0, 0, 1}, 20, box, 9.5f, {0, 0, -1}},
      // Grazing the edge still hits (Bullet's margin rounded it off).
      {"box along its edge", {0.5f, 50.5f, 0}, {0, 0, 1}, 20, box, 9.5f, {0, 0, -1}},
      // Right on the corner: either face's normal, 45 degrees off the ray.
      {"turned box corner on",
       {10, 50, 0},
       {0, 0, 1},
       20,
       turnedBox,
       10.0f - std::sqrt(0.5f),
       {0, 0, -1},
       0.3f},
      {"capsule side", {20, 50, 0}, {0, 0, 1}, 20, capsule, 9.5f, {0, 0, -1}},
      {"capsule top", {20, 55, 10}, {0, -1, 0}, 20, capsule, 4.0f, {0, 1, 0}},
      {"sphere", {30, 53, 10}, {0, -1, 0}, 20, sphere, 2.0f, {0, 1, 0}},
      {"mesh from above", {40, 62, 10}, {0, -1, 0}, 20, mesh, 2.0f, {0, 1, 0}},
      {"mesh from below", {41, 58, 11}, {0, 1, 0}, 20, mesh, 2.0f, {0, -1, 0}},
      {"body part", {50, 50, 0}, {0, 0, 1}, 20, body->GetComponent<BoxCollider>(), 9.5f, {0, 0, -1}},
      {"convex hull", {60, 50, 0}, {0, 0, 1}, 20, hull, 9.5f, {0, 0, -1}},
      {"starts inside the convex hull", {60, 50, 10}, {0, 0, 1}, 20, nullptr, 0, {}},
      {"passes beside", {0.51f, 50, 0}, {0, 0, 1}, 20, nullptr, 0, {}},
      {"too short", {0, 50, 0}, {0, 0, 1}, 9.4f, nullptr, 0, {}},
      {"starts inside the box", {0, 50, 10}, {0, 0, 1}, 20, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool any = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
    ASSERT_EQ(any, c.collider != nullptr) << c.name;
    if (!any) {
      continue;
    }
    EXPECT_EQ(hit.collider, c.collider) << c.name;
    EXPECT_EQ(hit.rigidBody, c.collider->AttachedRigidBody()) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
    // Rebuilds the point from the expected distance, so the hit's point and distance must agree
    // with each other as well as with the table.
    EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.distance), 0.0f, 2e-3f)
        << c.name;
    EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, c.normalSlack) << c.name;
  }
  // Every collider's nearest hit along one ray, nearest first.
  std::vector<RaycastHit> all;
  // The ray runs from x = -10 to 70 through the whole row at y = 50. Six hits means one for each
  // collider it crosses, with no second entry for the far side where it leaves.
  ASSERT_EQ(Physics::RaycastAll({-10, 50, 10}, {1, 0, 0}, all, 80.0f), 6);
  const Collider* order[] = {box, turnedBox, capsule, sphere, body->GetComponent<BoxCollider>(), hull};
  // The near surface of each prop in x: centre minus half width or radius, such as 30 - 1 = 29 for
  // the sphere.
  const float at[] = {-0.5f, 10.0f - std::sqrt(0.5f), 19.5f, 29.0f, 49.5f, 59.5f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(all[static_cast<size_t>(i)].collider, order[i]) << i;
    EXPECT_NEAR(all[static_cast<size_t>(i)].point.x, at[i], 2e-3f) << i;
  }
}

TEST_F(SphereCasts, OnHillsTheSphereStopsTouchingTheSurface) {
  // OverlapSphere is the judge: just before the hit nothing is touched, just after the
  // terrain is; the point lies on the sphere and the normal points from it to the centre.
  std::vector<Collider*> touched;
  int hits = 0;
  for (int i = 0; i < 40; ++i) {
    const float a = 0.7f * static_cast<float>(i);
    // Starting at 12 m leaves room above the 6 m hilltops for the largest radius, 0.98, so no cast
    // begins in contact.
    const Vec3 origin(-40.0f + 2.1f * static_cast<float>(i), 12.0f, 10.0f + 20.0f * std::sin(a));
    // The heading turns by 0.7 rad per cast and the dip steepens from -0.3 to -1.08, which mixes
    // shallow and steep approaches.
    const Vec3 dir = glm::normalize(Vec3(std::cos(a), -0.3f - 0.02f * static_cast<float>(i), std::sin(a)));
    const float r = 0.2f + 0.02f * static_cast<float>(i);
    RaycastHit hit;
    if (!Physics::SphereCast(origin, r, dir, hit, 80.0f)) {
      continue;
    }
    ++hits;
    ASSERT_EQ(hit.collider, terrain) << i;
    // Valid because dir is normalized, which makes the hit distance a length along it.
    const Vec3 centre = origin + dir * hit.distance;
    EXPECT_NEAR(glm::distance(centre, hit.point), r, 2e-3f) << i;
    EXPECT_NEAR(glm::dot(hit.normal, (centre - hit.point) / r), 1.0f, 2e-3f) << i;
    // The surface must face the oncoming sphere.
    EXPECT_LT(glm::dot(hit.normal, dir), 0.0f) << i;
    EXPECT_EQ(Physics::OverlapSphere(origin + dir * (hit.distance - 0.01f), r, touched), 0) << i;
    EXPECT_EQ(Physics::OverlapSphere(origin + dir * (hit.distance + 0.01f), r, touched), 1) << i;
  }
  // Misses are skipped above, so this keeps the test from passing without enough real contacts.
  EXPECT_GT(hits, 30);
}

TEST_F(SphereCasts, StraightDownAndAlongTheAxesTheSphereStopsTouchingTheHills) {
  // What a character's capsule sweeps: straight down onto the hills, and level along each
  // axis into them, from points all over the cells (either side of their diagonals).
  const Vec3 dirs[] = {{0, -1, 0}, {1, 0, 0},  {-1, 0, 0},
                       {0, 0, 1},  {0, 0, -1}, glm::normalize(Vec3(1, 0, 1))};
  std::vector<Collider*> touched;
  int hits = 0;
  for (const Vec3& dir : dirs) {
    for (int i = 0; i < 25; ++i) {
      // Radii cycle through 0.15 to 0.35.
      const float r = 0.15f + 0.05f * static_cast<float>(i % 5);
      // Steps of 0.37 and 0.53 do not divide the 2 m cells evenly, so the starts fall at changing
      // places within them.
      const float x = -30.0f + 0.37f * static_cast<float>(i);
      const float z = 12.0f + 0.53f * static_cast<float>(i);
      // Downward casts start 3 m above the highest possible hill. Level ones start with the
      // sphere's lowest point 0.2 above the ground under its centre, low enough to run into rising
      // ground.
      const Vec3 origin(x, dir.y < 0.0f ? 9.0f : Hill(x, z) + r + 0.2f, z);
      RaycastHit hit;
      if (!Physics::SphereCast(origin, r, dir, hit, 12.0f)) {
        continue;
      }
      ++hits;
      ASSERT_EQ(hit.collider, terrain) << i;
      EXPECT_EQ(Physics::OverlapSphere(origin + dir * (hit.distance - 0.005f), r, touched), 0) << i;
      EXPECT_EQ(Physics::OverlapSphere(origin + dir * (hit.distance + 0.005f), r, touched), 1) << i;
    }
  }
  // Out of 6 directions times 25 starts, 150 casts. Level casts may run out over falling ground,
  // so some misses are allowed.
  EXPECT_GT(hits, 100);
}

TEST_F(SphereCasts, MasksTriggersAndCapsulesFollowTheRules) {
  // The crate's layer masked out: the cast goes through to the ground below.
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 52, 10}, 0.3f, {0, -1, 0}, hit, 100.0f));
  EXPECT_EQ(hit.collider, box);
  box->Object().SetLayer(5);
  // The mask holds the layers a cast may hit, so the inverted bit removes layer 5 alone.
  ASSERT_TRUE(Physics::SphereCast({0, 52, 10}, 0.3f, {0, -1, 0}, hit, 100.0f, ~PhysicsLayers::Bit(5)));
  EXPECT_EQ(hit.collider, terrain);
  // A trigger is passed unless asked for.
  box->SetTrigger(true);
  ASSERT_TRUE(Physics::SphereCast({0, 52, 10}, 0.3f, {0, -1, 0}, hit, 100.0f));
  EXPECT_EQ(hit.collider, terrain);
  ASSERT_TRUE(Physics::SphereCast({0, 52, 10}, 0.3f, {0, -1, 0}, hit, 100.0f, PhysicsLayers::kAll,
                                  QueryTriggers::Collide));
  EXPECT_EQ(hit.collider, box);
  // A character capsule is hit from outside; its own ground test starts inside it and
  // reaches the ground under it.
  SceneObject& walker = TestScene().CreateObject("Walker");
  walker.GetTransform().SetPosition({-80, 0, 20});
  auto& character = walker.AddComponent<CharacterCapsule>();
  // Lifts the capsule's centre to y = 1 while the object's own origin stays on the ground.
  character.SetCenter({0, 1, 0});
  ASSERT_TRUE(Physics::SphereCast({-80, 1, 15}, 0.3f, {0, 0, 1}, hit, 10.0f));
  EXPECT_EQ(hit.collider, &character);
  // The centres are 5 apart; taking off 0.5 for the capsule and 0.3 for the sphere leaves 4.2.
  EXPECT_NEAR(hit.distance, 4.2f, 2e-3f);
  ASSERT_TRUE(Physics::SphereCast({-80, 1, 20}, 0.5f, {0, -1, 0}, hit, 1.0f));
  EXPECT_EQ(hit.collider, terrain);
  // From y = 1 the sphere of radius 0.5 touches the ground after 0.5. The capsule around the start
  // must not be reported, or a character would find itself instead of the floor.
  EXPECT_NEAR(hit.distance, 0.5f, 2e-3f);
}

}  // namespace
}  // namespace kx
