/*
 * Builds the military world anew for each test and probes it as the game would use it, with rays
 * for bullets, capsules for walking and terrain lookups for height and paint. SetUp keeps the
 * returned world data and steps once before a test begins. Expected heights are given relative to
 * kMilitaryPlateauHeight and most places relative to kMilitaryStart, while the paint checks use
 * fixed map coordinates. Objects are found by name, so the names are part of what the tests rely
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/military/MilitaryWorld.h"
#include "engine/core/Log.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Terrain.h"
#include "tests/content/CapsuleWalker.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

using kx::Vec3;

// Rec. 709 weights for linear colour. They add up to 1, so white gives 1.
float Luminance(const Vec3& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

class MilitaryWorldTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    _world = BuildMilitaryWorld(TestScene());
    Step(1, 0.02f);
  }
  kx::Terrain& Ground() { return *TestScene().FindObjectOfType<kx::Terrain>(); }
  kx::SceneObject& Named(const char* name) {
    kx::SceneObject* o = TestScene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Walks a capsule of the player's size with gravity, one move per physics step.
  void Walk(kx::CharacterCapsule& c, const Vec3& velocity, float seconds) {
    float fall = 0.0f;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      Step(1, 0.02f);
      // On the ground a constant 1 m/s downwards keeps the capsule pressed to steps and slopes. In
      // the air the speed grows by 9.81 * 0.02, about 0.2 m/s, per step.
      fall = c.IsGrounded() ? 1.0f : fall + 9.81f * 0.02f;
      // Move takes a displacement, so the velocity is multiplied by the step length.
      c.Move((velocity - Vec3(0.0f, fall, 0.0f)) * 0.02f);
    }
  }
  kx::CharacterCapsule& AddWalker(const Vec3& feet) { return test::AddWalker(TestScene(), feet); }
  MilitaryWorld _world{};
};

TEST_F(MilitaryWorldTest, StartStandsOnLevelGroundOfOneSharedHeightField) {
  EXPECT_EQ(_world.playerStart, kMilitaryStart);
  kx::RaycastHit hit;
  ASSERT_TRUE(kx::Physics::Raycast(kMilitaryStart + Vec3(0, 30, 0), Vec3(0, -1, 0), hit, 100.0f));
  EXPECT_TRUE(hit.object->CompareTag("Ground"));
  EXPECT_NEAR(hit.point.y, kMilitaryPlateauHeight, 0.05f);
  EXPECT_GT(hit.normal.y, 0.99f);

  kx::Terrain& ground = Ground();
  auto* collider = ground.Object().GetComponent<kx::TerrainCollider>();
  ASSERT_NE(collider, nullptr);
  // Compares pointers: the drawn and the colliding ground must use the same data object, so one
  // cannot change without the other.
  EXPECT_EQ(collider->Data().get(), ground.Data().get());
  EXPECT_FLOAT_EQ(ground.Data()->size, kMilitaryMapSize);

  // A plateau a couple of hundred metres across, then hills round its edge.
  float highest = 0.0f;
  // Sixteen directions 22.5 degrees apart make a full circle.
  for (int i = 0; i < 16; ++i) {
    float a = static_cast<float>(i) * 22.5f * kx::kDeg2Rad;
    Vec3 dir(std::cos(a), 0.0f, std::sin(a));
    for (float r : {10.0f, 50.0f, 95.0f}) {
      Vec3 p = kMilitaryStart + dir * r;
      EXPECT_NEAR(ground.HeightAt(p), kMilitaryPlateauHeight, 0.01f) << i << " at " << r;
      EXPECT_GT(ground.NormalAt(p).y, 0.999f) << i << " at " << r;
    }
    // Samples from 150 to 310 m out. Only the highest one is tested, so gaps between the hills are
    // allowed.
    for (float r = 150.0f; r < 320.0f; r += 10.0f) {
      highest = std::max(highest, ground.HeightAt(kMilitaryStart + dir * r));
    }
  }
  EXPECT_GT(highest, kMilitaryPlateauHeight + 10.0f);
}

TEST_F(MilitaryWorldTest, PaintsRoadsRockSlopesAndTheSnowyFarSide) {
  kx::Terrain& ground = Ground();
  // Returns the index of the strongest of the four paint layers, the lower index on a tie. The
  // checks below read 0 as grass, 1 as road, 2 as rock and 3 as snow.
  auto dominant = [&](const Vec3& p) {
    kx::Vec4 w = ground.WeightsAt(p);
    int best = 0;
    for (int i = 1; i < 4; ++i) {
      best = w[i] > w[best] ? i : best;
    }
    return best;
  };
  EXPECT_EQ(dominant(Vec3(14.66f, 0, 2200.0f)), 1) << "road out of the south gate";
  EXPECT_EQ(dominant(kMilitaryStart + Vec3(-60, 0, -40)), 0) << "grass beside the base";
  EXPECT_EQ(dominant(Vec3(0.0f, 0, 3300.0f)), 3) << "far side";
  EXPECT_EQ(dominant(Vec3(0.0f, 0, 2700.0f)), 0) << "this side of the snow line";

  // Every steep sample this side of the snow line, off the roads, is rock.
  const kx::TerrainData& d = *ground.Data();
  const Vec3 corner = ground.GetTransform().Position();
  int steep = 0;
  // Takes every second sample in each direction, a quarter of the field.
  for (int z = 0; z < d.resolution; z += 2) {
    for (int x = 0; x < d.resolution; x += 2) {
      float lx = static_cast<float>(x) * d.CellSize(), lz = static_cast<float>(z) * d.CellSize();
      Vec3 p = corner + Vec3(lx, 0, lz);
      // A normal with y above 0.75 belongs to a slope gentler than about 41 degrees. The limits on
      // z and on road distance leave out places where snow or road paint may outweigh rock.
      if (d.NormalAt(lx, lz).y > 0.75f || p.z > 2900.0f || MilitaryRoadDistance(p.x, p.z) < 10.0f) {
        continue;
      }
      ++steep;
      EXPECT_EQ(dominant(p), 2) << p.x << ", " << p.z;
    }
  }
  // Without this the loop would also pass on a map with no steep samples at all.
  EXPECT_GT(steep, 20);
}

TEST_F(MilitaryWorldTest, SnowKeepsItsShapeUnderTheSun) {
  // The ground's colour is the layer's times ambient plus sun: snow too bright is clipped to
  // flat white on every lit slope, and its hills no longer read.
  const kx::Vec4 snow = Ground().Data()->layerColors[3];
  const kx::RenderSettings& look = TestScene().System<kx::RenderScene>().Settings();
  kx::DirectionalLight* sun = TestScene().FindObjectOfType<kx::DirectionalLight>();
  ASSERT_NE(sun, nullptr);
  const Vec3 toSun = -sun->Direction();
  // Diffuse lighting only. The clamp at zero leaves a slope turned away from the sun with the
  // ambient light alone.
  auto lit = [&](const Vec3& normal) {
    return Vec3(snow) *
           (look.ambientLight + sun->Color() * sun->Intensity() * std::max(0.0f, glm::dot(normal, toSun)));
  };
  // A surface facing the sun has a dot product of 1, the largest possible, so if it stays below
  // white every other slope does too.
  const Vec3 facing = lit(toSun);
  for (int c = 0; c < 3; ++c) {
    EXPECT_LT(facing[c], 1.0f) << "a slope facing the sun stays short of white, channel " << c;
  }
  // A slope of 30 degrees turned from the sun is clearly darker than one turned to it.
  const Vec3 flatToSun = glm::normalize(Vec3(toSun.x, 0.0f, toSun.z));
  // 0.52 radians is about 30 degrees. Both slopes tilt equally, so only their direction to the sun
  // separates their brightness.
  const Vec3 towards = glm::normalize(kx::kVecUp * std::cos(0.52f) + flatToSun * std::sin(0.52f));
  const Vec3 away = glm::normalize(kx::kVecUp * std::cos(0.52f) - flatToSun * std::sin(0.52f));
  EXPECT_GT(Luminance(lit(towards)) - Luminance(lit(away)), 0.15f);
  // Still snow: light, and a little blue rather than yellow.
  EXPECT_GT(Luminance(lit(kx::kVecUp)), 0.6f);
  EXPECT_GT(snow.z, snow.x);
}

TEST_F(MilitaryWorldTest, StartAreaIsClearAndFacesIntoTheBase) {
  std::vector<kx::Collider*> near;
  // The sphere reaches well below the ground, so the terrain is expected among the hits and is let
  // through by its type.
  kx::Physics::OverlapSphere(kMilitaryStart + Vec3(0, 1.4f, 0), 5.0f, near);
  for (kx::Collider* c : near) {
    EXPECT_TRUE(dynamic_cast<kx::TerrainCollider*>(c)) << c->Object().Name() << " stands in the start area";
  }
  // The first thing ahead of the player at chest height is a concrete wall of the base.
  Vec3 ahead = kx::Euler(0.0f, _world.playerStartYaw, 0.0f) * kx::kVecForward;
  kx::RaycastHit hit;
  ASSERT_TRUE(kx::Physics::Raycast(kMilitaryStart + Vec3(0, 1.3f, 0), ahead, hit, 40.0f));
  EXPECT_TRUE(hit.object->CompareTag("Concrete")) << hit.object->Name();
  // Agrees with the clear radius tested above: the wall may not be nearer than 5 m.
  EXPECT_GT(hit.distance, 5.0f);
}

TEST_F(MilitaryWorldTest, BulletsFindTheSurfaceKindOfWhatTheyStrike) {
  struct Case {
    const char* object;
    const char* tag;
    float top;  // height of the struck top above the ground
  };
  // Top is what proves the object itself was struck. A ray that missed the container and reached
  // the plateau would fall 2.6 m short and fail, even if the tag happened to match.
  const Case cases[] = {{"Bunker", "Concrete", 3.5f},
                        {"Container", "Metal", 2.6f},
                        {"Shed", "Metal", 3.0f},
                        {"BaseWall", "Concrete", 2.5f},
                        {"Crate", "Ground", 1.0f}};
  for (const Case& c : cases) {
    Vec3 at = Named(c.object).GetTransform().Position();
    kx::RaycastHit hit;
    ASSERT_TRUE(kx::Physics::Raycast(Vec3(at.x, 200.0f, at.z), Vec3(0, -1, 0), hit, 300.0f)) << c.object;
    EXPECT_TRUE(hit.object->CompareTag(c.tag)) << c.object << " struck " << hit.object->Name();
    EXPECT_GE(hit.point.y, kMilitaryPlateauHeight + c.top - 0.05f) << c.object;
  }
  // Sideways into a shed from the yard, over the loading dock.
  kx::RaycastHit hit;
  // The direction drifts 0.08 m in z for each metre in x. At 1.6 m the ray passes above the dock,
  // whose ramp leads up to 1.2 m in the climbing test.
  ASSERT_TRUE(kx::Physics::Raycast(kMilitaryStart + Vec3(0, 1.6f, 0), Vec3(-1, 0, 0.08f), hit, 40.0f));
  EXPECT_TRUE(hit.object->CompareTag("Metal")) << hit.object->Name();
}

TEST_F(MilitaryWorldTest, CapsuleClimbsTheStairsAndTheRampAndDropsOffTheRoof) {
  kx::Transform& stairs = Named("BaseStairs").GetTransform();
  // Starts a metre behind the stairs' origin, so the capsule meets the first step while walking.
  // Four seconds at 2.5 m/s allow up to 10 m of travel.
  kx::CharacterCapsule& climber = AddWalker(stairs.Position() - stairs.Forward() * 1.0f);
  Walk(climber, stairs.Forward() * 2.5f, 4.0f);
  EXPECT_TRUE(climber.IsGrounded());
  EXPECT_NEAR(climber.GetTransform().Position().y, kMilitaryPlateauHeight + 3.5f, 0.05f);
  // The roof's west edge is an open ledge.
  Walk(climber, Vec3(-3.0f, 0, 0), 4.0f);
  // Being grounded at plateau height shows that he has walked off the edge and finished falling,
  // not that he is still in the air.
  EXPECT_TRUE(climber.IsGrounded());
  EXPECT_NEAR(climber.GetTransform().Position().y, kMilitaryPlateauHeight, 0.05f);

  kx::Transform& ramp = Named("DockRamp").GetTransform();
  // The ramp is climbed along its own right axis, from the right-hand side towards the left,
  // unlike the stairs, which rise along forward.
  kx::CharacterCapsule& walker = AddWalker(ramp.Position() + ramp.Right() * 1.0f);
  Walk(walker, ramp.Right() * -2.5f, 3.0f);
  EXPECT_TRUE(walker.IsGrounded());
  EXPECT_NEAR(walker.GetTransform().Position().y, kMilitaryPlateauHeight + 1.2f, 0.05f);
}

TEST_F(MilitaryWorldTest, VillageHousesSitOnTheGroundWithTheirDoorsClear) {
  std::vector<kx::SceneObject*> houses;
  // Several objects share the name House, so all objects are gone through instead of taking a
  // single match.
  for (const auto& o : TestScene().Objects()) {
    if (o->Name() == "House") {
      houses.push_back(o.get());
    }
  }
  ASSERT_GE(houses.size(), 6u);
  kx::Terrain& ground = Ground();
  for (kx::SceneObject* h : houses) {
    const kx::Transform& t = h->GetTransform();
    EXPECT_LT(glm::length(kx::Vec2(t.Position().x, t.Position().z) - kMilitaryVillage), 90.0f);
    for (Vec3 corner : {Vec3(-3, 0, -2.5f), Vec3(3, 0, -2.5f), Vec3(-3, 0, 2.5f), Vec3(3, 0, 2.5f)}) {
      // The corner goes through the house's transform, so its rotation counts. The result is the
      // ground's height relative to the house's origin: ground at 20.5 under a house at 20.0 gives
      // 0.5 and passes, while 19.8 gives -0.2 and fails.
      float above = ground.HeightAt(t.TransformPoint(corner)) - t.Position().y;
      EXPECT_GT(above, -0.1f) << "a corner of the floor hangs in the air";
      EXPECT_LT(above, 0.8f) << "the ground buries the walls";
    }
  }
}

TEST_F(MilitaryWorldTest, BuildsCleanlyWithACollidingSurfaceUnderEveryMesh) {
  Step(10);
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors().front();
  std::vector<kx::MeshRenderer*> renderers;
  TestScene().FindObjectsOfType(renderers);
  // Keeps the loop from passing on a scene where hardly anything was built.
  ASSERT_GT(renderers.size(), 50u);
  for (kx::MeshRenderer* r : renderers) {
    kx::SceneObject& o = r->Object();
    const std::string& tag = o.Tag();
    EXPECT_TRUE(tag == "Ground" || tag == "Metal" || tag == "Concrete") << o.Name() << " is tagged " << tag;
    std::vector<kx::Collider*> colliders;
    // Colliders may sit on child objects, so the whole subtree is gathered and compared as one
    // shape.
    o.GetComponentsInChildren(colliders);
    ASSERT_FALSE(colliders.empty()) << o.Name() << " has no collider";
    // Starts inside out, so the first collider's bounds replace both corners.
    kx::Bounds box{Vec3(1e30f), Vec3(-1e30f)};
    for (kx::Collider* c : colliders) {
      EXPECT_FALSE(c->IsTrigger()) << o.Name();
      EXPECT_EQ(c->Object().Layer(), kx::PhysicsLayers::kDefault) << o.Name();
      // A ray reports the object its collider belongs to, so a child with another tag would give
      // bullets the wrong surface kind.
      EXPECT_EQ(c->Object().Tag(), tag) << o.Name();
      box.min = glm::min(box.min, c->GetBounds().min);
      box.max = glm::max(box.max, c->GetBounds().max);
    }
    kx::RenderBounds drawn = r->WorldBounds();
    for (int axis = 0; axis < 3; ++axis) {
      // The joint box of the colliders must match the drawn bounds within 10 cm on each side, so
      // nothing solid sticks out unseen and no outer part is drawn without collision.
      EXPECT_NEAR(box.min[axis], drawn.min[axis], 0.1f) << o.Name() << " axis " << axis;
      EXPECT_NEAR(box.max[axis], drawn.max[axis], 0.1f) << o.Name() << " axis " << axis;
    }
  }
}

}  // namespace
}  // namespace content
