/*
 * Checks grenades by running them in a physics scene for a counted number of frames, then looking
 * at what is left and where it lies. A template builds the grenade with an effect child and a
 * sound child, taking its values from the fixture at the moment of creation. Tests advance the
 * scene with Step, 60 frames to the second, so a fuse in seconds turns into a frame count. Objects
 * that may vanish meanwhile are watched through kx::Ref, which tests false once its object is
 * gone.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/weapons/Grenade.h"
#include "tests/game/StillSoldier.h"
#include "tests/game/vehicles/TestCar.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

class GrenadeTest : public kx::test::EngineTest {
 protected:
  GrenadeTest() {
    Layers::Register();
    // The slab is 1 m thick and centred at -0.5, so its top lies at y = 0 and heights in the tests
    // count from the ground.
    auto& ground = TestScene().CreateObject("Ground");
    ground.GetTransform().SetPosition(kx::Vec3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(60.0f, 1.0f, 60.0f));
  }

  Grenade& MakeGrenade(const kx::Vec3& at, float delay, kx::Transform* hand = nullptr) {
    // Has to be set before Create, because the template's builder copies it into the new grenade
    // there.
    fuse = delay;
    auto& o = TestScene().Create(grenadeTemplate, at, kx::kQuatIdentity, hand);
    if (hand) {
      // Kinematic, so that gravity does not pull the grenade out of the hand it is parented to.
      o.GetComponent<kx::RigidBody>()->SetKinematic(true);
      o.GetTransform().SetPosition(at);
    }
    return *o.GetComponent<Grenade>();
  }

  // A chest zone alone.
  EnemyBehaviour& MakeSoldier(const kx::Vec3& at) { return MakeStillSoldier(TestScene(), at, {1.2f}); }

  kx::RigidBody& MakeCrate(const kx::Vec3& at, bool kinematic = false) {
    auto& o = TestScene().CreateObject("Crate");
    o.GetTransform().SetPosition(at);
    // A 0.6 m cube: with its centre at y = 0.3 it stands exactly on the ground.
    o.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(0.6f));
    auto& body = o.AddComponent<kx::RigidBody>();
    body.SetMass(20.0f);
    body.SetKinematic(kinematic);
    return body;
  }

  // Counts the objects of that name that will stay; one already marked for removal is left out
  // though it is still in the list.
  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& o : const_cast<GrenadeTest*>(this)->TestScene().Objects()) {
      n += (o->Name() == name && !o->RemovePending()) ? 1 : 0;
    }
    return n;
  }

  // These four are read each time the builder runs; changing them later does nothing to a grenade
  // already made.
  float fuse = 1.0f;
  float force = 6000.0f;
  bool withEffect = true;
  bool withSound = true;
  kx::ObjectTemplate grenadeTemplate{
      "Grenade", [this](kx::SceneObject& root) {
        kx::Scene& s = root.GetScene();
        root.AddComponent<kx::RigidBody>().SetMass(0.5f);
        root.AddComponent<kx::SphereCollider>().SetRadius(0.05f);
        auto& g = root.AddComponent<Grenade>();
        g._delay = fuse;
        g._explosionForce = force;
        auto& fx = s.CreateObject("Blast", &root.GetTransform());
        kx::ParticleSettings burst;
        burst.duration = 0.3f;
        burst.burst = 8;
        burst.lifetimeMin = burst.lifetimeMax = 0.7f;
        // The effect must stay silent until the blast starts it, or IsPlaying would prove nothing.
        burst.playOnStart = false;
        if (withEffect) {
          fx.AddComponent<kx::ParticleEffect>(burst);
        }
        g._explosionEffect = &fx;
        auto& bang = s.CreateObject("Bang", &root.GetTransform());
        if (withSound) {
          // 22050 x 2 samples on one channel at 22050 Hz last two seconds, longer than the effect,
          // so the two children end at different times.
          bang.AddComponent<kx::AudioSource>().SetClip(
              kx::AudioClip::FromSamples("Boom", std::vector<float>(22050 * 2, 0.2f), 1, 22050));
        }
        g._explosionSound = &bang;
      }};
};

TEST_F(GrenadeTest, TheFuseRunsFromCreationInTheHandAndStandsStillWhilePaused) {
  auto& hand = TestScene().CreateObject("Hand");
  hand.GetTransform().SetPosition(kx::Vec3(2.0f, 1.4f, 3.0f));
  kx::Ref<kx::SceneObject> grenade =
      &MakeGrenade(kx::Vec3(2.0f, 1.4f, 3.0f), 1.0f, &hand.GetTransform()).Object();
  // 30 frames of the 60 are used up, then 120 pass at time scale 0, twice the whole fuse. With 28
  // more the fuse stands at 58 frames, and the last 4 carry it past 60.
  Step(30);
  kx::Time::SetTimeScale(0.0f);
  Step(120);
  kx::Time::SetTimeScale(1.0f);
  EXPECT_TRUE(grenade) << "paused, the fuse waits";
  Step(28);
  ASSERT_TRUE(grenade) << "just short of its second";
  Step(4);
  EXPECT_FALSE(grenade) << "it went off in the hand";
  // The effect and the sound have left the hand as well, not just the grenade.
  EXPECT_TRUE(hand.GetTransform().Children().empty());

  // The effect and the sound stay where it went off, playing, until they are done.
  kx::SceneObject* fx = nullptr;
  kx::SceneObject* bang = nullptr;
  for (const auto& o : TestScene().Objects()) {
    fx = o->Name() == "Blast" ? o.get() : fx;
    bang = o->Name() == "Bang" ? o.get() : bang;
  }
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(bang, nullptr);
  kx::Ref<kx::SceneObject> fxRef = fx;
  kx::Ref<kx::SceneObject> bangRef = bang;
  // No parent: the effect was detached from the grenade, otherwise it would have gone with it.
  EXPECT_EQ(fx->GetTransform().Parent(), nullptr);
  EXPECT_LT(glm::distance(fx->GetTransform().Position(), kx::Vec3(2.0f, 1.4f, 3.0f)), 1e-3f);
  EXPECT_TRUE(fx->GetComponent<kx::ParticleEffect>()->IsPlaying());
  EXPECT_TRUE(bang->GetComponent<kx::AudioSource>()->IsPlaying());
  // About half a second after the blast: emission ended at 0.3 s, but particles live 0.7 s.
  Step(30);
  ASSERT_TRUE(fxRef) << "past its emission its smoke still hangs";
  EXPECT_FALSE(fxRef->GetComponent<kx::ParticleEffect>()->Particles().empty());
  // Now about 70 frames, or 1.2 s, after the blast. The last particle is gone by 0.3 + 0.7 = 1.0 s
  // at the latest, while the sound needs 120 frames; the 70 frames further down take it beyond
  // that.
  Step(40);
  EXPECT_FALSE(fxRef) << "gone once its last particles are";
  EXPECT_TRUE(bangRef) << "the two-second bang still sounds";
  Step(70);
  EXPECT_FALSE(bangRef);
}

TEST_F(GrenadeTest, TheBlastKillsSoldiersInItsRadiusPushesCratesAndBlowsUpACar) {
  // Inside: one at the foot of the blast, one behind a wall whose capsule just reaches in.
  EnemyBehaviour& near = MakeSoldier(kx::Vec3(1.0f, 0.0f, 0.0f));
  EnemyBehaviour& walled = MakeSoldier(kx::Vec3(0.0f, 0.0f, -5.3f));
  auto& wall = TestScene().CreateObject("Wall");
  // Stands between the blast and the soldier at z = -5.3, whose centre line is outside the 5 m
  // radius.
  wall.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, -2.5f));
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(4.0f, 2.0f, 0.2f));
  // Outside: every collider of this one lies beyond 5 m.
  EnemyBehaviour& far = MakeSoldier(kx::Vec3(-5.6f, 0.0f, 0.0f));
  kx::RigidBody& close = MakeCrate(kx::Vec3(1.5f, 0.3f, 1.5f));
  kx::RigidBody& distant = MakeCrate(kx::Vec3(-2.5f, 0.3f, 2.5f));
  kx::RigidBody& pinned = MakeCrate(kx::Vec3(0.0f, 0.3f, 2.0f), true);
  TestCar car = TestCar::Build(TestScene(), kx::Vec3(0.0f, 0.6f, 4.5f));
  // Lets the crates and the car come to rest first, so that the start positions hold no settling
  // movement.
  Step(30);
  const kx::Vec3 closeStart = close.Object().GetTransform().Position();
  const kx::Vec3 distantStart = distant.Object().GetTransform().Position();
  kx::Ref<kx::SceneObject> grenade = &MakeGrenade(kx::Vec3(0.0f, 0.1f, 0.0f), 0.5f).Object();
  // The fuse takes 30 of these frames; the other 30 give the crates time to move.
  Step(60);

  ASSERT_FALSE(grenade);
  EXPECT_FALSE(near.IsAlive());
  EXPECT_FALSE(walled.IsAlive()) << "walls do not shield";
  EXPECT_TRUE(far.IsAlive());
  EXPECT_TRUE(car.hp->WasExplode());
  // Exact equality is meant: a kinematic body takes no push at all, so not even rounding may shift
  // it.
  EXPECT_EQ(pinned.Object().GetTransform().Position(), kx::Vec3(0.0f, 0.3f, 2.0f));
  // Pushed away from the blast, the nearer one harder.
  const kx::Vec3 closeAway = glm::normalize(closeStart - kx::Vec3(0.0f, 0.1f, 0.0f));
  const kx::Vec3 distantAway = glm::normalize(distantStart - kx::Vec3(0.0f, 0.1f, 0.0f));
  // Projects the movement on the line from the blast to the crate, so sliding sideways does not
  // count and moving towards the blast would be negative. The crates start about 2.1 m and 3.5 m
  // away.
  const float closeGone = glm::dot(close.Object().GetTransform().Position() - closeStart, closeAway);
  const float distantGone = glm::dot(distant.Object().GetTransform().Position() - distantStart, distantAway);
  EXPECT_GT(distantGone, 0.1f);
  EXPECT_GT(closeGone, distantGone * 1.5f);
}

TEST_F(GrenadeTest, ACrateOnTheGroundBesideTheBlastIsThrownUpRatherThanSkidded) {
  struct Case {
    float lift;
    bool flies;
  };
  // Without the lift the push runs nearly level, from a grenade lying on the ground.
  const Case cases[] = {{0.0f, false}, {2.0f, true}};
  for (const Case& c : cases) {
    kx::RigidBody& crate = MakeCrate(kx::Vec3(2.0f, 0.3f, 0.0f));
    Step(30);
    const kx::Vec3 start = crate.Object().GetTransform().Position();
    Grenade& g = MakeGrenade(kx::Vec3(0.0f, 0.05f, 0.0f), 0.1f);
    // Set after creation but before the next Step, so it is in place well before the fuse of 6
    // frames ends.
    g._upwardsLift = c.lift;
    float rise = 0.0f;
    for (int i = 0; i < 90; ++i) {
      Step(1);
      // Keeps the highest point reached, since a thrown crate is back on the ground by the time
      // the loop ends.
      rise = std::max(rise, crate.Object().GetTransform().Position().y - start.y);
    }
    const float away = crate.Object().GetTransform().Position().x - start.x;
    EXPECT_GT(away, 0.3f) << "lift " << c.lift;
    if (c.flies) {
      EXPECT_GT(rise, 0.25f) << "lift " << c.lift;
    } else {
      EXPECT_LT(rise, 0.1f) << "lift " << c.lift;
    }
    TestScene().Remove(crate.Object());
    // Removal is only requested above; this frame carries it out, so the next case starts with its
    // own crate alone.
    Step(1);
  }
}

// The two pairs stand about 20 m apart, far beyond either blast's reach, so a dead soldier points
// to his own grenade. After 40 frames only the 0.5 s fuse has run out; after 70 the 1 s fuse has
// too.
TEST_F(GrenadeTest, TwoGrenadesGoOffEachOnItsOwnFuse) {
  EnemyBehaviour& first = MakeSoldier(kx::Vec3(0.0f, 0.0f, 1.0f));
  EnemyBehaviour& second = MakeSoldier(kx::Vec3(20.0f, 0.0f, 1.0f));
  Step(1);
  kx::Ref<kx::SceneObject> a = &MakeGrenade(kx::Vec3(0.0f, 0.1f, 0.0f), 0.5f).Object();
  kx::Ref<kx::SceneObject> b = &MakeGrenade(kx::Vec3(19.0f, 0.1f, 0.0f), 1.0f).Object();
  Step(40);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_FALSE(first.IsAlive());
  EXPECT_TRUE(second.IsAlive());
  Step(30);
  EXPECT_FALSE(b);
  EXPECT_FALSE(second.IsAlive());
}

// Each case leaves out one component, so the child exists but has nothing to play. The reference
// to it must be cleared with one logged error, and the blast must then work without it.
TEST_F(GrenadeTest, AnEffectOrSoundChildWithoutItsPartIsClearedAndTheBlastStillKills) {
  struct Case {
    bool effect;
    bool sound;
    const char* line;
  };
  const Case cases[] = {
      {false, true, "Grenade: _explosionEffect has to carry a particle effect."},
      {true, false, "Grenade: _explosionSound has to carry an audio source."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The log gathers over the whole test, so without this the second case would also find the
    // first one's error.
    kx::Log::Clear();
    withEffect = c.effect;
    withSound = c.sound;
    EnemyBehaviour& soldier = MakeSoldier(kx::Vec3(1.0f, 0.0f, 0.0f));
    Grenade& g = MakeGrenade(kx::Vec3(0.0f, 0.1f, 0.0f), 0.2f);
    kx::Ref<kx::SceneObject> grenade = &g.Object();
    // Runs before the first Step, so the bad reference is already cleared when the grenade goes
    // off.
    TestScene().Validate();
    EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{c.line});
    EXPECT_EQ(static_cast<bool>(g._explosionEffect), c.effect);
    EXPECT_EQ(static_cast<bool>(g._explosionSound), c.sound);
    Step(20);
    EXPECT_FALSE(grenade);
    EXPECT_FALSE(soldier.IsAlive());
    EXPECT_EQ(kx::Log::Errors().size(), 1u) << "going off without a part says nothing more";
    // The fuse takes 12 of the 20 frames, so a working effect has been playing for only 8 and must
    // still be there.
    EXPECT_EQ(Count("Blast"), c.effect ? 1 : 0) << "a child with nothing to play goes with the grenade";
    // Longer than the two-second sound, so no Blast or Bang is left over for the next case's
    // count.
    Step(200);
  }
}

}  // namespace
}  // namespace Korvex::test
