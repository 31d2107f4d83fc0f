/*
 * Measures the guns that BuildGunLook returns instead of comparing them with stored meshes: ray
 * casts against the raw triangles find where a gun is solid, and its bounds, normals and colours
 * are checked against limits. The guns are addressed by index, and the same index picks the
 * expected values from kCases, so both orders must agree. The mesh tests need no scene. The last
 * test does use one: it creates the guns as scene objects and compares their child transforms and
 * meshes with the looks they came from.
 */
#include "content/weapons/GunModels.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestEngine.h"

namespace {

using content::weapons::BuildGunLook;
using content::weapons::GunLook;
using kx::Vec3;

// The limits one gun is held to. Length is the mesh's extent along z, twoHanded chooses which
// left-hand checks run, and scoped must equal the look's hasScope.
struct GunCase {
  const char* name;
  float minLength, maxLength;  // m
  bool twoHanded;
  bool scoped;
};

// Row i is compared with BuildGunLook(i), so a new gun needs its row at the same index, and the
// loops that run to 9 must grow with the table. The scene test also relies on index 3 being
// AssaultRifle.
const GunCase kCases[] = {
    {"Pistol", 0.17f, 0.23f, false, false},       {"HeavyPistol", 0.2f, 0.28f, false, false},
    {"CompactSmg", 0.5f, 0.7f, true, false},      {"AssaultRifle", 0.88f, 1.0f, true, false},
    {"BattleRifle", 0.9f, 1.05f, true, false},    {"PumpShotgun", 0.95f, 1.12f, true, false},
    {"LightMachineGun", 1.0f, 1.2f, true, false}, {"MarksmanRifle", 0.95f, 1.1f, true, true},
    {"SniperRifle", 1.12f, 1.3f, true, true},
};

// Distance along dir to the nearest triangle of the mesh, if the ray hits one.
std::optional<float> RayHit(const kx::Mesh& mesh, const Vec3& from, const Vec3& dir) {
  std::optional<float> best;
  // The bound i + 2 keeps an incomplete last triple from being read and lets an empty mesh fall
  // through to no hit.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec3 a = mesh.positions[mesh.indices[i]];
    const Vec3 e1 = mesh.positions[mesh.indices[i + 1]] - a;
    const Vec3 e2 = mesh.positions[mesh.indices[i + 2]] - a;
    // Möller–Trumbore intersection: the hit is from + t * dir = a + u * e1 + v * e2, solved for u,
    // v and t by Cramer's rule with det as the common divisor.
    const Vec3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area, and dividing by it would give meaningless values. Only the size is tested, not the
    // sign, so triangles are hit from behind too. The scope check depends on that, as its rays
    // start inside the tube.
    if (std::fabs(det) < 1e-12f) {
      continue;
    }
    const Vec3 s = from - a;
    const float u = glm::dot(s, p) / det;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) / det;
    const float t = glm::dot(e2, q) / det;
    // The conditions on u and v keep the hit within the triangle, edges included, and t > 0 drops
    // what lies behind the start. The value t counts lengths of dir, so it is a distance in metres
    // only for a unit dir, which is what the callers here pass.
    if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f && t > 0.0f && (!best || t < *best)) {
      best = t;
    }
  }
  return best;
}

// Whether a line across the gun (along x) through the point meets its mesh.
bool SolidAcross(const kx::Mesh& mesh, const Vec3& at) {
  // The ray starts a metre to the side and ignores at.x, so it tells whether the gun has any
  // surface at that height and depth, not whether the point itself is enclosed.
  return RayHit(mesh, Vec3(-1.0f, at.y, at.z), Vec3(1.0f, 0.0f, 0.0f)).has_value();
}

TEST(GunModelsTest, NineGunsInTheirOrder) {
  // Asserted before the loop, because the loop indexes kCases up to 8.
  ASSERT_EQ(content::weapons::GunCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(std::string(BuildGunLook(i).name), kCases[i].name);
  }
}

