/*
 * Runs the game once with a damaged settings store, preferences file and input timeline, then
 * checks the exit code, the trace length, how often each message appears and what became of the
 * store. The garbage comes from fixed seeds, so the test meets the same bytes every time.
 */
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/StoredSettings.h"
#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// The C++ standard fixes the sequence of std::mt19937 for a given seed, and taking its low byte
// directly avoids the distributions, whose results differ between libraries.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random() & 0xff);
  }
  return bytes;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// Everything from outside broken at once: a settings store and a preferences file of random
// bytes, a timeline with garbage among its lines. The game plays on, with one line for each.
TEST(BadInputRunTest, BrokenFilesFromOutsideEachGiveOneLineAndTheGamePlaysOn) {
  const fs::path dir = kx::test::MakeTempDir("bad-input");
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const std::string store = RandomBytes(8192, 1);
  // The unnamed stream closes at the end of the statement, so the bytes are on file before the
  // runner starts.
  std::ofstream(data / "settings.db", std::ios::binary) << store;
  std::ofstream(data / "playerPreferences.kvrd", std::ios::binary) << RandomBytes(300, 2);
  std::ofstream(dir / "input.txt") << "10 key w down\n"
                                   << "11 jump high\n"
                                   << RandomBytes(40, 3) << "\n"
                                   << "40 key w up\n";
  const auto r = kx::test::RunCommand(std::string(KORVEX_RUN_PATH) +
                                      " --scene Military --touch --mission 3 --frames 60 --input " +
                                      (dir / "input.txt").string() + " --data-dir " + data.string() +
                                      " --trace " + (dir / "trace.jsonl").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(kx::test::ReadTrace(dir / "trace.jsonl").size(), 60u);

  const std::string kept = "StoredSettings: the settings store " + (data / "settings.db").string() +
                           " cannot be used (file is not a database); it is kept as ";
  EXPECT_EQ(Count(r.output, kept), 1u) << r.output;
  EXPECT_EQ(Count(r.output, "SaveLoad: " + (data / "playerPreferences.kvrd").string() +
                                " is not a valid preferences file ("),
            1u)
      << r.output;
  EXPECT_EQ(Count(r.output, "Input timeline: line 2: unknown event \"jump\""), 1u) << r.output;
  EXPECT_EQ(Count(r.output, "Input timeline: line 3: "), 1u) << r.output;

  // The broken store is kept byte for byte; the fresh one holds what this run stored.
  size_t aside = 0;
  // The end of the kept file's name is not known here, so the directory is searched for its
  // prefix.
  for (const auto& e : fs::directory_iterator(data)) {
    if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
      ++aside;
      std::ifstream in(e.path(), std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), store);
    }
  }
  // Needed besides the comparison in the loop, which would pass unnoticed if no file matched.
  EXPECT_EQ(aside, 1u);
  // The 3 is the --mission value, so the replacement store was already usable within the same run.
  EXPECT_EQ(kx::SettingsStore(data / "settings.db").GetInt("LevelSec"), 3);
  fs::remove_all(dir);
}

}  // namespace
