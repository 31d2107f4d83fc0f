/*
 * Checks that a kx::Ref follows one life of an object and not its address, whether copies of a
 * template are built fresh, prewarmed or added to a pool on demand. For each way of pooling, Begin
 * loads a new scene, Fire takes a copy and PutBack ends its life. Lives runs one sequence of
 * checks over two lives for any target a picker can find on a copy. The wiring test covers the
 * other side: references that a copy holds to its own parts must work in each life. The last test
 * compares references to plain objects.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

namespace {

using kx::test::EngineTest;

struct Sensor {
  virtual ~Sensor() = default;
  virtual int Reading() const = 0;
};

class Tip : public kx::Component, public Sensor {
 public:
  int Reading() const override { return 7; }
};

// Not part of the template; the picker for "component added in play" puts it on a copy that is
// already live.
class Patch : public kx::Component {};

// The round's own wiring, made at each stage a copy goes through.
class Hull : public kx::Component {
 public:
  // Set once, while the copy is built. A reused copy is not built again, so this reference has to
  // work in its later lives as well.
  kx::Ref<Tip> fromTemplate;
  // Also set once for a pooled copy, since OnCreate does not run again on reuse.
  kx::Ref<kx::Transform> fromCreate;
  kx::Ref<Tip> fromStart;
  void OnCreate() override {
    fromCreate = GetTransform().Find("tip");
    // Hung on the copy while it sets up: part of the copy from now on.
    GetScene().CreateObject("flash", &GetTransform());
  }
  // Runs again in each life of a reused copy, so this reference is made anew each time.
  void OnStart() override { fromStart = Object().GetComponentInChildren<Tip>(); }
};

const kx::ObjectTemplate& RoundTemplate() {
  static const kx::ObjectTemplate t{"Round", [](kx::SceneObject& root) {
                                      auto& hull = root.AddComponent<Hull>();
                                      auto& tip = root.GetScene().CreateObject("tip", &root.GetTransform());
                                      tip.SetTag("Tip");
                                      hull.fromTemplate = &tip.AddComponent<Tip>();
                                    }};
  return t;
}

// How the scene keeps copies of the template: the game must see the same either way.
enum class Pooling { None, Prewarmed, Grown };

struct PoolingCase {
  const char* name;
  Pooling pooling;
};

constexpr PoolingCase kPoolings[] = {
    {"not pooled", Pooling::None},
    {"prewarmed", Pooling::Prewarmed},
    {"pool grown on demand", Pooling::Grown},
};

class RefLifeTest : public EngineTest {
 protected:
  const kx::ObjectTemplate& round = RoundTemplate();

  // A fresh scene whose pool (if any) is set up as asked.
  void Begin(Pooling p) {
    // Loading the scene again keeps pools and objects of the previous case out of this one.
    TestEngine().LoadSceneNow("Test");
    if (p != Pooling::None) {
      // Prewarming with 0 gives the template a pool without any copies, so the first Fire has to
      // grow it.
      TestScene().Prewarm(round, p == Pooling::Prewarmed ? 1 : 0);
    }
  }
  kx::SceneObject& Fire() { return TestScene().Create(round, kx::Vec3(0.0f), kx::kQuatIdentity); }
  void PutBack(kx::SceneObject& o) {
    TestScene().Remove(o);
    // Removal takes effect at the end of a frame, so the life is over only after this step.
    Step(1);
  }

  // One target of a copy, through two lives: what a holder of a reference sees.
  template <class T, class Pick>
  void Lives(const PoolingCase& c, const char* target, Pick pick) {
    SCOPED_TRACE(std::string(c.name) + ", " + target);
    Begin(c.pooling);
    kx::SceneObject& first = Fire();
    Step(1);
    kx::Ref<T> ref = pick(first);
    // The plain address is kept for comparison: a live reference equals it, and a pooled copy will
    // later be at the same place.
    T* const raw = ref.Get();
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(ref == raw);
    // Copied while the target is alive, to show that copies go null together with the original.
    const kx::Ref<T> copy = ref;

    PutBack(first);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_THROW((void)*ref, kx::MissingObjectError);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(ref == kx::Ref<T>()) << "a gone reference equals a null one";
    EXPECT_TRUE(ref == copy);

    kx::SceneObject& second = Fire();
    Step(1);
    if (c.pooling != Pooling::None) {
      ASSERT_EQ(&second, &first) << "the pool hands the same copy out again";
    }
    // Picked from the second life, so it is live even where it points to the same address as the
    // old reference.
    kx::Ref<T> fresh = pick(second);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(ref) << "a reference of the first life stays gone in the next";
    EXPECT_FALSE(copy);
    EXPECT_FALSE(ref == fresh);
    EXPECT_FALSE(ref == fresh.Get()) << "even where the next life is at the same address";
    if (c.pooling != Pooling::None) {
      // A stale pointer to the resting copy makes no live reference, then or later.
      PutBack(second);
      // Made while the copy rests in its pool: it is null from the start and must not come alive
      // when the next Fire hands the copy out.
      kx::Ref<T> late = pick(second);
      EXPECT_FALSE(late);
      Fire();
      EXPECT_FALSE(late);
      // A reference picked after that Fire is live, so only the moment of making it matters.
      EXPECT_TRUE(pick(second));
    }
  }
};

TEST_F(RefLifeTest, AReferenceMadeInOneLifeOfACopyIsGoneInItsNextLives) {
  for (const PoolingCase& c : kPoolings) {
    Lives<kx::SceneObject>(c, "object", [](kx::SceneObject& o) { return kx::Ref<kx::SceneObject>(&o); });
    Lives<Hull>(c, "component", [](kx::SceneObject& o) { return kx::Ref<Hull>(o.GetComponent<Hull>()); });
    Lives<kx::Transform>(c, "child transform", [](kx::SceneObject& o) {
      return kx::Ref<kx::Transform>(o.GetTransform().Find("tip"));
    });
    Lives<Tip>(c, "child component",
               [](kx::SceneObject& o) { return kx::Ref<Tip>(o.GetComponentInChildren<Tip>(true)); });
    Lives<Sensor>(c, "interface", [](kx::SceneObject& o) {
      Tip* tip = o.GetComponentInChildren<Tip>(true);
      // Sensor is not a component, so the reference is built from the tip's token, which tells
      // whether it is alive, and the interface pointer.
      return kx::Ref<Sensor>(tip->Token(), tip);
    });
    Lives<Patch>(c, "component added in play", [](kx::SceneObject& o) {
      Patch* p = o.GetComponent<Patch>();
      // Adds the patch only if the copy has none, so that a second pick in the same life gives the
      // same component.
      return kx::Ref<Patch>(p ? p : &o.AddComponent<Patch>());
    });
  }
}

TEST_F(RefLifeTest, ACopysOwnWiringWorksInEveryLife) {
  for (const PoolingCase& c : kPoolings) {
    SCOPED_TRACE(c.name);
    Begin(c.pooling);
    // Three lives, so a pooled copy is reused twice and its one-time wiring is tested beyond the
    // first reuse.
    for (int life = 1; life <= 3; ++life) {
      SCOPED_TRACE("life " + std::to_string(life));
      kx::SceneObject& o = Fire();
      Step(1);
      Hull& hull = *o.GetComponent<Hull>();
      ASSERT_TRUE(hull.fromTemplate);
      EXPECT_EQ(hull.fromTemplate->Reading(), 7);
      EXPECT_EQ(hull.fromCreate.Get(), o.GetTransform().Find("tip"));
      EXPECT_TRUE(hull.fromStart);
      // The two children are tip from the template and flash from OnCreate. One would mean flash
      // was lost on return to the pool, three that it was made again.
      EXPECT_EQ(o.GetTransform().ChildCount(), 2u) << "what OnCreate hung on the copy stays with it";
      kx::Ref<Sensor> sensor = TestScene().FindComponentWithTag<Sensor>("Tip");
      ASSERT_TRUE(sensor);
      EXPECT_EQ(sensor->Reading(), 7);
      PutBack(o);
    }
  }
}

TEST_F(RefLifeTest, ComparisonsOfReferencesAcrossRemoval) {
  kx::Scene& scene = TestScene();
  auto& a = scene.CreateObject("a");
  auto& b = scene.CreateObject("b");
  kx::Ref<kx::SceneObject> ra(&a);
  kx::Ref<kx::SceneObject> rb(&b);
  const kx::Ref<kx::SceneObject> unset;
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(ra == kx::Ref<kx::SceneObject>(&a));
  EXPECT_FALSE(ra == unset);
  EXPECT_TRUE(unset == nullptr);

  // Gone through the base type too: a converted copy must not touch the freed object.
  kx::Ref<Hull> hull(&a.AddComponent<Hull>());
  kx::Ref<kx::Component> asBase = hull;
  scene.Remove(a);
  Step(2);
  // Converted to the base type only after the object is gone, unlike asBase; both must be null and
  // equal.
  kx::Ref<kx::Component> convertedLate = hull;
  std::vector<kx::Ref<kx::SceneObject>> list{ra, rb};
  EXPECT_TRUE(ra == unset);
  EXPECT_TRUE(ra == nullptr);
  EXPECT_FALSE(ra == rb);
  EXPECT_FALSE(asBase);
  EXPECT_FALSE(convertedLate);
  EXPECT_TRUE(asBase == convertedLate);
  EXPECT_THROW((void)convertedLate->Enabled(), kx::MissingObjectError);
  // Of the two entries only ra is gone, so one equals null, and the search for rb passes over it
  // to index 1.
  EXPECT_EQ(std::count(list.begin(), list.end(), nullptr), 1);
  EXPECT_EQ(std::find(list.begin(), list.end(), rb) - list.begin(), 1);
}

}  // namespace
