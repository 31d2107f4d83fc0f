#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using kx::test::ReadTrace;
using kx::test::RunCommand;

// Only the data folder: the suite's shared cache would already hold the picture.
const std::string kNoCache = "env -u KORVEX_CACHE_DIR KORVEX_AUDIO=silent ";

// The game's first start has no picture of the zone: it has the runner render one in a
// process of its own and does not wait for it; the next start shows it in the chooser.
// (In the suite of the window tests: the game draws through the system's GL driver.)
TEST(GameWindowTest, TheFirstStartHasThePictureMadeForTheNext) {
  const fs::path dir = kx::test::MakeTempDir("picture-bake");
  const std::string data = " --data-dir " + (dir / "data").string();
  const kx::test::CommandResult game = RunCommand(kNoCache + "SDL_VIDEODRIVER=offscreen " + KORVEX_GAME_PATH +
                                                  " --windowed --quit-after 3" + data);
  ASSERT_EQ(game.code, 0) << game.output;
  EXPECT_NE(game.output.find("LocationPicture: making the military zone's picture; the drawn one is shown "
                             "until then."),
            std::string::npos)
      << game.output;

  // The bake outlives the game; it renames its file in place when done, so a whole file is
  // a finished one. Bounded: a bake that never ends fails here, not in a hung suite.
  const fs::path picture = dir / "data" / "location-military.bin";
  for (int i = 0; i < 1200 && !fs::exists(picture); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(picture)) << "no picture after a minute";

  const fs::path trace = dir / "menu.jsonl";
  const kx::test::CommandResult menu =
      RunCommand(kNoCache + KORVEX_RUN_PATH + " --scene Menu --frames 30 --input " + KORVEX_SOURCE_DIR +
                 "/content/timelines/menu.txt --trace " + trace.string() + data);
  ASSERT_EQ(menu.code, 0) << menu.output;
  const std::vector<nlohmann::json> frames = ReadTrace(trace);
  ASSERT_EQ(frames.size(), 30u);
  const nlohmann::json& objects = frames.back()["objects"];
  ASSERT_TRUE(objects.contains("Picture/LocationPictureView")) << "the chooser is open";
  EXPECT_EQ(objects["Picture/LocationPictureView"].value("render", false), true) << menu.output;
  EXPECT_EQ(menu.output.find("LocationPicture:"), std::string::npos) << "nothing to say: " << menu.output;
  fs::remove_all(dir);
}

}  // namespace
