#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

using test::AddBodyBox;
using test::AddBox;

// Walkers and their walk, shared by the floor and the height-field cases.
class CapsuleWalks : public test::EngineTest {
 protected:
  // A 2 m capsule whose object stands on its feet (centre 1 m up).
  CharacterCapsule& AddWalker(const Vec3& feet) {
    SceneObject& o = TestScene().CreateObject("Walker");
    o.GetTransform().SetPosition(feet);
    auto& c = o.AddComponent<CharacterCapsule>();
    c.SetCenter({0, 1, 0});
    return c;
  }
  // Walks with a little gravity for a number of frames of 1/50 s.
  void Walk(CharacterCapsule& c, const Vec3& velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      Step(1, 0.02f);
      c.Move((velocity + Vec3(0, -2.0f, 0)) * 0.02f);
    }
  }
  Vec3 Feet(const CharacterCapsule& c) const { return c.GetTransform().Position(); }
};

class PhysicsCapsule : public CapsuleWalks {
 protected:
  void SetUp() override {
    AddBox(TestScene(), {0, -0.5f, 0}, {60, 1, 60}, 0, "Ground");
    Step(1, 0.02f);
  }
};

TEST_F(PhysicsCapsule, LandsAndStaysGrounded) {
  CharacterCapsule& c = AddWalker({0, 0.5f, 0});
  EXPECT_FALSE(c.IsGrounded());
  Walk(c, kVecZero, 30);
  EXPECT_TRUE(c.IsGrounded());
  EXPECT_NEAR(Feet(c).y, 0.0f, 0.02f);
  EXPECT_TRUE(c.ContactFlags() & static_cast<uint32_t>(CapsuleContact::Below));
  // A jump leaves the ground.
  Step(1, 0.02f);
  c.Move({0, 0.2f, 0});
  EXPECT_FALSE(c.IsGrounded());
  EXPECT_NEAR(c.Velocity().y, 10.0f, 0.5f);
}

TEST_F(PhysicsCapsule, SlidesAlongAWall) {
  AddBox(TestScene(), {2, 1.5f, 0}, {1, 3, 20}, 0, "Wall");  // face at x = 1.5
  CharacterCapsule& c = AddWalker({0, 0, 0});
  Walk(c, {3, 0, 3}, 50);
  EXPECT_NEAR(Feet(c).x, 1.0f, 0.03f);
  EXPECT_GT(Feet(c).z, 2.5f);
  EXPECT_NEAR(Feet(c).y, 0.0f, 0.02f);
  EXPECT_TRUE(c.ContactFlags() & static_cast<uint32_t>(CapsuleContact::Sides));
  EXPECT_NEAR(c.Velocity().x, 0.0f, 0.05f);
  EXPECT_NEAR(c.Velocity().z, 3.0f, 0.1f);
}

TEST_F(PhysicsCapsule, StopsAtAWallMovedAfterCastsThatCouldNotMeetIt) {
  BoxCollider& wall = AddBox(TestScene(), {20, 1.5f, 0}, {1, 3, 4}, 8, "Wall");
  CharacterCapsule& c = AddWalker({0, 0, 0});
  Walk(c, kVecZero, 5);
  wall.GetTransform().SetPosition({2, 1.5f, 0});  // face at x = 1.5
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10.0f, PhysicsLayers::Bit(3)));
  c.Move({3, 0, 0});
  EXPECT_NEAR(Feet(c).x, 1.0f, 0.05f);
  EXPECT_TRUE(c.ContactFlags() & static_cast<uint32_t>(CapsuleContact::Sides));
}

