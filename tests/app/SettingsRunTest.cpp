/*
 * Checks that choices made in the settings panel survive into another process. One runner clicks
 * through the menu, the test reads the settings database it left behind, and a second runner
 * starts the training scene on the same data folder and must show the stored field of view in its
 * trace.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/storage/StoredSettings.h"
#include "game/input/KeyBindings.h"
#include "game/menu/OptionKeys.h"
#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace keys = Korvex::OptionKeys;

// The settings panel clicked through by the real runner, then the play scene started again
// on the same data folder: what was chosen is stored and in force there.
TEST(SettingsRunTest, ThePanelThroughTheRunnerStoresWhatTheNextStartUses) {
  const std::filesystem::path dir = kx::test::MakeTempDir("settings-run");
  const std::string data = (dir / "data").string();
  const kx::test::CommandResult menu =
      kx::test::RunCommand(std::string(KORVEX_RUN_PATH) + " --scene Menu --frames 200 --input " +
                           KORVEX_SOURCE_DIR + "/content/timelines/settings.txt --data-dir " + data);
  ASSERT_EQ(menu.code, 0) << menu.output;
  {
    // The braces end this store's life before the second runner opens the same database.
    kx::SettingsStore store(dir / "data" / "settings.db");
    EXPECT_GE(store.GetInt(keys::kFieldOfView), 88) << "slid to the far end";
    // The fallback of -1 keeps a missing entry apart from a stored 0.
    EXPECT_EQ(store.GetInt(keys::kGraphics, -1), 0);
    EXPECT_EQ(store.GetInt(keys::kFrameCap, -1), 30);
    EXPECT_EQ(store.GetInt(keys::kKeys[static_cast<int>(Korvex::DesktopAction::Jump)]),
              static_cast<int32_t>(kx::KeyCode::C));
    // Giving C to Jump must not write an entry for Crouch as well.
    EXPECT_FALSE(store.HasKey(keys::kKeys[static_cast<int>(Korvex::DesktopAction::Crouch)]))
        << "the conflict is left to the player";
  }
  const std::string trace = (dir / "trace.jsonl").string();
  const kx::test::CommandResult play =
      kx::test::RunCommand(std::string(KORVEX_RUN_PATH) + " --scene Training --frames 90 --trace " + trace +
                           " --data-dir " + data);
  ASSERT_EQ(play.code, 0) << play.output;
  const auto frames = kx::test::ReadTrace(trace);
  ASSERT_EQ(frames.size(), 90u);
  kx::SettingsStore store(dir / "data" / "settings.db");
  // The expected value is read back from the store, not written out, because the slider check
  // above only asks for 88 or more. The last frame is compared, with half a unit of slack.
  EXPECT_NEAR(frames.back()["objects"]["CameraRig/TPSCamera"]["fieldOfView"].get<float>(),
              static_cast<float>(store.GetInt(keys::kFieldOfView)), 0.5f);
  std::filesystem::remove_all(dir);
}

}  // namespace
