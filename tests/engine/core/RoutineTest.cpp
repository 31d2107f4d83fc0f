/*
 * Checks in which frame routines and delayed calls run, and what ends them. Stepper's routines log
 * words and frame numbers, so a test can read off the exact frame of a resume; Caller counts
 * operations reached by name, through a delayed call or a message. Timed waits follow game time
 * and stand still at time scale zero, while frame waits go on. Both kinds of work belong to a
 * component and end with it, and RoutineCount shows whether the scene still holds a routine.
 */
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

namespace {

using kx::test::EngineTest;
using RoutineTest = EngineTest;

// A component whose routines write what they do and when (frame numbers).
class Stepper : public kx::Component {
 public:
  std::vector<std::string> log;

  kx::Routine WaitThenMark(float seconds) {
    // Written inside StartRoutine itself, since the body runs at once up to its first wait.
    log.push_back("begin@" + std::to_string(kx::Time::FrameCount()));
    co_await kx::Wait{seconds};
    log.push_back("end@" + std::to_string(kx::Time::FrameCount()));
  }

  kx::Routine EveryFrame(int frames) {
    for (int i = 0; i < frames; ++i) {
      log.push_back("tick@" + std::to_string(kx::Time::FrameCount()));
      co_await kx::NextFrame{};
    }
  }

  // A repeating check: each pass starts a fresh copy of itself.
  kx::Routine Repeat() {
    log.push_back("pass@" + std::to_string(kx::Time::FrameCount()));
    co_await kx::Wait{0.1f};
    // The new copy starts just before this one ends, so one routine remains in the scene after
    // each pass.
    StartRoutine(Repeat());
  }

