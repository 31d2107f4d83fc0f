#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

// Playing on past the last mission: the game goes back to the menu, and the bot starts the
// missions over from the first, so a soak run never idles in the menu.
TEST(PlayOnTest, PastTheLastMissionTheMissionsStartOver) {
  const auto dir = kx::test::MakeTempDir("play-on-wrap");
  const auto r =
      kx::test::RunCommand(std::string(KORVEX_RUN_PATH) +
                           " --scene Military --mission 40 --autoplay --play-on --frames 6500 --data-dir " +
                           (dir / "data").string());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<std::string> lines;
  for (size_t at = r.output.find("autoplay: "); at != std::string::npos;
       at = r.output.find("autoplay: ", at + 1)) {
    lines.push_back(r.output.substr(at, r.output.find('\n', at) - at));
  }
  ASSERT_GE(lines.size(), 2u) << r.output;
  EXPECT_EQ(lines[0].rfind("autoplay: mission=40 won=1 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("autoplay: mission=1 won=1 ", 0), 0u) << lines[1];
  EXPECT_NE(r.output.find("korvex-run: mission 1 chosen."), std::string::npos) << r.output;
}

}  // namespace
