/*
 * Builds one collider shape at a time at the origin and checks that rays and the triangles
 * gathered by CollectStaticGeometry place its surface at the same height. A table pairs a builder
 * with two expected numbers, and one loop makes the object, probes it from above and from the
 * side, then removes it before the next shape takes its place. A separate test drops a convex mesh
 * body onto a terrain and checks its resting height.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

class PhysicsShapes : public test::EngineTest {};

// A unit cube as a triangle list, wound outward.
void Cube(std::vector<Vec3>& v, std::vector<int>& i) {
  v.clear();
  // The three low bits of k pick the signs of x, y and z, so k = 5 gives (0.5, -0.5, 0.5). The
  // index list below relies on this numbering.
  for (int k = 0; k < 8; ++k) {
    v.emplace_back((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
  }
  i = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

TEST_F(PhysicsShapes, EveryShapeMeetsRaysWhereItsSurfaceIs) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> make;
    // Where a ray straight down through x = 0.2 meets the top, and how far a sideways ray
    // along +x at y = 0 travels from x = -10 before it hits.
    float top;
    float side;
  };
  const Case cases[] = {
      {"scaled box",
       [](SceneObject& o) {
         o.GetTransform().SetLocalScale(Vec3(2.0f));
         o.AddComponent<BoxCollider>().SetSize(Vec3(1.0f));
       },
       1.0f, 9.0f},
      {"offset sphere",
       [](SceneObject& o) {
         // The downward ray is 0.2 off the axis and meets y = 0.5 + sqrt(0.96), about 1.48. The
         // sideways ray runs 0.5 below the centre, so it hits at x = -sqrt(0.75) after about 9.13.
         auto& s = o.AddComponent<SphereCollider>();
         s.SetRadius(1.0f);
         s.SetCenter({0, 0.5f, 0});
       },
       0.5f + std::sqrt(1.0f - 0.04f), 10.0f - std::sqrt(1.0f - 0.25f)},
      {"capsule along x",
       [](SceneObject& o) {
         auto& c = o.AddComponent<CapsuleCollider>();
         c.SetDirection(0);
         c.SetRadius(0.5f);
         // The height includes the round caps: the ends are at x = -2 and 2, hence a side distance
         // of 8.
         c.SetHeight(4.0f);
       },
       0.5f, 8.0f},
      {"turned capsule",
       [](SceneObject& o) {
         o.GetTransform().SetEulerAngles({0, 0, 90});  // the y axis laid along -x
         auto& c = o.AddComponent<CapsuleCollider>();
         c.SetRadius(0.5f);
         c.SetHeight(4.0f);
       },
       0.5f, 8.0f},
      {"convex mesh",
       [](SceneObject& o) {
         std::vector<Vec3> v;
         std::vector<int> i;
         Cube(v, i);
         auto& m = o.AddComponent<MeshCollider>();
         m.SetConvex(true);
         m.SetMesh(v, i);
       },
       0.5f, 9.5f},
      {"triangle mesh, scaled",
       [](SceneObject& o) {
         // Only x is stretched, so the side moves out to x = -1.5 while the top stays at 0.5.
         o.GetTransform().SetLocalScale({3, 1, 1});
         std::vector<Vec3> v;
         std::vector<int> i;
         Cube(v, i);
         o.AddComponent<MeshCollider>().SetMesh(v, i);
       },
       0.5f, 8.5f},
  };
  for (const Case& c : cases) {
    SceneObject& o = TestScene().CreateObject(c.name);
    c.make(o);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.2f, 10, 0}, {0, -1, 0}, hit)) << c.name;
    EXPECT_EQ(hit.object, &o) << c.name;
    EXPECT_NEAR(hit.point.y, c.top, 0.01f) << c.name;
    EXPECT_GT(hit.normal.y, 0.7f) << c.name;
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.side, 0.01f) << c.name;
    // Loose enough for the offset sphere, whose normal here has x of about -0.87.
    EXPECT_LT(hit.normal.x, -0.7f) << c.name;

    // The navmesh sees the same surface: its highest vertex is the top of the shape.
    std::vector<Vec3> v;
    std::vector<int> idx;
    TestScene().System<PhysicsWorld>().CollectStaticGeometry(Vec3(-20), Vec3(20), v, idx);
    ASSERT_FALSE(idx.empty()) << c.name;
    float highest = -1e9f;
    for (int k : idx) {
      highest = std::max(highest, v[static_cast<size_t>(k)].y);
    }
    // The sphere's pole is at 0.5 + 1 = 1.5, above the 1.48 that the off-centre ray meets. The
    // other tops are level at x = 0.2.
    float expectedTop = std::string(c.name) == "offset sphere" ? 1.5f : c.top;
    EXPECT_NEAR(highest, expectedTop, 0.01f) << c.name;
    TestScene().Remove(o);
    Step();
  }
}

TEST_F(PhysicsShapes, ConvexMeshBodyRestsOnATerrain) {
  test::AddTerrain(TestScene(), {-50, 2, -50}, 100.0f, 65);
  SceneObject& o = TestScene().CreateObject("Rock");
  o.GetTransform().SetPosition({0.3f, 6, 0.2f});
  std::vector<Vec3> v;
  std::vector<int> i;
  Cube(v, i);
  auto& mesh = o.AddComponent<MeshCollider>();
  mesh.SetConvex(true);
  mesh.SetMesh(v, i);
  o.AddComponent<RigidBody>();
  Step(150, 0.02f);
  // Ground at 2 plus half the cube's height.
  EXPECT_NEAR(o.GetTransform().Position().y, 2.5f, 0.03f);
}

}  // namespace
}  // namespace kx
