#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/RenderScene.h"
#include "engine/storage/StoredSettings.h"
#include "game/menu/HavaDurumu.h"
#include "game/menu/StoredKeys.h"
#include "tests/support/TestEngine.h"

namespace {

namespace keys = Korvex::StoredKeys;

// The play scenes as the game loads them: the base in daylight for the missions, rain and
// lightning over the training yard, and a snow mission's own dark light over either.
class PlaySceneWeatherTest : public kx::test::EngineTest {
 protected:
  PlaySceneWeatherTest() {
    TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
    content::RegisterScenes(TestEngine());
  }
  kx::Vec3 Ambient() { return TestScene().System<kx::RenderScene>().Settings().ambientLight; }
};

TEST_F(PlaySceneWeatherTest, EachPlaySceneHasItsWeather) {
  struct Case {
    const char* scene;
    int mission;
    int kind;
    bool rain;
    kx::Vec3 light;
  };
  const float snow = 0.1544118f;
  const Case cases[] = {
      {"Military", 1, 0, false, HavaDurumu::kClear},
      {"Military", 19, 0, false, kx::Vec3(snow)},
      {"Training", 0, 2, true, HavaDurumu::kRain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " mission " + std::to_string(c.mission));
    kx::StoredSettings::DeleteAll();
    if (c.mission > 0) {
      kx::StoredSettings::SetInt(keys::kLevelsNew, c.mission);
      kx::StoredSettings::SetInt(keys::kLevelSec, c.mission);
    }
    ASSERT_TRUE(TestEngine().LoadSceneNow(c.scene));
    Step(2);
    const HavaDurumu* weather = TestScene().FindObjectOfType<HavaDurumu>();
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->yazi, c.kind);
    EXPECT_EQ(Ambient(), c.light);
    EXPECT_EQ(TestScene().Find("Rain") != nullptr, c.rain);
    EXPECT_EQ(TestScene().Find("RainSound") != nullptr, c.rain);
  }

  // Over the training yard the first flash comes four seconds in.
  Step(4 * 60);
  EXPECT_NE(Ambient(), HavaDurumu::kRain);
}

}  // namespace
