/*
 * Checks scene loading through an engine whose three registered scenes each count their builds and
 * hold one update-counting component. The tests request a load, run engine.Frame and then look at
 * the active scene, because a requested load takes effect only once a frame has run. The fixture
 * clears the log and starts in "Menu", so each test begins from the same scene.
 */
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

namespace {

class Marker : public kx::Component {
 public:
  void OnUpdate() override { ++updates; }
  int updates = 0;
};

class SceneLoadTest : public ::testing::Test {
 protected:
  SceneLoadTest() {
    kx::Log::SetEcho(false);
    kx::Log::Clear();
    for (int i = 0; i < 3; ++i) {
      std::string name = std::vector<std::string>{"Menu", "Military", "Other"}[static_cast<size_t>(i)];
      // The name is captured by value because the loop variable is gone by the time a builder
      // runs. Build indices follow the loop, so "Military" is 1.
      engine.RegisterScene(name, i, [this, name](kx::Scene& s) {
        ++builds[name];
        s.CreateObject(name + "-root").AddComponent<Marker>();
      });
    }
    engine.LoadSceneNow("Menu");
  }
  kx::Engine engine;
  std::map<std::string, int> builds;
};

TEST_F(SceneLoadTest, LoadByNameTakesEffectAfterTheFrame) {
  auto* before = engine.ActiveScene();
  EXPECT_TRUE(kx::Scenes::Load("Military"));
  EXPECT_EQ(engine.ActiveScene(), before);
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Military");
  EXPECT_EQ(kx::Scenes::ActiveBuildIndex(), 1);
  EXPECT_NE(engine.ActiveScene()->Find("Military-root"), nullptr);
}

TEST_F(SceneLoadTest, ReloadByBuildIndexBuildsAFreshCopy) {
  kx::Scenes::Load("Military");
  engine.Frame(0.01f);
  kx::Scenes::Load(kx::Scenes::ActiveBuildIndex());
  engine.Frame(0.01f);
  EXPECT_EQ(builds["Military"], 2);
  engine.Frame(0.01f);
  // A scene is not updated in the frame that brings it in, so the copy built by the second frame
  // has had one update. A surviving first copy would show 2.
  EXPECT_EQ(engine.ActiveScene()->FindObjectOfType<Marker>()->updates, 1);
}

TEST_F(SceneLoadTest, UnknownSceneLogsAndKeepsTheCurrentOne) {
  EXPECT_FALSE(kx::Scenes::Load("Nowhere"));
  EXPECT_FALSE(kx::Scenes::Load(7));
  engine.Frame(0.01f);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Menu");
  EXPECT_EQ(kx::Log::Errors(), (std::vector<std::string>{"Scenes: no scene named \"Nowhere\" is registered.",
                                                         "Scenes: no scene has build index 7."}));
}

TEST_F(SceneLoadTest, AsyncLoadWithActivationHeldBackWaitsAtNinetyPercent) {
  auto load = kx::Scenes::LoadAsync(2, false);
  EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
  for (int i = 0; i < 10; ++i) {
    engine.Frame(0.01f);
  }
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(kx::Scenes::ActiveName(), "Menu");
  // At 0.9 the builder has not run yet; allowing activation is what lets the next frame build and
  // switch.
  EXPECT_EQ(builds["Other"], 0);

  load->SetActivationAllowed(true);
  engine.Frame(0.01f);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Other");
}

TEST_F(SceneLoadTest, TimeScaleSurvivesASceneLoadAndRefsIntoTheOldSceneTurnNull) {
  kx::Ref<kx::SceneObject> old(engine.ActiveScene()->Find("Menu-root"));
  kx::Time::SetTimeScale(0.0f);
  kx::Scenes::Load("Military");
  engine.Frame(0.01f);
  EXPECT_FALSE(old);
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 0.0f);
  // Time scale is static state, so it is put back rather than left at zero for later tests.
  kx::Time::SetTimeScale(1.0f);
}

}  // namespace