TEST_F(PhysicsCapsule, ClimbsLowStepsAndStairsButNotHighOnes) {
  // Stairs of 0.2 m risers going up along +z, and a 0.5 m ledge along -z.
  for (int i = 0; i < 5; ++i) {
    float top = 0.2f * static_cast<float>(i + 1);
    AddBox(TestScene(), {0, top * 0.5f, 2.0f + 0.4f * i + 5.0f}, {2, top, 10}, 0, "Stair");
  }
  AddBox(TestScene(), {6, 0.25f, -3}, {2, 0.5f, 2}, 0, "Ledge");
  CharacterCapsule& c = AddWalker({0, 0, 0});
  Walk(c, {0, 0, 3}, 100);
  EXPECT_GT(Feet(c).z, 4.0f);
  EXPECT_NEAR(Feet(c).y, 1.0f, 0.03f);
  EXPECT_TRUE(c.IsGrounded());

  CharacterCapsule& d = AddWalker({6, 0, 0});
  Walk(d, {0, 0, -3}, 60);
  EXPECT_NEAR(Feet(d).z, -1.5f, 0.03f);
  EXPECT_NEAR(Feet(d).y, 0.0f, 0.02f);
}

TEST_F(PhysicsCapsule, ClimbsAFlightOfQuarterMetreStepsWhenItFallsInAMoveOfItsOwn) {
  // Fourteen 0.25 m risers on 0.35 m treads up to 3.5 m, each step a box from the ground.
  const float flight = 0.35f * 14.0f;
  for (int i = 0; i < 14; ++i) {
    float top = 0.25f * static_cast<float>(i + 1);
    float depth = flight - 0.35f * static_cast<float>(i);
    AddBox(TestScene(), {0, top * 0.5f, 2.0f + flight - depth * 0.5f}, {1.6f, top, depth}, 0, "Step");
  }
  // The player's capsule, walking and falling in two moves a frame: each fall starts on the
  // nosing of the step just climbed, which must hold it rather than slide it back.
  CharacterCapsule& c = AddWalker({0, 0, 0});
  c.SetHeight(1.8f);
  c.SetRadius(0.4f);
  c.SetCenter({0, 0.9f, 0});
  c.SetStepOffset(0.3f);
  for (int i = 0; i < 300; ++i) {
    Step(1, 1.0f / 60.0f);
    c.Move(Vec3(0, 0, 1.5f) / 60.0f);
    c.Move(Vec3(0, -50.0f, 0) / 60.0f);
  }
  EXPECT_NEAR(Feet(c).y, 3.5f, 0.02f);
  EXPECT_GT(Feet(c).z, 2.0f + flight - 0.35f);
  EXPECT_TRUE(c.IsGrounded());
}

TEST_F(PhysicsCapsule, WalksUpGentleSlopesOnly) {
  // Two ramps rising along +z: 30 degrees at x = -5, 60 degrees at x = 5.
  for (float x : {-5.0f, 5.0f}) {
    float angle = x < 0.0f ? 30.0f : 60.0f;
    SceneObject& ramp = TestScene().CreateObject("Ramp");
    ramp.GetTransform().SetPosition({x, 0, 2});
    float rise = std::tan(angle * kDeg2Rad) * 10.0f;
    std::vector<Vec3> v = {{-1, 0, 0}, {1, 0, 0}, {-1, rise, 10}, {1, rise, 10}};
    ramp.AddComponent<MeshCollider>().SetMesh(v, {0, 2, 1, 1, 2, 3});
  }
  CharacterCapsule& gentle = AddWalker({-5, 0, 0});
  CharacterCapsule& steep = AddWalker({5, 0, 0});
  for (int i = 0; i < 80; ++i) {
    Step(1, 0.02f);
    gentle.Move(Vec3(0, -2.0f, 3) * 0.02f);
    steep.Move(Vec3(0, -2.0f, 3) * 0.02f);
  }
  float climbed = std::tan(30.0f * kDeg2Rad) * (Feet(gentle).z - 2.0f);
  EXPECT_GT(Feet(gentle).z, 4.0f);
  EXPECT_NEAR(Feet(gentle).y, climbed, 0.1f);
  EXPECT_TRUE(gentle.IsGrounded());
  EXPECT_LT(Feet(steep).y, 0.35f);
  EXPECT_LT(Feet(steep).z, 2.6f);
}