  kx::Routine HideSelfMidway() {
    log.push_back("before");
    // This stops the routine while its own body is running. The body still goes on to the next
    // wait, but is not resumed from there, so "after" is never logged.
    Object().SetActive(false);
    co_await kx::NextFrame{};
    log.push_back("after");
  }
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWaitThenResumesInGameTime) {
  auto& s = TestScene().CreateObject("s").AddComponent<Stepper>();
  s.StartRoutine(s.WaitThenMark(0.1f));
  EXPECT_EQ(s.log, (std::vector<std::string>{"begin@0"}));
  Step(5);  // 0.083 s
  EXPECT_EQ(s.log.size(), 1u);
  Step(1);  // 0.1 s: the six frames of 1/60 add up to the wait despite rounding
  EXPECT_EQ(s.log, (std::vector<std::string>{"begin@0", "end@6"}));
  EXPECT_EQ(TestScene().RoutineCount(), 0u);
}

// The wait of 0.05 s is three frames of 1/60 s. 200 paused frames and two more for the frame waits
// add nothing to it, so it ends three running frames later, at 205.
TEST_F(RoutineTest, StandsStillAtTimeScaleZeroButFrameWaitsGoOn) {
  auto& s = TestScene().CreateObject("s").AddComponent<Stepper>();
  s.StartRoutine(s.WaitThenMark(0.05f));
  kx::Time::SetTimeScale(0.0f);
  Step(200);
  EXPECT_EQ(s.log.size(), 1u);
  s.StartRoutine(s.EveryFrame(2));
  Step(2);
  EXPECT_EQ(s.log, (std::vector<std::string>{"begin@0", "tick@200", "tick@201"}));
  kx::Time::SetTimeScale(1.0f);
  Step(3);
  EXPECT_EQ(s.log.back(), "end@205");
}

// A wait of zero does not fall through: the end comes in frame 1, not inside StartRoutine.
TEST_F(RoutineTest, WaitOfZeroStillWaitsAFrame) {
  auto& s = TestScene().CreateObject("s").AddComponent<Stepper>();
  s.StartRoutine(s.WaitThenMark(0.0f));
  EXPECT_EQ(s.log.size(), 1u);
  Step(1);
  EXPECT_EQ(s.log.back(), "end@1");
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrRemoved) {
  auto& o = TestScene().CreateObject("s");
  auto& s = o.AddComponent<Stepper>();
  s.StartRoutine(s.EveryFrame(100));
  Step(2);
  o.SetActive(false);
  EXPECT_EQ(TestScene().RoutineCount(), 0u);
  o.SetActive(true);
  Step(3);
  // The three entries are the tick at the start and one from each of the two steps; the three
  // frames after showing the object again add none.
  EXPECT_EQ(s.log.size(), 3u) << "a stopped routine does not come back with its object";

  s.StartRoutine(s.EveryFrame(100));
  TestScene().Remove(o);
  Step(1);
  EXPECT_EQ(TestScene().RoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatHidesItsOwnObjectEndsCleanly) {
  auto& s = TestScene().CreateObject("s").AddComponent<Stepper>();
  s.StartRoutine(s.HideSelfMidway());
  Step(3);
  EXPECT_EQ(s.log, (std::vector<std::string>{"before"}));
  EXPECT_EQ(TestScene().RoutineCount(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  auto& o = TestScene().CreateObject("s");
  auto& s = o.AddComponent<Stepper>();
  o.SetActive(false);
  // An id of 0 means that nothing was started; the empty log shows that the body did not run even
  // up to its first wait.
  EXPECT_EQ(s.StartRoutine(s.EveryFrame(3)), 0u);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"Stepper: a routine cannot start while 's' is inactive."}));
}

TEST_F(RoutineTest, RepeatingRoutineRestartsItselfEveryPass) {
  auto& s = TestScene().CreateObject("s").AddComponent<Stepper>();
  s.StartRoutine(s.Repeat());
  Step(30, 0.01f);  // 0.3 s
  // At 0.01 s a frame, each wait of 0.1 s takes ten frames, and the next pass logs in the same
  // frame in which the wait ends.
  EXPECT_EQ(s.log, (std::vector<std::string>{"pass@0", "pass@10", "pass@20", "pass@30"}));
  EXPECT_EQ(TestScene().RoutineCount(), 1u);
}

TEST_F(RoutineTest, StopRoutineById) {
  auto& s = TestScene().CreateObject("s").AddComponent<Stepper>();
  uint64_t a = s.StartRoutine(s.EveryFrame(10));
  s.StartRoutine(s.WaitThenMark(1.0f));
  s.StopRoutine(a);
  EXPECT_EQ(TestScene().RoutineCount(), 1u);
  Step(1);
  // The second routine keeps waiting, but there is no "tick@1": stopping by id ends only the
  // routine named.
  EXPECT_EQ(s.log, (std::vector<std::string>{"tick@0", "begin@0"}));
}

// Named operations for delayed calls and messages.
class Caller : public kx::Component {
 public:
  int shots = 0;
  int hides = 0;
  // The handle that Named returns; it can be used in place of the string to schedule or query the
  // same operation.
  kx::NamedCall canShootNow;
  Caller() {
    // Names are registered in the constructor, so they are known before any delayed call or
    // message can ask for them.
    canShootNow = Named("CanShootNow", &Caller::CanShootNow);
    Named("DisableReloadUI", &Caller::DisableReloadUI);
  }
  void CanShootNow() { ++shots; }
  void DisableReloadUI() { ++hides; }
};

TEST_F(RoutineTest, DelayedCallsRunOnceInGameTimeAndCancelByName) {
  auto& c = TestScene().CreateObject("c").AddComponent<Caller>();
  c.CallLater("CanShootNow", 0.1f);
  c.CallLater("DisableReloadUI", 0.1f);
  c.CallLater("DisableReloadUI", 0.2f);
  EXPECT_TRUE(c.IsCallPending("DisableReloadUI"));
  Step(5);
  EXPECT_EQ(c.shots, 0);
  // Cancels both pending calls of this name, the one at 0.1 s and the one at 0.2 s, and leaves the
  // other name alone.
  c.CancelCalls("DisableReloadUI");
  EXPECT_FALSE(c.IsCallPending("DisableReloadUI"));
  EXPECT_TRUE(c.IsCallPending("CanShootNow"));
  kx::Time::SetTimeScale(0.0f);
  Step(60);
  EXPECT_EQ(c.shots, 0);
  kx::Time::SetTimeScale(1.0f);
  // 20 frames are about 0.33 s, well past the delay, so a count of 1 also shows that the call does
  // not repeat.
  Step(20);
  EXPECT_EQ(c.shots, 1);
  EXPECT_EQ(c.hides, 0);
}

// Name and handle are mixed on purpose: a call scheduled by one can be queried and cancelled by
// the other.
TEST_F(RoutineTest, AHandleFromNamedSchedulesTheSameOperationAsItsName) {
  auto& c = TestScene().CreateObject("c").AddComponent<Caller>();
  c.CallLater(c.canShootNow, 0.05f);
  EXPECT_TRUE(c.IsCallPending("CanShootNow"));
  c.CancelCalls("CanShootNow");
  EXPECT_FALSE(c.IsCallPending(c.canShootNow));
  c.CallLater(c.canShootNow, 0.05f);
  Step(10);
  EXPECT_EQ(c.shots, 1);
  EXPECT_EQ(c.hides, 0);
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownNameLogsAndDoesNothing) {
  auto& c = TestScene().CreateObject("c").AddComponent<Caller>();
  c.CallLater("Nope", 0.0f);
  Step(1);
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"Caller: no operation named \"Nope\" to call later."}));
}

TEST_F(RoutineTest, DelayedCallsDieWithTheirComponent) {
  auto& o = TestScene().CreateObject("c");
  o.AddComponent<Caller>().CallLater("CanShootNow", 0.05f);
  TestScene().Remove(o);
  // Ten frames, about 0.17 s, go well past the 0.05 s delay; a call still pending for the removed
  // component would come due here.
  Step(10);
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(RoutineTest, MessagesReachEveryComponentWithTheName) {
  auto& o = TestScene().CreateObject("c");
  auto& a = o.AddComponent<Caller>();
  auto& b = o.AddComponent<Caller>();
  auto& child = TestScene().CreateObject("child", &o.GetTransform()).AddComponent<Caller>();
  EXPECT_TRUE(o.SendMessage("CanShootNow"));
  // SendMessage reaches both components on the object itself but not the child, which gives 2.
  EXPECT_EQ(a.shots + b.shots + child.shots, 2);
  EXPECT_TRUE(o.BroadcastMessage("CanShootNow"));
  // BroadcastMessage goes down to the children too, so the child gets its first call here.
  EXPECT_EQ(child.shots, 1);
  EXPECT_FALSE(o.SendMessage("Unknown"));
}

}  // namespace
