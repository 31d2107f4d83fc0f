/*
 * Creates the impact and bullet hole templates in a test scene and inspects the objects they
 * produce. Impact effects must play along the surface normal and stop without help, and the hole's
 * mesh must lie a little off its surface.
 */
#include "content/weapons/Impacts.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "tests/support/TestEngine.h"

namespace {

using ImpactsTest = kx::test::EngineTest;

TEST_F(ImpactsTest, ImpactsBurstAlongTheSurfaceNormalAndEndByThemselves) {
  const kx::ObjectTemplate* impacts[] = {&content::weapons::GroundImpact(), &content::weapons::MetalImpact(),
                                         &content::weapons::ConcreteImpact()};
  // A wall facing +x: the impact's up is the wall's normal.
  const kx::Vec3 normal(1.0f, 0.0f, 0.0f);
  for (const auto* t : impacts) {
    // The rotation carries the template's up onto the wall's normal. The effects' forward must
    // then equal that normal, so each template has to aim its effects along its own up.
    auto& o = TestScene().Create(*t, kx::Vec3(2.0f, 1.0f, 0.0f), kx::FromToRotation(kx::kVecUp, normal));
    std::vector<kx::ParticleEffect*> effects;
    o.GetComponentsInChildren(effects);
    ASSERT_FALSE(effects.empty()) << t->name;
    Step(1);
    for (auto* e : effects) {
      EXPECT_TRUE(e->IsPlaying()) << t->name;
      EXPECT_GT(e->Duration(), 0.0f);
      EXPECT_LT(e->Duration(), 2.0f) << "short-lived";
      EXPECT_NEAR(glm::dot(e->GetTransform().Forward(), normal), 1.0f, 1e-4f) << t->name;
    }
    Step(150);
    for (auto* e : effects) {
      EXPECT_FALSE(e->IsPlaying()) << t->name << " is not looping";
    }
  }
}

TEST_F(ImpactsTest, ABulletHoleLiesOnTheSurfaceJustInFrontOfIt) {
  // Placed without rotation, the hole has +y as its surface normal, so a vertex's local y is its
  // height above the surface.
  auto& hole = TestScene().Create(content::weapons::BulletHole(), kx::Vec3(0.0f), kx::kQuatIdentity);
  auto* r = hole.GetComponent<kx::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->CastShadows());
  const kx::Mesh& mesh = *r->GetMesh();
  ASSERT_FALSE(mesh.positions.empty());
  for (const auto& p : mesh.positions) {
    EXPECT_GT(p.y, 0.0f) << "in front of the surface, so it does not flicker into it";
    EXPECT_LT(p.y, 0.01f);
    // Limits the hole to 5 cm either side of its centre along x.
    EXPECT_LE(std::fabs(p.x), 0.05f);
  }
}

}  // namespace
