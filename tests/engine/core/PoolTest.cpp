#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

namespace {

using kx::test::EngineTest;

// Counts its hooks and runs a routine and a delayed call while it lives.
class Shot : public kx::Component {
 public:
  int creates = 0;
  int starts = 0;
  int enables = 0;
  int destroys = 0;
  int ticks = 0;
  int calls = 0;
  Shot() { Named("Ring", &Shot::Ring); }
  void OnCreate() override { ++creates; }
  void OnEnable() override { ++enables; }
  void OnStart() override {
    ++starts;
    StartRoutine(Tick());
    CallLater("Ring", 0.5f);
  }
  void OnDestroy() override { ++destroys; }
  void Ring() { ++calls; }

 private:
  kx::Routine Tick() {
    for (;;) {
      ++ticks;
      co_await kx::NextFrame();
    }
  }
};

const kx::ObjectTemplate& ShotTemplate() {
  static const kx::ObjectTemplate t{"Shot", [](kx::SceneObject& root) {
                                      root.AddComponent<Shot>();
                                      root.GetTransform().SetLocalScale(kx::Vec3(2.0f));
                                      root.GetScene().CreateObject("trail", &root.GetTransform());
                                    }};
  return t;
}

class PoolTest : public EngineTest {
 protected:
  kx::Scene& scene = TestScene();
  const kx::ObjectTemplate& shot = ShotTemplate();
  kx::SceneObject& Fire(const kx::Vec3& at = kx::Vec3(0.0f)) {
    return scene.Create(shot, at, kx::Quat(1, 0, 0, 0));
  }
};

TEST_F(PoolTest, PrewarmedCopiesAreHandedOutAndTakenBack) {
  scene.Prewarm(shot, 3);
  EXPECT_EQ(scene.PooledFree(shot), 3);
  EXPECT_EQ(scene.FindObjectOfType<Shot>(), nullptr) << "pooled copies wait hidden";

  kx::SceneObject& a = Fire(kx::Vec3(1, 2, 3));
  EXPECT_EQ(scene.PooledFree(shot), 2);
  EXPECT_TRUE(a.ActiveInHierarchy());
  EXPECT_EQ(a.GetTransform().Position(), kx::Vec3(1, 2, 3));
  EXPECT_NE(a.GetTransform().Find("trail"), nullptr);
  Step(2);
  Shot& s = *a.GetComponent<Shot>();
  EXPECT_EQ(s.creates, 1);
  EXPECT_EQ(s.starts, 1);

  scene.Remove(a);
  Step(1);
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_EQ(scene.PooledFree(shot), 3);
  EXPECT_EQ(s.destroys, 0) << "a pooled copy is put back, not destroyed";

  // The same copy comes out again, starts again, and has not been built again.
  kx::SceneObject* again = nullptr;
  for (int i = 0; i < 3 && again != &a; ++i) {
    again = &Fire(kx::Vec3(5, 0, 0));
  }
  ASSERT_EQ(again, &a);
  Step(1);
  EXPECT_EQ(s.creates, 1);
  EXPECT_EQ(s.starts, 2);
  EXPECT_EQ(s.enables, 2);
  EXPECT_EQ(a.GetTransform().Position(), kx::Vec3(5, 0, 0));
  EXPECT_EQ(scene.PooledBuilt(shot), 3);
}

TEST_F(PoolTest, ADryPoolGrowsAndTheNewCopyComesBackToIt) {
  scene.Prewarm(shot, 1);
  kx::SceneObject& a = Fire();
  kx::SceneObject& b = Fire();
  EXPECT_NE(&a, &b);
  EXPECT_EQ(scene.PooledBuilt(shot), 2);
  scene.Remove(a);
  scene.Remove(b);
  Step(1);
  EXPECT_EQ(scene.PooledFree(shot), 2);
  // Its scale is the template's again even after a life under a scaled parent.
  auto& big = scene.CreateObject("big");
  big.GetTransform().SetLocalScale(kx::Vec3(4.0f));
  kx::SceneObject& c = Fire();
  c.GetTransform().SetParent(&big.GetTransform(), true);
  ASSERT_EQ(c.GetTransform().LocalScale(), kx::Vec3(0.5f));
  scene.Remove(c);
  Step(1);
  EXPECT_EQ(Fire().GetTransform().LocalScale(), kx::Vec3(2.0f));
}

TEST_F(PoolTest, ARemovalMeantForAnEarlierLifeDoesNotEndTheNextOne) {
  scene.Prewarm(shot, 1);
  kx::SceneObject& a = Fire();
  scene.Remove(a, 1.0f);  // its lifetime...
  scene.Remove(a);        // ...but it hit something at once
  Step(1);
  kx::SceneObject& reused = Fire();
  ASSERT_EQ(&reused, &a);
  Step(40, 0.05f);  // well past the first life's 1 s
  EXPECT_TRUE(a.ActiveInHierarchy());
}

TEST_F(PoolTest, RemovingACopyThatIsBackInItsPoolChangesNothing) {
  scene.Prewarm(shot, 1);
  kx::SceneObject& a = Fire();
  scene.Remove(a);
  Step(1);
  scene.Remove(a);  // a stale pointer to the finished life
  Step(1);
  EXPECT_EQ(scene.PooledFree(shot), 1) << "the copy must not be handed out twice";
  // Hung on something by the same stale pointer, it stays put when that goes.
  auto& crate = scene.CreateObject("crate");
  a.GetTransform().SetParent(&crate.GetTransform(), false);
  scene.Remove(crate);
  Step(1);
  EXPECT_EQ(scene.PooledFree(shot), 1);
  EXPECT_EQ(a.GetTransform().Parent(), nullptr);
  kx::SceneObject& b = Fire();
  kx::SceneObject& c = Fire();
  EXPECT_NE(&b, &c);
}

TEST_F(PoolTest, RoutinesAndDelayedCallsEndWithTheLife) {
  scene.Prewarm(shot, 1);
  kx::SceneObject& a = Fire();
  Step(2, 0.1f);
  Shot& s = *a.GetComponent<Shot>();
  scene.Remove(a);
  Step(1, 0.1f);
  const int ticks = s.ticks;
  Step(10, 0.1f);
  EXPECT_EQ(s.ticks, ticks);
  EXPECT_EQ(s.calls, 0) << "the delayed call of a finished life must not ring";
}

TEST_F(PoolTest, WhatHangsOnACopyAndWhatACopyHangsOn) {
  scene.Prewarm(shot, 1);
  // A plain object hung on a copy goes with the copy's life.
  kx::SceneObject& a = Fire();
  auto& extra = scene.CreateObject("extra", &a.GetTransform());
  kx::Ref<kx::SceneObject> extraRef(&extra);
  scene.Remove(a);
  Step(1);
  EXPECT_FALSE(extraRef) << "only the template's own parts stay with the copy";
  EXPECT_EQ(scene.PooledFree(shot), 1);

  // A copy hung on a crate that is removed goes back to its pool.
  auto& crate = scene.CreateObject("crate");
  kx::SceneObject& mark = Fire();
  mark.GetTransform().SetParent(&crate.GetTransform(), true);
  scene.Remove(crate);
  Step(1);
  EXPECT_EQ(scene.PooledFree(shot), 1);
  EXPECT_EQ(mark.GetComponent<Shot>()->destroys, 0);
  EXPECT_EQ(mark.GetTransform().Parent(), nullptr);
}

TEST_F(PoolTest, ScenesWithoutAPoolBuildAFreshCopyEachTime) {
  kx::SceneObject& a = Fire();
  kx::Ref<kx::SceneObject> ref(&a);
  scene.Remove(a);
  Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene.PooledFree(shot), 0);
}

}  // namespace
