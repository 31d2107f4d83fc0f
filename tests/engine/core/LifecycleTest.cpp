/*
 * Steps a small scene frame by frame and checks which component hooks run, in what order and in
 * which frame. Many tests add a Recorder, whose hooks append lines to one journal shared by the
 * whole program, then call Step and compare the lines; the fixture empties that journal before
 * each test. Where a sequence is not the point, small components count, throw, hold a reference or
 * change the order instead. Step runs whole frames, by default 1/60 s long, and tests that want a
 * physics step in a known frame pass their own length. Hooks that run during set-up, before any
 * Step, carry frame 0.
 */
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

namespace {

using kx::test::EngineTest;

// Records every hook it gets, with the frame number, into a shared journal.
struct Journal {
  // Kept in call order; tests compare whole vectors, so a hook in the wrong place fails as surely
  // as a lost one.
  std::vector<std::string> lines;
  void Add(const std::string& who, const char* what) {
    // A line reads who:what@frame, for example "a:start@1" for a start hook in the first stepped
    // frame.
    lines.push_back(who + ":" + what + "@" + std::to_string(kx::Time::FrameCount()));
  }
};

class Recorder : public kx::Component {
 public:
  // Only a reference to the journal is kept, so the journal has to live longer than the component;
  // the id is the recorder's own copy.
  Recorder(Journal& j, std::string id) : _j(j), _id(std::move(id)) {}
  void OnCreate() override { _j.Add(_id, "create"); }
  void OnStart() override { _j.Add(_id, "start"); }
  void OnUpdate() override { _j.Add(_id, "update"); }
  void OnLateUpdate() override { _j.Add(_id, "late"); }
  void OnPhysicsStep() override { _j.Add(_id, "physics"); }
  void OnDestroy() override { _j.Add(_id, "destroy"); }

 private:
  Journal& _j;
  std::string _id;
};

// Creates a child object with a Recorder from its first frame update.
class SpawnerOnUpdate : public kx::Component {
 public:
  explicit SpawnerOnUpdate(Journal& j) : _j(j) {}
  void OnUpdate() override {
    if (!_done) {
      // Set before the object is made, so the second frame's update creates nothing and the
      // journal holds the hooks of one spawned object only.
      _done = true;
      GetScene().CreateObject("spawned").AddComponent<Recorder>(_j, "spawned");
    }
  }