TEST_F(PhysicsCapsule, HeightCentreAndRadiusChangeAtRunTime) {
  CharacterCapsule& c = AddWalker({0, 0, 0});
  Walk(c, kVecZero, 5);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &c);
  EXPECT_NEAR(hit.point.y, 2.0f, 0.03f);

  // Crouch: half height, centre lowered; the top comes down and the feet stay.
  c.SetHeight(1.0f);
  c.SetCenter({0, 0.5f, 0});
  Walk(c, kVecZero, 2);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
  EXPECT_NEAR(Feet(c).y, 0.0f, 0.02f);
  c.SetRadius(0.3f);
  EXPECT_FALSE(Physics::Raycast({0.4f, 5, 0}, {0, -1, 0}, hit, 4.5f));

  // Jumping under a roof stops at its underside.
  AddBox(TestScene(), {0, 3.2f, 0}, {4, 0.4f, 4}, 0, "Roof");  // underside at 3.0
  c.SetHeight(2.0f);
  c.SetCenter({0, 1.0f, 0});
  Step(1, 0.02f);
  uint32_t flags = c.Move({0, 1.5f, 0});
  EXPECT_TRUE(flags & static_cast<uint32_t>(CapsuleContact::Above));
  EXPECT_NEAR(Feet(c).y, 1.0f, 0.02f);
}

TEST_F(PhysicsCapsule, CollisionSwitchLetsItThroughAndHidesItFromCasts) {
  AddBox(TestScene(), {0, 1.5f, 3}, {10, 3, 0.5f}, 0, "Wall");
  CharacterCapsule& c = AddWalker({0, 0, 0});
  RigidBody& crate = AddBodyBox(TestScene(), {3, 0.5f, 0}, Vec3(1));
  Walk(c, {0, 0, 4}, 30);
  EXPECT_LT(Feet(c).z, 2.3f);

  c.SetDetectCollisions(false);
  EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, 7.0f));
  c.Move({0, 0, 2});
  EXPECT_GT(Feet(c).z, 3.5f);
  c.GetTransform().SetPosition({3, 0, 0});  // right inside the crate
  Step(10, 0.02f);
  EXPECT_NEAR(crate.GetTransform().Position().x, 3.0f, 0.01f);

  c.GetTransform().SetPosition({0, 0, 0});
  c.SetDetectCollisions(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &c);
  // Walking into the crate shoves it a little; the capsule is solid to bodies.
  c.GetTransform().SetPosition({2.2f, 0, 0});
  Step(10, 0.02f);
  EXPECT_GT(crate.GetTransform().Position().x, 3.05f);
}

// The same walks over a height field, which the capsule meets through the field's own grid.
class PhysicsCapsuleOnTerrain : public CapsuleWalks {
 protected:
  // A 100 m field of 1 m cells with its corner at (-50, 0, -50), heights from a function of x, z.
  template <class F>
  void AddField(F height) {
    auto data = std::make_shared<TerrainData>(TerrainData::Flat(101, 100.0f));
    for (int z = 0; z <= 100; ++z) {
      for (int x = 0; x <= 100; ++x) {
        data->SetHeightAtSample(x, z, height(static_cast<float>(x) - 50.0f, static_cast<float>(z) - 50.0f));
      }
    }
    SceneObject& t = TestScene().CreateObject("Terrain");
    t.GetTransform().SetPosition({-50, 0, -50});
    field = data;
    t.AddComponent<TerrainCollider>().SetData(data);
  }
  float GroundAt(float x, float z) const { return field->HeightAt(x + 50.0f, z + 50.0f); }
  std::shared_ptr<TerrainData> field;
};

