// The repair of a damaged store killed at random moments: every start after it finds all
// the values that could be read before.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "tests/engine/storage/StoreFixtures.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoreRepairKillTest, AKillAtAnyMomentOfARepairLosesNoValue) {
  kx::Log::SetEcho(false);
  const fs::path dir = kx::test::MakeTempDir("repair-kill");
  const fs::path path = dir / "settings.db";
  kx::test::StoreValues values;
  for (int i = 0; i < 40; ++i) {
    values.emplace_back("key" + std::to_string(i), i * 1000 + 7);
  }
  kx::test::MakeStore(path, values);
  kx::test::DamageAnotherTable(path);
  const std::string damaged = ReadBytes(path);

  auto fresh = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(path, std::ios::binary) << damaged;
  };
  auto repairInChild = [&] {
    const pid_t child = fork();
    if (child == 0) {
      kx::SettingsStore s(path);
      _exit(s.Persistent() && s.GetInt("key39") == 39007 ? 0 : 1);
    }
    return child;
  };

  // How long a whole repair takes here, so the kills spread over all of it.
  fresh();
  const auto start = std::chrono::steady_clock::now();
  const pid_t timed = repairInChild();
  int status = 0;
  waitpid(timed, &status, 0);
  const auto repairTime = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an unbroken repair works";

  std::mt19937 random(20240611);
  // A loaded machine makes some repairs slower and some faster than the timed one: a kill
  // that came too late shortens the spread, so the kills keep landing inside repairs.
  double spread =
      static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(repairTime).count());
  int killedMidway = 0;
  for (int run = 0; run < 100; ++run) {
    fresh();
    const pid_t child = repairInChild();
    const auto wait = static_cast<long>(std::uniform_real_distribution<double>(0.0, spread)(random));
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    const bool killed = WIFSIGNALED(status);
    killedMidway += killed ? 1 : 0;
    spread = killed ? spread * 1.05 : spread * 0.7;

    kx::Log::Clear();
    kx::SettingsStore s(path);
    ASSERT_TRUE(s.Persistent()) << "run " << run;
    for (const auto& [key, value] : values) {
      ASSERT_EQ(s.GetInt(key, -1), value) << key << " in run " << run;
    }
    ASSERT_TRUE(kx::test::FilesLike(dir, "settings.db.rescue").empty()) << "run " << run;
  }
  EXPECT_GT(killedMidway, 50) << "most kills must land inside the repair";
  fs::remove_all(dir);
}

// A game killed while buying: each purchase takes 10 coins and unlocks one gun in a batch,
// so whatever moment the kill comes, the coins and the guns agree.
TEST(StoreRepairKillTest, APurchaseInABatchLandsWholeWhateverMomentTheGameIsKilled) {
  kx::Log::SetEcho(false);
  const fs::path dir = kx::test::MakeTempDir("batch-kill");
  const fs::path path = dir / "settings.db";
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delay(0, 15000);
  int killedMidway = 0;
  for (int run = 0; run < 100; ++run) {
    kx::test::MakeStore(path, {{"Coins", 100000}, {"Bought", 0}});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      kx::SettingsStore s(path);
      for (int n = s.GetInt("Bought") + 1; n < 1000; ++n) {
        {
          kx::SettingsStore::Batch purchase(s);
          s.SetInt("Coins", s.GetInt("Coins") - 10);
          s.SetInt("silah" + std::to_string(n), 1);
          s.SetInt("Bought", n);
        }
        // One purchase is stored: the kill may land anywhere from here on, on a slow machine too.
        const char byte = 1;
        if (n == 1 && write(ready[1], &byte, 1) != 1) {
          _exit(1);
        }
      }
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "run " << run;

    kx::SettingsStore s(path);
    const int bought = s.GetInt("Bought");
    ASSERT_GE(bought, 1) << "run " << run << ": a stored purchase was lost";
    killedMidway += WIFSIGNALED(status) ? 1 : 0;
    ASSERT_EQ(s.GetInt("Coins"), 100000 - 10 * bought) << "run " << run;
    for (int n = 1; n <= bought + 1; ++n) {
      ASSERT_EQ(s.GetInt("silah" + std::to_string(n)), n <= bought ? 1 : 0) << n << " in run " << run;
    }
    fs::remove(path);
  }
  EXPECT_GT(killedMidway, 50) << "the kills must land while purchases are being made";
  fs::remove_all(dir);
}

}  // namespace
