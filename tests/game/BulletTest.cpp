/*
 * Fires player bullets through a small physics scene and checks what they do to walls, hit zones,
 * cars and their own pool. The fixture owns the bullet, hole and impact templates; the bullet
 * builder copies the fixture's speed and damage into each bullet it builds, so a test changes
 * those before shooting. A typical test places a target, steps once, shoots, steps on, then reads
 * the target's counters, the scene's object list or the error log. A bullet may vanish while the
 * test steps, so tests watch it through a kx::Ref, which turns false once the object is gone.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/enemies/EnemyDamagable.h"
#include "game/enemies/IEnemyHealth.h"
#include "game/flow/Layers.h"
#include "game/vehicles/VehicleHP.h"
#include "game/weapons/PlayerBullet.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

// Stands in for a soldier: remembers what its zones handed it.
class Target : public kx::Component, public IEnemyHealth {
 public:
  // Adds up instead of overwriting, so one hit of 100 and four hits of 25 can be told apart by
  // reading hits and total together.
  void ApplyDamage(float damage, const kx::Vec3& hitPosition) override {
    ++hits;
    total += damage;
    lastPosition = hitPosition;
  }
  int hits = 0;
  float total = 0.0f;
  kx::Vec3 lastPosition{0.0f};
};

// Counts start-ups, to show that validation builds nothing into play.
class StartCounter : public kx::Component {
 public:
  void OnCreate() override { ++created; }
  // Static, so it counts across instances and keeps its value between tests; set it to zero before
  // the part to be measured.
  static inline int created = 0;
};

// The builder captures the duration by value because it runs when the template is instantiated,
// after this call has returned.
kx::ObjectTemplate Effect(const char* name, float duration) {
  return {name, [duration](kx::SceneObject& root) {
            kx::ParticleSettings s;
            s.duration = duration;
            // On a child, as the game's impacts carry theirs.
            root.GetScene().CreateObject("Burst", &root.GetTransform()).AddComponent<kx::ParticleEffect>(s);
          }};
}

// The templates are members because bullets hold plain pointers to them, so they must live for as
// long as a bullet can still hit something.
class BulletTest : public kx::test::EngineTest {
 protected:
  // The member templates are initialised before this body, but their builders do not run until an
  // object is created, so the layers are registered by then.
  BulletTest() { Layers::Register(); }

  // A player bullet from a point towards another, removed after its life, as a gun does.
  PlayerBullet& Shoot(const kx::Vec3& from, const kx::Vec3& to, float life = 2.0f) {
    // The direction is to minus from, so the two points must differ: a zero vector gives no
    // heading.
    auto& o = TestScene().Create(bulletTemplate, from, kx::LookRotation(to - from));
    // The removal is only scheduled here. A surface hit can take the bullet away earlier.
    TestScene().Remove(o, life);
    // The reference is good only while the bullet exists; a caller that steps on should keep a
    // kx::Ref to its object instead.
    return *o.GetComponent<PlayerBullet>();
  }

  // The position is the centre and the size the full edge lengths, so the face towards a shooter
  // at z = 0 lies at at.z - size.z / 2. It has no rigid body; a test that wants it to move adds
  // one.
  kx::SceneObject& Wall(const kx::Vec3& at, const kx::Vec3& size, const char* tag) {
    auto& o = TestScene().CreateObject(std::string("Wall") + tag);
    o.GetTransform().SetPosition(at);
    o.AddComponent<kx::BoxCollider>().SetSize(size);
    o.SetTag(tag);
    return o;
  }

  // Objects already marked for removal are skipped, so the count does not depend on when the scene
  // drops them from its list.
  int Count(std::string_view name) {
    int n = 0;
    for (const auto& o : TestScene().Objects()) {
      n += (o->Name() == name && !o->RemovePending()) ? 1 : 0;
    }
    return n;
  }
  // Returns the first match or null. The pointer is borrowed from the scene, so check it before
  // use and do not keep it past the object's removal.
  kx::SceneObject* Named(std::string_view name) {
    for (const auto& o : TestScene().Objects()) {
      if (o->Name() == name && !o->RemovePending()) {
        return o.get();
      }
    }
    return nullptr;
  }

  // Read by the bullet builder when it runs, so a change has no effect on bullets already built,
  // prewarmed ones included.
  float speed = 100.0f;
  float damage = 25.0f;
  kx::ObjectTemplate groundFx = Effect("GroundFx", 0.3f);
  kx::ObjectTemplate metalFx = Effect("MetalFx", 0.3f);
  kx::ObjectTemplate concreteFx = Effect("ConcreteFx", 0.3f);
  // No builder: a hole is a bare object, enough to check its name, place, direction and parent.
  kx::ObjectTemplate hole{"Hole", nullptr};
  // Captures the fixture itself, not its values, which is what lets a test change speed after
  // construction and still have it reach the next bullet built.
  kx::ObjectTemplate bulletTemplate{"Bullet", [this](kx::SceneObject& root) {
                                      // This mass enters the expected push in the crate test;
                                      // changing it changes the 2 m/s there.
                                      root.AddComponent<kx::RigidBody>().SetMass(0.02f);
                                      root.AddComponent<kx::SphereCollider>().SetRadius(0.02f);
                                      auto& b = root.AddComponent<PlayerBullet>();
                                      b._startSpeed = speed;
                                      b._damage = damage;
                                      b._bulletHole = &hole;
                                      // Longer than the 0.3 s of the effects, so a test can find a
                                      // time at which the sparks are gone but the hole remains.
                                      b._bulletHoleLifetime = 1.0f;
                                      b._groundImpactPrefab = &groundFx;
                                      b._metalImpactPrefab = &metalFx;
                                      b._concreteImpactPrefab = &concreteFx;
                                    }};
};

// Shot from z = 0, the bullet would stand at 0, 6 and 12 m, while the wall fills only 9.975 to
// 10.025 m. Only a check of the path between positions can find it.
TEST_F(BulletTest, AThinWallBetweenTwoStepPositionsIsHit) {
  // 6 m a step against a wall 5 cm thick: no step position lies inside it.
  speed = 300.0f;
  Wall(kx::Vec3(0.0f, 1.0f, 10.0f), kx::Vec3(4.0f, 4.0f, 0.05f), "Concrete");
  Step(1);
  kx::Ref<kx::SceneObject> bullet = &Shoot(kx::Vec3(0.0f, 1.0f, 0.0f), kx::Vec3(0.0f, 1.0f, 30.0f)).Object();
  for (int i = 0; i < 10 && bullet; ++i) {
    Step(1);
  }
  EXPECT_FALSE(bullet) << "a surface hit removes the bullet at once";
  kx::SceneObject* mark = Named("Hole");
  ASSERT_NE(mark, nullptr);
  // The wall's centre at 10 less half its 0.05 thickness gives 9.975.
  EXPECT_NEAR(mark->GetTransform().Position().z, 9.975f, 1e-3f) << "on the near face";
  // The hole's up axis has to follow the surface normal, which points back at the shooter along
  // -z; a dot product of 1 means the same direction.
  EXPECT_NEAR(glm::dot(mark->GetTransform().Up(), kx::Vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-4f);
  EXPECT_EQ(Count("ConcreteFx"), 1);
}

TEST_F(BulletTest, ABulletWhoseLifeEndsIsRemovedInMidAirHavingFlownAtMostSpeedTimesLife) {
  speed = 50.0f;
  const float life = 0.5f;
  const kx::Vec3 from(0.0f, 1.0f, 0.0f);
  Step(1);
  kx::Ref<kx::SceneObject> bullet = &Shoot(from, kx::Vec3(0.0f, 1.0f, 100.0f), life).Object();
  float farthest = 0.0f;
  for (int i = 0; i < 60 && bullet; ++i) {
    Step(1);
    // Asked again after the step, since that step may be the one that removed the bullet.
    if (bullet) {
      farthest = std::max(farthest, glm::distance(bullet->GetTransform().Position(), from));
    }
  }
  EXPECT_FALSE(bullet);
  // 50 m/s for 0.5 s gives at most 25 m. The lower bound of 23 m leaves two physics steps of 1 m
  // each for the start and end of the flight.
  EXPECT_LE(farthest, speed * life + 1e-3f);
  EXPECT_GT(farthest, speed * life - 2.0f) << "it really flew for its life";
}

TEST_F(BulletTest, AZoneHitDamagesItsSoldierOnceWithTheMultiplierAndTheBulletStays) {
  auto& soldier = TestScene().CreateObject("Soldier");
  auto& target = soldier.AddComponent<Target>();
  auto& body = TestScene().CreateObject("Body", &soldier.GetTransform());
  // A grandchild of the soldier, so the zone has to look up to the root of the hierarchy; its
  // direct parent carries no health.
  auto& head = TestScene().CreateObject("Head", &body.GetTransform());
  head.GetTransform().SetPosition(kx::Vec3(0.0f, 1.7f, 10.0f));
  head.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(0.3f));
  head.SetLayer(Layers::kEnemy);
  head.AddComponent<EnemyDamagable>()._damageMultiplier = 4.0f;
  Step(1);
  // The test sets no tag itself; the zone component does so on its own object when it starts.
  EXPECT_EQ(head.Tag(), "EnemyDamagable");

  kx::Ref<kx::SceneObject> bullet =
      &Shoot(kx::Vec3(0.0f, 1.7f, 0.0f), kx::Vec3(0.0f, 1.7f, 20.0f), 1.5f).Object();
  // Far more than the tenth of a second needed for 10 m, so a second hit would have had time to
  // show.
  Step(30);
  EXPECT_EQ(target.hits, 1);
  // 25 damage times the head's multiplier of 4.
  EXPECT_FLOAT_EQ(target.total, 100.0f);
  ASSERT_TRUE(bullet) << "the bullet stays where it struck";
  const kx::Vec3 stopped = bullet->GetTransform().Position();
  // The near face of the head is at 10 - 0.15 = 9.85, and the bullet has to stop in front of it.
  EXPECT_LT(stopped.z, 9.85f);
  EXPECT_NEAR(glm::distance(target.lastPosition, stopped), 0.0f, 1e-3f) << "damage at the bullet's position";
  Step(30);
  EXPECT_EQ(target.hits, 1) << "a used bullet never hits again";
  EXPECT_EQ(bullet->GetTransform().Position(), stopped);
  // A zone hit leaves neither hole nor impact effect; those belong to surfaces.
  EXPECT_EQ(Count("Hole") + Count("MetalFx") + Count("ConcreteFx") + Count("GroundFx"), 0);
  Step(40);
  EXPECT_FALSE(bullet) << "gone when its life ends";
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(BulletTest, ABulletHandedOutAgainByItsPoolFliesAndHitsAfresh) {
  // Builds the single copy now, with the speed and damage of this moment, and leaves it free in
  // the pool for the first shot.
  TestScene().Prewarm(bulletTemplate, 1);
  auto& soldier = TestScene().CreateObject("Soldier");
  auto& target = soldier.AddComponent<Target>();
  auto& chest = TestScene().CreateObject("Chest", &soldier.GetTransform());
  chest.GetTransform().SetPosition(kx::Vec3(0.0f, 1.2f, 10.0f));
  chest.SetLayer(Layers::kEnemy);
  chest.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(0.5f));
  chest.AddComponent<EnemyDamagable>();
  Step(1);
  PlayerBullet& first = Shoot(kx::Vec3(0.0f, 1.2f, 0.0f), kx::Vec3(0.0f, 1.2f, 20.0f), 0.5f);
  // Outlasts the 0.5 s life, so the bullet has both hit and gone back before the pool is asked.
  Step(40);
  ASSERT_EQ(target.hits, 1);
  ASSERT_EQ(TestScene().PooledFree(bulletTemplate), 1) << "back in its pool after its life";
  PlayerBullet& again = Shoot(kx::Vec3(0.0f, 1.2f, 2.0f), kx::Vec3(0.0f, 1.2f, 20.0f), 0.5f);
  // Comparing addresses proves the reuse; without it the second hit could come from a newly built
  // bullet.
  ASSERT_EQ(&again, &first) << "the same copy";
  Step(20);
  EXPECT_EQ(target.hits, 2) << "a reused bullet is not left used";
}

TEST_F(BulletTest, AZoneReportsAWrongLayerAndAMissingSoldierAtStart) {
  // Wrong layer: reported, damage still forwarded.
  auto& soldier = TestScene().CreateObject("Soldier");
  auto& target = soldier.AddComponent<Target>();
  auto& arm = TestScene().CreateObject("Arm", &soldier.GetTransform());
  arm.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, 10.0f));
  arm.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(0.3f));
  arm.AddComponent<EnemyDamagable>();
  // No soldier at the root: reported, hits do nothing.
  auto& stray = TestScene().CreateObject("Stray");
  stray.GetTransform().SetPosition(kx::Vec3(5.0f, 1.0f, 10.0f));
  stray.SetLayer(Layers::kEnemy);
  stray.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(0.3f));
  stray.AddComponent<EnemyDamagable>();
  Step(1);
  // Compares the whole list, so an extra line or a different order, Arm before Stray, fails too.
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"EnemyDamagable: Arm has to be on the layer Enemy.",
                                      "EnemyDamagable: Stray has no enemy at the root of its "
                                      "hierarchy."}));
  // Emptied so that the last check sees only what the hits themselves report.
  kx::Log::Clear();

  // The two shots fly 5 m apart, so each can meet only its own zone.
  Shoot(kx::Vec3(0.0f, 1.0f, 0.0f), kx::Vec3(0.0f, 1.0f, 20.0f));
  kx::Ref<kx::SceneObject> strayShot =
      &Shoot(kx::Vec3(5.0f, 1.0f, 0.0f), kx::Vec3(5.0f, 1.0f, 20.0f)).Object();
  Step(30);
  EXPECT_EQ(target.hits, 1);
  EXPECT_FLOAT_EQ(target.total, 25.0f);
  EXPECT_TRUE(strayShot) << "the zone still stops the bullet";
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(BulletTest, ALooseMetalBodyIsPushedMarkedAndSparks) {
  auto& crate = Wall(kx::Vec3(0.0f, 1.0f, 10.0f), kx::Vec3(1.0f), "Metal");
  auto& rb = crate.AddComponent<kx::RigidBody>();
  rb.SetMass(10.0f);
  // Without gravity the crate hangs still, and its velocity comes from the bullet alone.
  rb.SetUseGravity(false);
  Step(1);
  kx::Ref<kx::SceneObject> bullet = &Shoot(kx::Vec3(0.0f, 1.0f, 0.0f), kx::Vec3(0.0f, 1.0f, 20.0f)).Object();
  Step(10);
  EXPECT_FALSE(bullet);
  // 10 x E for one step of 0.02 s: 10 x 0.5 x 0.02 kg x (100 m/s)^2 x 0.02 s / 10 kg = 2 m/s.
  EXPECT_NEAR(rb.Velocity().z, 2.0f, 0.2f);
  EXPECT_NEAR(rb.Velocity().x, 0.0f, 1e-3f);

  kx::SceneObject* mark = Named("Hole");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetTransform().Parent(), &crate.GetTransform());
  // The loose tolerance allows for drift: the flight of 9.5 m takes about 0.095 s of the ten
  // steps, and in the remaining 0.07 s the crate moves about 0.14 m at 2 m/s.
  EXPECT_NEAR(glm::distance(mark->GetTransform().Position(), kx::Vec3(0.0f, 1.0f, 9.5f)), 0.0f, 0.3f)
      << "at the hit point, where it was made";
  kx::SceneObject* sparks = Named("MetalFx");
  ASSERT_NE(sparks, nullptr);
  EXPECT_NEAR(glm::dot(sparks->GetTransform().Up(), kx::Vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-4f);
  // Tighter than the hole's tolerance, because the sparks stay at the hit point while the crate
  // moves on.
  EXPECT_NEAR(sparks->GetTransform().Position().z, 9.5f, 0.05f);

  // Half a second more: past the effect's 0.3 s but short of the hole's 1 s.
  Step(30);
  EXPECT_EQ(Count("MetalFx"), 0) << "gone after its effect's duration";
  ASSERT_EQ(Count("Hole"), 1);
  const float before = mark->GetTransform().Position().z;
  Step(10);
  EXPECT_GT(mark->GetTransform().Position().z, before) << "moves with the crate";
  Step(30);
  EXPECT_EQ(Count("Hole"), 0) << "gone after its lifetime";
}

TEST_F(BulletTest, BulletsOnACarOrAnyOfItsPartsWearItDownUntilItExplodes) {
  auto& car = Wall(kx::Vec3(0.0f, 1.0f, 10.0f), kx::Vec3(2.0f, 1.0f, 4.0f), "Car");
  auto& door = TestScene().CreateObject("Door", &car.GetTransform());
  door.SetTag("Metal");
  // Puts the door at x = 2.5 to 3.5, clear of the car's own box at -1 to 1, so the second shot can
  // strike only the door.
  door.GetTransform().SetLocalPosition(kx::Vec3(3.0f, 0.0f, 0.0f));
  door.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(1.0f));
  auto& hp = car.AddComponent<VehicleHP>();
  // Two hits of 25 leave 10, and the third takes more than is left.
  hp._hp = 60.0f;
  Step(1);
  Shoot(kx::Vec3(0.0f, 1.0f, 0.0f), kx::Vec3(0.0f, 1.0f, 20.0f));
  Shoot(kx::Vec3(3.0f, 1.0f, 0.0f), kx::Vec3(3.0f, 1.0f, 20.0f));
  Step(10);
  EXPECT_FLOAT_EQ(hp.HP(), 10.0f);
  EXPECT_FALSE(hp.WasExplode());
  Shoot(kx::Vec3(0.0f, 1.0f, 0.0f), kx::Vec3(0.0f, 1.0f, 20.0f));
  Step(10);
  EXPECT_TRUE(hp.WasExplode());
}

TEST_F(BulletTest, WhatASurfaceHitLeavesDependsOnTheTag) {
  struct Case {
    const char* tag;
    int ground, metal, concrete, holes;
    bool bulletStays;
  };
  const Case cases[] = {
      {"Untagged", 0, 0, 0, 0, false}, {"Wood", 0, 0, 0, 0, false},  {"Ground", 1, 0, 0, 0, false},
      {"Concrete", 0, 0, 1, 1, false}, {"Metal", 0, 1, 0, 1, false}, {"Player", 0, 0, 0, 0, true},
  };
  // Each row gets its own lane 3 m further on, so walls 1 m wide from earlier rows stay out of the
  // line of fire.
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Wall(kx::Vec3(x, 1.0f, 10.0f), kx::Vec3(1.0f), c.tag);
    Step(1);
    kx::Ref<kx::SceneObject> bullet = &Shoot(kx::Vec3(x, 1.0f, 0.0f), kx::Vec3(x, 1.0f, 20.0f)).Object();
    Step(10);
    EXPECT_EQ(Count("GroundFx"), c.ground);
    EXPECT_EQ(Count("MetalFx"), c.metal);
    EXPECT_EQ(Count("ConcreteFx"), c.concrete);
    EXPECT_EQ(Count("Hole"), c.holes);
    EXPECT_EQ(static_cast<bool>(bullet), c.bulletStays);
    // 1.5 s, longer than both effects and holes last, so the next row counts from zero.
    Step(90);
    x += 3.0f;
  }
}

TEST_F(BulletTest, ValidationClearsAnImpactWithoutParticlesAndTheHitThenShowsNone) {
  kx::ObjectTemplate plain{"Plain", [](kx::SceneObject& root) {
                             root.AddComponent<StartCounter>();
                             root.GetScene().CreateObject("Child", &root.GetTransform());
                           }};
  // Created without Shoot, so no removal is scheduled and only the hit can take the bullet away.
  // The identity rotation faces +z, towards the wall placed later.
  auto& o = TestScene().Create(bulletTemplate, kx::Vec3(0.0f, 1.0f, 0.0f), kx::kQuatIdentity);
  kx::Ref<kx::SceneObject> bullet = &o;
  auto& b = *o.GetComponent<PlayerBullet>();
  b._metalImpactPrefab = &plain;
  // Taken just before validation, so the later comparison reveals any object that the inspection
  // of the template left in the scene.
  const size_t objects = TestScene().Objects().size();
  StartCounter::created = 0;
  TestScene().Validate();
  EXPECT_EQ(b._metalImpactPrefab, nullptr);
  EXPECT_EQ(b._groundImpactPrefab, &groundFx) << "an effect on a child counts";
  EXPECT_EQ(b._concreteImpactPrefab, &concreteFx);
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{"PlayerBullet: _metalImpactPrefab has to carry a particle effect."});
  EXPECT_EQ(TestScene().Objects().size(), objects) << "the look at the template leaves nothing behind";
  EXPECT_EQ(StartCounter::created, 0);

  // At run time the missing template means no effect, and nothing fails.
  kx::Log::Clear();
  Wall(kx::Vec3(0.0f, 1.0f, 10.0f), kx::Vec3(1.0f), "Metal");
  Step(10);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(Count("Hole"), 1);
  EXPECT_EQ(Count("Plain"), 0);
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(BulletTest, ATemplateWithoutABodyOrColliderIsReportedAndTheGameGoesOn) {
  struct Case {
    const char* name;
    bool body;
    bool collider;
    const char* error;
    bool flies;
  };
  const Case cases[] = {
      {"NoCollider", true, false, "AbstractBullet: NoCollider has no collider.", true},
      {"NoBody", false, true, "AbstractBullet: NoBody has no rigid body; it does not fly.", false},
  };
  // Untagged, so a hit leaves no hole or effect and the rows differ only in how the bullet was
  // built.
  Wall(kx::Vec3(0.0f, 1.0f, 10.0f), kx::Vec3(4.0f, 4.0f, 0.2f), "Untagged");
  Step(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kx::Log::Clear();
    // Captures the row by reference and lives for one pass of the loop; the bullet made from it is
    // gone before that pass ends.
    kx::ObjectTemplate broken{c.name, [&](kx::SceneObject& root) {
                                if (c.body) {
                                  root.AddComponent<kx::RigidBody>().SetMass(0.02f);
                                }
                                if (c.collider) {
                                  root.AddComponent<kx::SphereCollider>().SetRadius(0.02f);
                                }
                                root.AddComponent<PlayerBullet>()._startSpeed = speed;
                              }};
    auto& o = TestScene().Create(broken, kx::Vec3(0.0f, 1.0f, 0.0f), kx::kQuatIdentity);
    TestScene().Remove(o, 1.0f);
    kx::Ref<kx::SceneObject> bullet = &o;
    Step(30);
    EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{c.error}) << "one line, not one a step";
    // One that flies strikes the wall and is gone; one that cannot waits out its life.
    EXPECT_EQ(!bullet, c.flies);
    // 70 steps in total are about 1.17 s, past the 1 s life, so even the bullet that stayed put
    // has to be gone.
    Step(40);
    EXPECT_FALSE(bullet);
  }
}

}  // namespace
}  // namespace Korvex::test