TEST_F(PhysicsCapsuleOnTerrain, WalksUpGentleSlopesAndIsStoppedBySteepOnes) {
  // Rising along +z from z = 0: 20 degrees in the west half, 60 in the east.
  AddField([](float x, float z) { return std::max(0.0f, z) * (x < 0.0f ? 0.364f : 1.732f); });
  CharacterCapsule& gentle = AddWalker({-10, 0.3f, -5});
  CharacterCapsule& steep = AddWalker({10, 0.3f, -5});
  for (int i = 0; i < 200; ++i) {
    Step(1, 0.02f);
    gentle.Move(Vec3(0, -2.0f, 3) * 0.02f);
    steep.Move(Vec3(0, -2.0f, 3) * 0.02f);
  }
  EXPECT_GT(Feet(gentle).z, 5.0f);
  EXPECT_NEAR(Feet(gentle).y, GroundAt(-10, Feet(gentle).z), 0.05f);
  EXPECT_TRUE(gentle.IsGrounded());
  EXPECT_LT(Feet(steep).y, 0.35f);
  EXPECT_LT(Feet(steep).z, 0.6f);
  EXPECT_TRUE(steep.ContactFlags() & static_cast<uint32_t>(CapsuleContact::Sides));
}

TEST_F(PhysicsCapsuleOnTerrain, LandsRestsWithoutDriftAndJumpsOnHills) {
  AddField([](float x, float z) { return 2.0f + 1.5f * std::sin(x * 0.3f) * std::cos(z * 0.25f); });
  CharacterCapsule& c = AddWalker({3.3f, 4.5f, -2.1f});
  Walk(c, kVecZero, 120);
  ASSERT_TRUE(c.IsGrounded());
  const Vec3 rest = Feet(c);
  // Where the bottom sphere touches a slope the feet stand a little above the point below.
  EXPECT_GT(rest.y, GroundAt(rest.x, rest.z) - 0.02f);
  EXPECT_LT(rest.y, GroundAt(rest.x, rest.z) + 0.15f);
  Walk(c, kVecZero, 200);
  EXPECT_LT(glm::distance(Feet(c), rest), 1e-3f);
  EXPECT_TRUE(c.IsGrounded());
  Step(1, 0.02f);
  c.Move({0, 0.2f, 0});
  EXPECT_FALSE(c.IsGrounded());
  // Walking over the hills keeps it on the ground.
  Walk(c, {2.5f, 0, 1.5f}, 150);
  EXPECT_TRUE(c.IsGrounded());
  EXPECT_NEAR(Feet(c).y, GroundAt(Feet(c).x, Feet(c).z), 0.15f);
}

TEST_F(PhysicsCapsuleOnTerrain, SlidesAlongAWallStandingOnItAndClimbsALowStep) {
  AddField([](float x, float z) { return 0.05f * x + 0.03f * z; });
  // A wall face at x = 1.5 rising from the ground, and a 0.2 m step along +z at z = 6.
  AddBox(TestScene(), {2, 1.5f, 0}, {1, 4, 8}, 0, "Wall");
  CharacterCapsule& c = AddWalker({0, 0.3f, -3});
  Walk(c, {3, 0, 3}, 40);
  EXPECT_NEAR(Feet(c).x, 1.0f, 0.03f);
  EXPECT_NEAR(Feet(c).y, GroundAt(1.0f, Feet(c).z), 0.05f);
  EXPECT_TRUE(c.IsGrounded());
  EXPECT_TRUE(c.ContactFlags() & static_cast<uint32_t>(CapsuleContact::Sides));

  CharacterCapsule& d = AddWalker({-10, 0, 3});
  const float stepTop = GroundAt(-10, 8) + 0.2f;
  AddBox(TestScene(), {-10, stepTop - 1.0f, 10}, {4, 2, 8}, 0, "Step");
  Walk(d, {0, 0, 3}, 100);
  EXPECT_GT(Feet(d).z, 8.0f);
  EXPECT_NEAR(Feet(d).y, stepTop, 0.03f);
  EXPECT_TRUE(d.IsGrounded());
}

}  // namespace
}  // namespace kx