TEST(GunModelsTest, MeshesAreValidFlatShadedAndColoured) {
  for (int i = 0; i < 9; ++i) {
    GunLook g = BuildGunLook(i);
    SCOPED_TRACE(g.name);
    ASSERT_GT(g.mesh.TriangleCount(), 50u);
    ASSERT_TRUE(g.mesh.IsValid());
    ASSERT_EQ(g.mesh.colors.size(), g.mesh.positions.size());
    for (const Vec3& n : g.mesh.normals) {
      ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
    // Flat shading: the three corners of a face share its normal.
    for (size_t t = 0; t < g.mesh.indices.size(); t += 3) {
      const Vec3& n0 = g.mesh.normals[g.mesh.indices[t]];
      // A dot product of 0.999 allows about 2.6 degrees between unit normals, which absorbs
      // rounding but not smoothing across an edge.
      ASSERT_GT(glm::dot(n0, g.mesh.normals[g.mesh.indices[t + 1]]), 0.999f);
      ASSERT_GT(glm::dot(n0, g.mesh.normals[g.mesh.indices[t + 2]]), 0.999f);
    }
    // Several distinct colours (metal, polymer or wood, details), none white by default.
    int distinct = 0;
    std::vector<kx::Vec4> seen;
    for (const kx::Vec4& c : g.mesh.colors) {
      // White would sum to 3.0, while a light grey of 0.8 in each channel sums to 2.4 and still
      // passes.
      EXPECT_LT(c.x + c.y + c.z, 2.5f);
      bool known = false;
      for (const kx::Vec4& s : seen) {
        // Colours closer than 1e-3 over all four components count as one, so rounding does not
        // inflate the number of distinct colours.
        known = known || glm::length(s - c) < 1e-3f;
      }
      if (!known) {
        seen.push_back(c);
        ++distinct;
      }
    }
    EXPECT_GE(distinct, 3);
  }
}

TEST(GunModelsTest, MuzzleIsAtTheFrontOnTheBoreAndLengthsAreBelievable) {
  for (int i = 0; i < 9; ++i) {
    GunLook g = BuildGunLook(i);
    const GunCase& c = kCases[i];
    SCOPED_TRACE(g.name);
    const kx::RenderBounds& b = g.mesh.LocalBounds();
    const float length = b.max.z - b.min.z;
    EXPECT_GE(length, c.minLength);
    EXPECT_LE(length, c.maxLength);
    EXPECT_NEAR(g.muzzle.z, b.max.z, 0.02f);
    // The front face of the barrel is centred on the muzzle.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : g.mesh.positions) {
      // Collects the vertices in the last 8 mm of the gun. The vertex that set b.max.z qualifies
      // itself, so lo and hi are replaced at least once and their inverted start values do not
      // survive.
      if (p.z > b.max.z - 0.008f) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, g.muzzle.x, 0.005f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, g.muzzle.y, 0.005f);
    EXPECT_LT(hi.y - lo.y, 0.05f) << "only the barrel's end is at the front";
    // Looking back down the bore from just ahead of the muzzle meets the barrel at once.
    std::optional<float> back = RayHit(g.mesh, g.muzzle + Vec3(0.0f, 0.0f, 0.05f), Vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(back.has_value());
    // The ray starts 0.05 ahead of the muzzle point, so the expected distance shifts with the gap
    // between that point and the mesh's front. With the muzzle 0.01 ahead of the front face the
    // hit is due at 0.06.
    EXPECT_NEAR(*back, 0.05f + (g.muzzle.z - b.max.z), 0.01f);
    // The bore runs above the trigger hand, the gun is about as wide as a gun.
    EXPECT_GT(g.muzzle.y, 0.03f);
    EXPECT_LT(g.muzzle.y, 0.12f);
    EXPECT_LT(b.max.x - b.min.x, 0.1f);
  }
}

TEST(GunModelsTest, HandsHoldTheGunWhereItIsSolid) {
  for (int i = 0; i < 9; ++i) {
    GunLook g = BuildGunLook(i);
    const GunCase& c = kCases[i];
    SCOPED_TRACE(g.name);
    // The trigger hand is the model's origin, compared exactly, so the other points of a look are
    // offsets from that hand.
    EXPECT_EQ(g.rightHandGrip, Vec3(0.0f));
    EXPECT_TRUE(SolidAcross(g.mesh, g.rightHandGrip)) << "a grip at the origin";
    EXPECT_LT(g.rightHandGrip.y, g.muzzle.y);
    if (c.twoHanded) {
      // The support hand must be more than 12 cm ahead of the trigger hand, end at least 5 cm
      // short of the muzzle and not sit above the bore.
      EXPECT_GT(g.leftHandGrip.z, g.rightHandGrip.z + 0.12f);
      EXPECT_LT(g.leftHandGrip.z, g.muzzle.z - 0.05f);
      EXPECT_LE(g.leftHandGrip.y, g.muzzle.y);
      EXPECT_TRUE(SolidAcross(g.mesh, g.leftHandGrip)) << "the support hand holds the fore-end";
    } else {
      EXPECT_LT(glm::length(g.leftHandGrip - g.rightHandGrip), 0.05f) << "both hands on the grip";
    }
  }
}

TEST(GunModelsTest, ScopedGunsPutTheEyeAboveTheBoreBehindTheScope) {
  for (int i = 0; i < 9; ++i) {
    GunLook g = BuildGunLook(i);
    const GunCase& c = kCases[i];
    SCOPED_TRACE(g.name);
    // Checked before the skip, so that a gun which should have no scope but reports one fails as
    // well.
    ASSERT_EQ(g.hasScope, c.scoped);
    if (!c.scoped) {
      continue;
    }
    EXPECT_GT(g.scopeEye.y, g.muzzle.y + 0.03f);
    EXPECT_LT(g.scopeEye.y, g.muzzle.y + 0.1f);
    EXPECT_NEAR(g.scopeEye.x, 0.0f, 1e-4f);
    // Ahead of the eye, a hand's width away, is the eyepiece; behind it, nothing at eye height.
    std::optional<float> ahead = RayHit(g.mesh, g.scopeEye, Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(ahead.has_value());
    EXPECT_GT(*ahead, 0.04f);
    EXPECT_LT(*ahead, 0.12f);
    EXPECT_FALSE(RayHit(g.mesh, g.scopeEye, Vec3(0.0f, 0.0f, -1.0f)).has_value());
    // A tube: straight up from a point inside the scope a little ahead of the eyepiece,
    // the first surface is close, the scope's top rather than far-off geometry.
    const Vec3 inside = g.scopeEye + Vec3(0.0f, 0.0f, *ahead + 0.06f);
    std::optional<float> up = RayHit(g.mesh, inside, Vec3(0.0f, 1.0f, 0.0f));
    std::optional<float> down = RayHit(g.mesh, inside, Vec3(0.0f, -1.0f, 0.0f));
    ASSERT_TRUE(up.has_value());
    ASSERT_TRUE(down.has_value());
    EXPECT_GT(*up + *down, 0.02f) << "scope diameter";
    EXPECT_LT(*up + *down, 0.06f);
  }
}

// The colour that covers most of the gun's surface.
kx::Vec4 MainColour(const kx::Mesh& mesh) {
  // A list searched with a tolerance, because colours that differ only by rounding must add to the
  // same entry.
  std::vector<std::pair<kx::Vec4, float>> areas;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec3 a = mesh.positions[mesh.indices[i]];
    // Half the cross product's length is the triangle's area. Weighing by area keeps a small part
    // made of many triangles from outvoting a large plain one.
    const float area = 0.5f * glm::length(glm::cross(mesh.positions[mesh.indices[i + 1]] - a,
                                                     mesh.positions[mesh.indices[i + 2]] - a));
    // The first corner's colour stands for the whole face.
    const kx::Vec4 c = mesh.colors[mesh.indices[i]];
    auto known = std::find_if(areas.begin(), areas.end(),
                              [&](const auto& e) { return glm::length(e.first - c) < 1e-3f; });
    if (known == areas.end()) {
      areas.emplace_back(c, area);
    } else {
      known->second += area;
    }
  }
  // The mesh needs at least one triangle, since an empty list has no largest element to read. The
  // mesh test requires more than 50.
  return std::max_element(areas.begin(), areas.end(),
                          [](const auto& x, const auto& y) { return x.second < y.second; })
      ->first;
}

TEST(GunModelsTest, EveryGunHasAFinishAndAShapeOfItsOwn) {
  // Seen from behind the player only the gun's top and finish show: each has its own of both.
  struct Signature {
    // What two guns are compared by. Height is how far the gun's top rises above the bore, not its
    // full height, so grips and magazines hanging below do not count.
    kx::Vec4 colour;
    float length, height;
    bool scoped;
  };
  std::vector<Signature> seen;
  for (int i = 0; i < 9; ++i) {
    const GunLook g = BuildGunLook(i);
    const kx::RenderBounds& b = g.mesh.LocalBounds();
    seen.push_back({MainColour(g.mesh), b.max.z - b.min.z, b.max.y - g.muzzle.y, g.hasScope});
  }
  for (int i = 0; i < 9; ++i) {
    for (int j = i + 1; j < 9; ++j) {
      SCOPED_TRACE(testing::Message() << kCases[i].name << " and " << kCases[j].name);
      const Signature &a = seen[static_cast<size_t>(i)], &b = seen[static_cast<size_t>(j)];
      EXPECT_GT(glm::length(kx::Vec3(a.colour) - kx::Vec3(b.colour)), 0.1f) << "the same main colour";
      // One clear difference is enough. Lengths of 0.95 and 1.05 differ by 0.10, less than 15% of
      // the shorter (0.1425), so such a pair must differ by over 1 cm in height or by having a
      // scope.
      const bool shaped = std::fabs(a.length - b.length) > 0.15f * std::min(a.length, b.length) ||
                          std::fabs(a.height - b.height) > 0.01f || a.scoped != b.scoped;
      EXPECT_TRUE(shaped) << "the same outline";
    }
  }
}

using GunModelsSceneTest = kx::test::EngineTest;

TEST_F(GunModelsSceneTest, CreatedGunsCarryTheirPointsAndARenderer) {
  kx::SceneObject& holder = TestScene().CreateObject("Hand");
  holder.GetTransform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
  for (int i = 0; i < 9; ++i) {
    GunLook g = BuildGunLook(i);
    SCOPED_TRACE(g.name);
    kx::SceneObject& gun = content::weapons::CreateGunObject(TestScene(), i, &holder.GetTransform());
    EXPECT_EQ(gun.Name(), g.name);
    EXPECT_EQ(gun.GetTransform().Parent(), &holder.GetTransform());
    auto* r = gun.GetComponent<kx::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->GetMesh(), nullptr);
    EXPECT_EQ(r->GetMesh()->TriangleCount(), g.mesh.TriangleCount());
    EXPECT_EQ(r->GetMesh()->LocalBounds().max, g.mesh.LocalBounds().max);
    kx::Transform* muzzle = gun.GetTransform().Find("Muzzle");
    kx::Transform* left = gun.GetTransform().Find("LeftHandGrip");
    kx::Transform* eye = gun.GetTransform().Find("ScopeEye");
    ASSERT_NE(muzzle, nullptr);
    ASSERT_NE(left, nullptr);
    // Compared in world space, so a gun that ignored its parent would fail. The holder is moved
    // but not rotated, which is why adding its position to the offset is enough.
    EXPECT_LT(glm::length(muzzle->Position() - (Vec3(1.0f, 2.0f, 3.0f) + g.muzzle)), 1e-5f);
    EXPECT_LT(glm::length(left->LocalPosition() - g.leftHandGrip), 1e-6f);
    // The ScopeEye child must exist exactly when the look has a scope, so a missing one is no
    // failure in itself.
    EXPECT_EQ(eye != nullptr, g.hasScope);
    if (eye != nullptr) {
      EXPECT_LT(glm::length(eye->LocalPosition() - g.scopeEye), 1e-6f);
    }
  }
  // A second gun of a kind draws the same mesh.
  kx::SceneObject& again = content::weapons::CreateGunObject(TestScene(), 3, nullptr);
  kx::Transform* first = holder.GetTransform().Find("AssaultRifle");
  ASSERT_NE(first, nullptr);
  // Compares pointers, not contents: both guns must share a single mesh object.
  EXPECT_EQ(again.GetComponent<kx::MeshRenderer>()->GetMesh(),
            first->Object().GetComponent<kx::MeshRenderer>()->GetMesh());
}

}  // namespace
