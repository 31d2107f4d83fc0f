#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "tests/support/TestEngine.h"

namespace {

// The game itself in a real window (SDL's offscreen video driver: a window and a GL ES
// context with no display), driven by an input timeline: walk, then F12 for a screenshot,
// twice within the same second.
TEST(GameWindowTest, PlaysFromATimelineAndSavesAScreenshotWithF12) {
  auto dir = kx::test::MakeTempDir("window");
  {
    std::ofstream timeline(dir / "walk.txt");
    timeline << "# walk ahead, then take two pictures\n10 key w down\n50 key f12 down\n51 key f12 up\n"
             << "53 key f12 down\n54 key f12 up\n";
  }
  std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(KORVEX_GAME_PATH) + " --windowed --data-dir " +
                    (dir / "data").string() + " --input " + (dir / "walk.txt").string() +
                    " --quit-after 60 > " + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto shots = dir / "data" / "screenshots";
  ASSERT_TRUE(std::filesystem::exists(shots));
  std::filesystem::path png;
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(shots)) {
    png = e.path();
    ++count;
  }
  ASSERT_EQ(count, 2) << "the second picture must not overwrite the first";
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Sky at the top, ground at the bottom: the frame is a drawn scene, not a cleared one.
  const unsigned char* top = pixels + (10 * w + w / 2) * 3;
  const unsigned char* bottom = pixels + ((h - 10) * w + w - 10) * 3;
  EXPECT_GT(top[2], top[0]) << "blue sky";
  EXPECT_NE(std::memcmp(top, bottom, 3), 0);
  stbi_image_free(pixels);
  std::filesystem::remove_all(dir);
}

}  // namespace