 private:
  Journal& _j;
  bool _done = false;
};

// The journal outlives the engine: components write to it while the scene is torn down.
Journal& SharedJournal() {
  // One journal serves all tests in the program and keeps its lines between them, which is why the
  // fixture has to clear it.
  static Journal journal;
  return journal;
}

class LifecycleTest : public EngineTest {
 protected:
  // Cleared on the way in and not on the way out, since destroy hooks may still write lines while
  // the previous test's scene is torn down.
  LifecycleTest() { SharedJournal().lines.clear(); }
  Journal& j = SharedJournal();
};

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsBeforeItsFirstFrameHook) {
  TestScene().CreateObject("spawner").AddComponent<SpawnerOnUpdate>(j);
  Step(1);  // frame 1: spawner's update creates the object
  // OnCreate runs inside AddComponent, but the new object joins no pass of the frame that made it:
  // no start, update or late line at frame 1.
  ASSERT_EQ(j.lines, (std::vector<std::string>{"spawned:create@1"}));
  Step(1);  // frame 2: the accumulated 0.033 s makes the first physics step
  EXPECT_EQ(j.lines, (std::vector<std::string>{"spawned:create@1", "spawned:start@2", "spawned:physics@2",
                                               "spawned:update@2", "spawned:late@2"}));
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstPhysicsStep) {
  TestScene().CreateObject("a").AddComponent<Recorder>(j, "a");
  // A frame of 0.02 s holds exactly one physics step, so a single frame shows the full order:
  // start, physics, update, late.
  Step(1, 0.02f);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"a:create@0", "a:start@1", "a:physics@1", "a:update@1", "a:late@1"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNoHooksUntilShown) {
  auto& parent = TestScene().CreateObject("parent");
  // Hidden before the child exists, so the child is never active in the hierarchy when its
  // component is added and even OnCreate is held back.
  parent.SetActive(false);
  auto& child = TestScene().CreateObject("child", &parent.GetTransform());
  child.AddComponent<Recorder>(j, "child");
  Step(3, 0.02f);
  EXPECT_TRUE(j.lines.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The child's own flag is untouched by its parent; only the combined state along the hierarchy
  // is off.
  EXPECT_TRUE(child.ActiveSelf());

  parent.SetActive(true);
  // The held-back OnCreate runs inside SetActive, not in the next Step, so it still carries frame
  // 3.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"child:create@3"}));
  Step(1, 0.02f);
  EXPECT_EQ(j.lines.back(), "child:late@4");
  // Five lines: the create from frame 3, then start, physics, update and late from frame 4.
  EXPECT_EQ(j.lines.size(), 5u);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameHooks) {
  auto& r = TestScene().CreateObject("a").AddComponent<Recorder>(j, "a");
  // OnCreate has already run in AddComponent by now, so disabling holds back only start and the
  // hooks after it.
  r.SetEnabled(false);
  Step(2, 0.02f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a:create@0"}));
  r.SetEnabled(true);
  Step(1, 0.02f);
  EXPECT_EQ(j.lines[1], "a:start@3");
}

TEST_F(LifecycleTest, RemovalTakesEffectAtTheEndOfTheFrame) {
  auto& o = TestScene().CreateObject("a");
  o.AddComponent<Recorder>(j, "a");
  kx::Ref<kx::SceneObject> ref(&o);
  Step(1);
  TestScene().Remove(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  // Lookups by name skip the object as soon as it is marked for removal, although references to it
  // still work until the frame ends.
  EXPECT_EQ(TestScene().Find("a"), nullptr);
  Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(j.lines.back(), "a:destroy@2");
  EXPECT_TRUE(TestScene().Objects().empty());
}

// The delay of 0.5 s is 30 frames of 1/60 s. After 29 frames, about 0.483 s, the object must still
// be there; 100 paused frames add nothing, and one more running frame ends it.
TEST_F(LifecycleTest, DelayedRemovalCountsGameTime) {
  auto& o = TestScene().CreateObject("a");
  kx::Ref<kx::SceneObject> ref(&o);
  TestScene().Remove(o, 0.5f);
  Step(29, 1.0f / 60.0f);
  EXPECT_TRUE(ref);
  kx::Time::SetTimeScale(0.0f);
  Step(100);
  EXPECT_TRUE(ref) << "a paused game must not run the removal timer";
  kx::Time::SetTimeScale(1.0f);
  Step(1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, RemovingAParentRemovesItsChildren) {
  auto& parent = TestScene().CreateObject("parent");
  auto& child = TestScene().CreateObject("child", &parent.GetTransform());
  kx::Ref<kx::SceneObject> childRef(&child);
  // Only the parent is named; the child goes with it at the end of the same frame.
  TestScene().Remove(parent);
  Step(1);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(TestScene().Objects().empty());
}

// Throws from its frame update every frame.
class Thrower : public kx::Component {
 public:
  void OnUpdate() override { throw std::runtime_error("boom"); }
};

class Counter : public kx::Component {
 public:
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

// The throwing object is created first, so its update comes before the counter's and a lost frame
// would show as a missing count. The log line gives the component type, object name, hook and
// exception text.
TEST_F(LifecycleTest, AHookThatThrowsLogsOneLineAndTheFrameGoesOn) {
  TestScene().CreateObject("bad").AddComponent<Thrower>();
  auto& after = TestScene().CreateObject("good").AddComponent<Counter>();
  Step(1);
  EXPECT_EQ(kx::Log::Errors(), (std::vector<std::string>{"Thrower on 'bad': OnUpdate failed: boom"}));
  EXPECT_EQ(after.updates, 1);
  Step(1);
  // The component is not switched off after a failure: it throws again in the second frame and
  // adds a second line.
  EXPECT_EQ(kx::Log::Errors().size(), 2u);
  EXPECT_EQ(after.updates, 2);
}

// Holds a reference to a partner and reads it every frame.
class Follower : public kx::Component {
 public:
  kx::Ref<Counter> partner;
  int reads = 0;
  // The count is never negative, so the comparison always holds and reads goes up by one for each
  // frame in which the partner could be reached. If the partner is gone, the arrow throws and
  // reads stays as it was.
  void OnUpdate() override { reads += partner->updates >= 0 ? 1 : 0; }
};

TEST_F(LifecycleTest, RefTurnsNullWhenItsTargetGoesAndThrowsTheMissingObjectFailure) {
  auto& target = TestScene().CreateObject("target");
  auto& counter = target.AddComponent<Counter>();
  auto& follower = TestScene().CreateObject("follower").AddComponent<Follower>();
  follower.partner = &counter;
  Step(1);
  EXPECT_EQ(follower.reads, 1);
  TestScene().Remove(target);
  Step(1);
  EXPECT_FALSE(follower.partner);
  EXPECT_EQ(follower.partner.Get(), nullptr);
  EXPECT_THROW((void)follower.partner->updates, kx::MissingObjectError);
  // Drops whatever was logged so far, so that the next check counts the errors of one frame after
  // the target is gone.
  kx::Log::Clear();
  Step(1);
  ASSERT_EQ(kx::Log::Errors().size(), 1u);
  EXPECT_NE(kx::Log::Errors()[0].find("Follower on 'follower': OnUpdate failed"), std::string::npos);

  // A reference that was never set fails with the same error as one whose target was removed.
  kx::Ref<Counter> unset;
  EXPECT_THROW((void)unset->updates, kx::MissingObjectError);
}

// Not a Component itself, so it is used to check that a reference typed as a plain interface still
// notices the end of the component behind it.
struct Notifier {
  virtual ~Notifier() = default;
  virtual void Ping() = 0;
};

class NotifierComponent : public kx::Component, public Notifier {
 public:
  int pings = 0;
  void Ping() override { ++pings; }
};

TEST_F(LifecycleTest, RefToAnInterfaceFollowsTheComponentThatImplementsIt) {
  auto& o = TestScene().CreateObject("n");
  auto& n = o.AddComponent<NotifierComponent>();
  // The conversion goes from a reference to the component, which carries the component's lifetime
  // along with the interface pointer.
  kx::Ref<Notifier> ref = kx::Ref<NotifierComponent>(&n);
  ref->Ping();
  EXPECT_EQ(n.pings, 1);
  TestScene().Remove(o);
  Step(1);
  EXPECT_THROW(ref->Ping(), kx::MissingObjectError);
}

// FindsChild is added before the barrel exists. If its OnCreate ran inside AddComponent, as it
// does for a plain object, the search would find nothing; Create therefore has to hold the hooks
// back until the build function has returned.
TEST_F(LifecycleTest, TemplateCopiesRunCreateAfterTheWholeTreeExists) {
  struct FindsChild : kx::Component {
    bool sawChild = false;
    void OnCreate() override { sawChild = GetTransform().Find("barrel") != nullptr; }
  };
  kx::ObjectTemplate gun{"Gun", [](kx::SceneObject& root) {
                           root.AddComponent<FindsChild>();
                           root.GetScene().CreateObject("barrel", &root.GetTransform());
                         }};
  auto& copy = TestScene().Create(gun, kx::Vec3(1, 2, 3), kx::Euler(0, 90, 0));
  EXPECT_TRUE(copy.GetComponent<FindsChild>()->sawChild);
  EXPECT_EQ(copy.Name(), "Gun");
  EXPECT_NEAR(copy.GetTransform().Position().y, 2.0f, 1e-6f);
  // A turn of 90 degrees about the Y axis brings the forward direction onto +X.
  EXPECT_NEAR(copy.GetTransform().Forward().x, 1.0f, 1e-6f);
}

// Nests one Create inside the create hooks of another. Arms comes before FindsChild on the
// soldier, so the gun is built while the soldier's own FindsChild still waits for OnCreate. Both
// must see their own barrel, and a count of 1 each shows that no hook was run twice or dropped.
TEST_F(LifecycleTest, ACopyMadeInOnCreateOfAnotherIsBuiltWholeAndTheOuterSetUpGoesOn) {
  struct FindsChild : kx::Component {
    int creates = 0;
    bool sawChild = false;
    void OnCreate() override {
      ++creates;
      sawChild = GetTransform().Find("barrel") != nullptr;
    }
  };
  // Static because Arms is a local class, and a local class cannot use automatic variables of the
  // function around it.
  static const kx::ObjectTemplate gunTemplate{"Gun", [](kx::SceneObject& root) {
                                                root.AddComponent<FindsChild>();
                                                root.GetScene().CreateObject("barrel", &root.GetTransform());
                                              }};
  struct Arms : kx::Component {
    FindsChild* gun = nullptr;
    void OnCreate() override {
      gun = GetScene()
                .Create(gunTemplate, kx::Vec3(0.0f), kx::kQuatIdentity, &GetTransform())
                .GetComponent<FindsChild>();
    }
  };
  kx::ObjectTemplate soldier{"Soldier", [](kx::SceneObject& root) {
                               root.AddComponent<Arms>();
                               root.AddComponent<FindsChild>();
                               root.GetScene().CreateObject("barrel", &root.GetTransform());
                             }};
  auto& s = TestScene().Create(soldier, kx::Vec3(0.0f), kx::kQuatIdentity);
  FindsChild* own = s.GetComponent<FindsChild>();
  FindsChild* gunPart = s.GetComponent<Arms>()->gun;
  ASSERT_NE(gunPart, nullptr);
  EXPECT_TRUE(gunPart->sawChild);
  EXPECT_TRUE(own->sawChild);
  EXPECT_EQ(gunPart->creates, 1);
  EXPECT_EQ(own->creates, 1);
}

// Both objects carry the tag and a was created first, so a is found until it is hidden, and then
// b.
TEST_F(LifecycleTest, LookupsByTagAndTypeSeeOnlyActiveObjects) {
  auto& a = TestScene().CreateObject("a");
  a.SetTag("Player");
  a.AddComponent<Counter>();
  auto& b = TestScene().CreateObject("b");
  b.SetTag("Player");
  EXPECT_EQ(TestScene().FindWithTag("Player"), &a);
  a.SetActive(false);
  EXPECT_EQ(TestScene().FindWithTag("Player"), &b);
  EXPECT_EQ(TestScene().FindObjectOfType<Counter>(), nullptr);
  // Passing true includes inactive objects, so the counter on the hidden a is found again.
  EXPECT_NE(TestScene().FindObjectOfType<Counter>(true), nullptr);
  std::vector<kx::SceneObject*> all;
  TestScene().FindAllWithTag("Player", all);
  EXPECT_EQ(all, (std::vector<kx::SceneObject*>{&b}));
}

}  // namespace

namespace {

// Writes the game time each physics step sees.
class StepClock : public kx::Component {
 public:
  std::vector<double> times;
  // Inside a physics step GameTime gives the time of that step, not of the frame, so two steps in
  // one frame record different values.
  void OnPhysicsStep() override { times.push_back(kx::Time::GameTime()); }
};

TEST_F(LifecycleTest, PhysicsStepsSeeTheirOwnTimeAndKeepUpWithGameTime) {
  auto& clock = TestScene().CreateObject("clock").AddComponent<StepClock>();
  // A frame of 0.05 s has room for two steps of 0.02 s and leaves 0.01 s over.
  Step(1, 0.05f);  // two steps in one frame
  ASSERT_EQ(clock.times.size(), 2u);
  EXPECT_NEAR(clock.times[1] - clock.times[0], 0.02, 1e-9);
  // The last step may not be ahead of game time, nor a whole step behind it; 1e-9 allows for
  // rounding.
  EXPECT_LE(clock.times[1], kx::Time::GameTime() + 1e-9);
  EXPECT_GT(clock.times[1], kx::Time::GameTime() - 0.02);
  // A long stall drops steps past the cap; the step clock does not fall behind.
  Step(1, 1.0f);
  // One short frame after the stall is enough to show the gap: if the dropped steps had also held
  // back the step clock, the last recorded time would trail by far more than 0.02 s.
  Step(1, 0.02f);
  EXPECT_NEAR(clock.times.back(), kx::Time::GameTime(), 0.02);
}

}  // namespace

namespace {

class Marked {
 public:
  virtual ~Marked() = default;
  virtual int Mark() const = 0;
};
class MarkedPart : public kx::Component, public Marked {
 public:
  int Mark() const override { return 7; }
};

// The lookup takes the first active object with the tag and looks only there. The hidden object
// has the part but is skipped, and bare is active but has none, so the result is null.
TEST_F(LifecycleTest, FindComponentWithTagGivesAReferenceThatGoesWithItsObject) {
  auto& hidden = TestScene().CreateObject("hidden");
  hidden.SetTag("Player");
  hidden.AddComponent<MarkedPart>();
  hidden.SetActive(false);
  auto& bare = TestScene().CreateObject("bare");
  bare.SetTag("Player");
  EXPECT_FALSE(TestScene().FindComponentWithTag<MarkedPart>("Player"));  // first active one has none
  auto& found = TestScene().CreateObject("found");
  found.SetTag("Radar");
  found.AddComponent<MarkedPart>();
  // The same component is looked up by interface and by class; both references must end when the
  // object does.
  kx::Ref<Marked> byInterface = TestScene().FindComponentWithTag<Marked>("Radar");
  kx::Ref<MarkedPart> byClass = TestScene().FindComponentWithTag<MarkedPart>("Radar");
  ASSERT_TRUE(byInterface);
  EXPECT_EQ(byInterface->Mark(), 7);
  EXPECT_EQ(byClass.Get(), found.GetComponent<MarkedPart>());
  TestScene().Remove(found);
  Step(1);
  EXPECT_FALSE(byInterface);
  EXPECT_FALSE(byClass);
  // A tag that no object carries gives a null reference, not an error.
  EXPECT_FALSE(TestScene().FindComponentWithTag<Marked>("Nobody"));
}

}  // namespace

namespace {

// Orders are -10 for early and tie, the default for plain and 10 for late. Early was created
// before tie, so it wins between the two, and the same sequence must hold in the start, physics,
// update and late passes.
TEST_F(LifecycleTest, ExecutionOrderRunsLowerFirstInEveryPassAndTiesInCreationOrder) {
  auto& late = TestScene().CreateObject("late").AddComponent<Recorder>(j, "late");
  auto& plain = TestScene().CreateObject("plain").AddComponent<Recorder>(j, "plain");
  auto& early = TestScene().CreateObject("early").AddComponent<Recorder>(j, "early");
  auto& tie = TestScene().CreateObject("tie").AddComponent<Recorder>(j, "tie");
  late.SetExecutionOrder(10);
  early.SetExecutionOrder(-10);
  tie.SetExecutionOrder(-10);
  // Drops the create lines, which were written during set-up before the orders were set.
  j.lines.clear();
  Step(1, 0.02f);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"early:start@1", "tie:start@1", "plain:start@1", "late:start@1",
                                      "early:physics@1", "tie:physics@1", "plain:physics@1", "late:physics@1",
                                      "early:update@1", "tie:update@1", "plain:update@1", "late:update@1",
                                      "early:late@1", "tie:late@1", "plain:late@1", "late:late@1"}));
  // Reordered while playing: from the next pass on.
  plain.SetExecutionOrder(20);
  j.lines.clear();
  // A frame of zero length makes no physics step, but update and late still run; plain, now at 20,
  // follows late at 10.
  Step(1, 0.0f);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"early:update@2", "tie:update@2", "late:update@2", "plain:update@2",
                                      "early:late@2", "tie:late@2", "late:late@2", "plain:late@2"}));
}

// Moves another component ahead of itself from inside its frame update, and counts its own runs.
class Reorderer : public kx::Component {
 public:
  // Set by the test before the first frame, because OnUpdate uses it without a check.
  kx::Component* other = nullptr;
  int updates = 0;
  void OnUpdate() override {
    ++updates;
    other->SetExecutionOrder(-100);
  }
};

// The pass begins as r, a, b, and r moves a to the front while it runs. Walking the re-sorted list
// a, r, b by position would next reach slot 1, which is r again, and would miss a. The test
// expects r once, and a and b once each.
TEST_F(LifecycleTest, AComponentMovedAheadMidPassRunsOnceInThatPass) {
  auto& r = TestScene().CreateObject("r").AddComponent<Reorderer>();
  auto& a = TestScene().CreateObject("a").AddComponent<Recorder>(j, "a");
  TestScene().CreateObject("b").AddComponent<Recorder>(j, "b");
  r.other = &a;
  j.lines.clear();
  Step(1, 0.0f);
  EXPECT_EQ(r.updates, 1);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a:start@1", "b:start@1", "a:update@1", "b:update@1",
                                               "a:late@1", "b:late@1"}));
}

}  // namespace
