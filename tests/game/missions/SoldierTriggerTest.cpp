/*
 * Checks the scripts that switch a group of soldiers on, look at intervals whether they are gone,
 * and then show the finish object. The same two cases run for seven classes with fixed soldier
 * fields, reached through the Fields specializations. LevelAsker keeps a list and has cases of its
 * own, since one missing soldier is enough for it. Each test fills the references while the holder
 * is inactive and activates it last, so the script starts with them in place. The first check
 * comes with the first frame and the following ones every 3 s of game time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/ads/BannerAdsNew.h"
#include "game/missions/Level10Asker.h"
#include "game/missions/Level1Asker.h"
#include "game/missions/Level3Asker.h"
#include "game/missions/Level6Asker.h"
#include "game/missions/Level8Asker.h"
#include "game/missions/Level9Asker.h"
#include "game/missions/LevelAsker.h"
#include "game/missions/LevelNew6.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr float kDt = 0.1f;

class SoldierTriggerTest : public kx::test::EngineTest {
 protected:
  // The ad settings are shared by the whole process: the tests need a banner unit, and TearDown
  // reads the environment again so that later tests do not inherit it.
  void SetUp() override { kx::AdSettings::SetCurrent(kx::AdSettings{"banner-unit", "", ""}); }
  void TearDown() override { kx::AdSettings::SetCurrent(kx::AdSettings::FromEnvironment()); }

  // A mission group: inactive soldiers, a hidden finish object and the banner.
  kx::SceneObject& Soldier(int i) {
    auto& o = TestScene().CreateObject("Soldier" + std::to_string(i));
    o.SetActive(false);
    return o;
  }
  kx::SceneObject& FinishObject() {
    auto& o = TestScene().CreateObject("Finish");
    o.SetActive(false);
    return o;
  }
  BannerAdsNew& Banner() { return TestScene().CreateObject("Ads").AddComponent<BannerAdsNew>(); }
};

// Each fixed-list class with its soldier fields, in field order.
template <class T>
std::vector<kx::Ref<kx::SceneObject>*> Fields(T& s);
// The primary template has no body, so a class added to FixedLists without its own specialization
// does not build.
template <>
std::vector<kx::Ref<kx::SceneObject>*> Fields(Level1Asker& s) {
  return {&s.asker1};
}
template <>
std::vector<kx::Ref<kx::SceneObject>*> Fields(Level3Asker& s) {
  return {&s.asker1, &s.asker2};
}
template <>
std::vector<kx::Ref<kx::SceneObject>*> Fields(Level6Asker& s) {
  return {&s.asker1, &s.asker2, &s.asker3};
}
template <>
std::vector<kx::Ref<kx::SceneObject>*> Fields(Level8Asker& s) {
  return {&s.asker1, &s.asker2, &s.asker3, &s.asker4};
}
template <>
std::vector<kx::Ref<kx::SceneObject>*> Fields(Level9Asker& s) {
  return {&s.asker1, &s.asker2, &s.asker3, &s.asker4, &s.asker5, &s.asker6, &s.asker7};
}
template <>
std::vector<kx::Ref<kx::SceneObject>*> Fields(Level10Asker& s) {
  return {&s.asker1, &s.asker2, &s.asker3, &s.asker4, &s.asker5, &s.asker6};
}
template <>
std::vector<kx::Ref<kx::SceneObject>*> Fields(LevelNew6& s) {
  return {&s.asker1, &s.asker2, &s.asker3, &s.asker4, &s.asker5, &s.asker6};
}

template <class T>
class FixedListTest : public SoldierTriggerTest {};
using FixedLists =
    testing::Types<Level1Asker, Level3Asker, Level6Asker, Level8Asker, Level9Asker, Level10Asker, LevelNew6>;
TYPED_TEST_SUITE(FixedListTest, FixedLists);

// The soldiers are called in; the finish shows in the first check after the last one goes,
// and never while one is left.
TYPED_TEST(FixedListTest, FinishesInTheFirstCheckAfterTheLastSoldierIsGone) {
  auto& holder = this->TestScene().CreateObject("Script");
  holder.SetActive(false);
  // The holder has a dependent type here, so the template keyword is needed for the angle bracket
  // to be read as an argument list.
  auto& script = holder.template AddComponent<TypeParam>();
  std::vector<kx::SceneObject*> soldiers;
  for (auto* field : Fields(script)) {
    soldiers.push_back(&this->Soldier(static_cast<int>(soldiers.size())));
    *field = soldiers.back();
  }
  kx::SceneObject& finish = this->FinishObject();
  BannerAdsNew& banner = this->Banner();
  script.finish = &finish;
  script.script = &banner;
  holder.SetActive(true);
  this->Step(1, kDt);
  for (kx::SceneObject* s : soldiers) {
    EXPECT_TRUE(s->ActiveSelf());
  }
  // All but the last go; several checks pass with nothing shown.
  for (size_t i = 0; i + 1 < soldiers.size(); ++i) {
    // The loop bound leaves the last soldier out; for Level1Asker, with its single soldier, this
    // line does not run.
    this->TestScene().Remove(*soldiers[i]);
  }
  // 70 frames are 7 s, so the checks at 3 s and 6 s both still find the last soldier.
  this->Step(70, kDt);
  EXPECT_FALSE(finish.ActiveSelf());
  EXPECT_TRUE(banner.bannerView->Visible());
  // The last goes a second after a check: the next check, 2 s later, finishes.
  this->TestScene().Remove(*soldiers.back());
  this->Step(19, kDt);
  EXPECT_FALSE(finish.ActiveSelf());
  // The 20th frame falls right on the 9 s check, so one more allows for rounding in the summed
  // frame times.
  this->Step(2, kDt);
  EXPECT_TRUE(finish.ActiveSelf());
  EXPECT_FALSE(banner.bannerView->Visible());
}

TYPED_TEST(FixedListTest, SoldiersNeverSetCountAsGoneAndTheFinishShowsBeforeTheFirstFrame) {
  auto& holder = this->TestScene().CreateObject("Script");
  holder.SetActive(false);
  auto& script = holder.template AddComponent<TypeParam>();
  kx::SceneObject& finish = this->FinishObject();
  script.finish = &finish;
  holder.SetActive(true);
  // Neither soldiers nor banner are set; empty fields count as gone, so the check in this first
  // frame shows the finish.
  this->Step(1, kDt);
  EXPECT_TRUE(finish.ActiveSelf());
}

TEST_F(SoldierTriggerTest, WithTheGamePausedTheChecksWaitToo) {
  auto& holder = TestScene().CreateObject("Script");
  holder.SetActive(false);
  auto& script = holder.AddComponent<Level3Asker>();
  kx::SceneObject& a = Soldier(0);
  kx::SceneObject& b = Soldier(1);
  script.asker1 = &a;
  script.asker2 = &b;
  kx::SceneObject& finish = FinishObject();
  script.finish = &finish;
  holder.SetActive(true);
  Step(1, kDt);
  TestScene().Remove(a);
  TestScene().Remove(b);
  kx::Time::SetTimeScale(0.0f);
  // These frames would be 10 s at normal speed, more than three check intervals, but game time
  // stands still.
  Step(100, kDt);
  EXPECT_FALSE(finish.ActiveSelf());
  kx::Time::SetTimeScale(1.0f);
  // This makes 2.9 s of game time since the first check; the two frames after it carry the wait
  // past 3 s.
  Step(29, kDt);
  EXPECT_FALSE(finish.ActiveSelf());
  Step(2, kDt);
  EXPECT_TRUE(finish.ActiveSelf());
}

TEST_F(SoldierTriggerTest, TheOneSoldierScriptHidesTheArrowInTheSamePass) {
  auto& holder = TestScene().CreateObject("Script");
  holder.SetActive(false);
  auto& script = holder.AddComponent<Level1Asker>();
  kx::SceneObject& soldier = Soldier(0);
  auto& arrow = TestScene().CreateObject("Arrow");
  kx::SceneObject& finish = FinishObject();
  script.asker1 = &soldier;
  script.arrow = &arrow;
  script.finish = &finish;
  holder.SetActive(true);
  Step(1, kDt);
  Step(29, kDt);
  EXPECT_TRUE(arrow.ActiveSelf());
  TestScene().Remove(soldier);
  for (int i = 0; i < 40 && !finish.ActiveSelf(); ++i) {
    Step(1, kDt);
    // Compared frame by frame, so a single frame with both shown or both hidden would fail.
    EXPECT_EQ(arrow.ActiveSelf(), !finish.ActiveSelf()) << "the arrow goes with the finish";
  }
  EXPECT_TRUE(finish.ActiveSelf());
}

TEST_F(SoldierTriggerTest, TheListScriptFinishesWhenAnyOneSoldierIsGone) {
  // 0 to 2 name the soldier to remove; -1 removes none, and then the finish has to stay hidden.
  for (int gone : {0, 1, 2, -1}) {
    SCOPED_TRACE(gone);
    auto& holder = TestScene().CreateObject("Script");
    holder.SetActive(false);
    auto& script = holder.AddComponent<LevelAsker>();
    std::vector<kx::SceneObject*> soldiers;
    for (int i = 0; i < 3; ++i) {
      soldiers.push_back(&Soldier(i));
      script.askerler.emplace_back(soldiers.back());
    }
    kx::SceneObject& finish = FinishObject();
    script.finish = &finish;
    holder.SetActive(true);
    Step(1, kDt);
    for (kx::SceneObject* s : soldiers) {
      EXPECT_TRUE(s->ActiveSelf());
    }
    if (gone >= 0) {
      TestScene().Remove(*soldiers[static_cast<size_t>(gone)]);
    }
    Step(31, kDt);
    EXPECT_EQ(finish.ActiveSelf(), gone >= 0);
    TestScene().Remove(holder);
    TestScene().Remove(finish);
    for (int i = 0; i < 3; ++i) {
      // The soldier removed above is skipped, since its pointer no longer refers to a live object.
      if (i != gone) {
        TestScene().Remove(*soldiers[static_cast<size_t>(i)]);
      }
    }
    Step(1, kDt);
  }
}

TEST_F(SoldierTriggerTest, AnEmptyListSlotCountsAsGoneAtTheFirstPass) {
  auto& holder = TestScene().CreateObject("Script");
  holder.SetActive(false);
  auto& script = holder.AddComponent<LevelAsker>();
  script.askerler.emplace_back(&Soldier(0));
  // An empty slot beside a live soldier: the one gap is enough to finish.
  script.askerler.emplace_back();
  kx::SceneObject& finish = FinishObject();
  script.finish = &finish;
  holder.SetActive(true);
  Step(1, kDt);
  EXPECT_TRUE(finish.ActiveSelf());
}

}  // namespace
