#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/StoredSettings.h"
#include "game/menu/StoredKeys.h"
#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
namespace keys = Korvex::StoredKeys;
using kx::test::ReadTrace;
using kx::test::RunCommand;

// One player's first sessions, each a runner process on the same data folder, as a player
// would start and quit the game: the first start through the menu to mission 1, the win of
// mission 1 by the bot, the coins spent in the menu and mission 2 played with the new gun, and
// a start again. Checked from each trace and from the store between the processes.
class NewPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = kx::test::MakeTempDir("new-player"); }
  void TearDown() override {
    if (!HasFailure()) {
      fs::remove_all(dir);
    }
  }
  // Runs the runner on the player's data folder; the trace of the run is read back.
  std::vector<nlohmann::json> Run(const std::string& name, const std::string& args) {
    const fs::path trace = dir / (name + ".jsonl");
    const kx::test::CommandResult r =
        RunCommand(std::string("KORVEX_AUDIO=silent ") + KORVEX_RUN_PATH + " " + args + " --trace " +
                   trace.string() + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.code, 0) << name << "\n" << r.output;
    return ReadTrace(trace);
  }
  std::string Timeline(const std::string& name) {
    return std::string(" --input ") + KORVEX_SOURCE_DIR + "/content/timelines/" + name + ".txt";
  }
  int32_t Stored(std::string_view key) { return kx::SettingsStore(dir / "data" / "settings.db").GetInt(key); }
  // A field a component published in frame f (counted from 1); null when the component was not
  // active or did not publish it.
  static nlohmann::json At(const std::vector<nlohmann::json>& trace, int f, const std::string& key,
                           const std::string& field) {
    const nlohmann::json& objects = trace.at(static_cast<size_t>(f - 1))["objects"];
    if (!objects.contains(key) || !objects[key].contains(field)) {
      return nlohmann::json();
    }
    return objects[key][field];
  }
  // The gun in the player's hands in frame f: the one active weapon.
  static std::string InHand(const std::vector<nlohmann::json>& trace, int f) {
    std::string gun;
    for (const auto& [key, value] : trace.at(static_cast<size_t>(f - 1))["objects"].items()) {
      if (key.ends_with("/PlayerWeapon")) {
        EXPECT_TRUE(gun.empty()) << "two guns in hand: " << gun << ", " << key;
        gun = key.substr(0, key.find('/'));
      }
    }
    return gun;
  }

  fs::path dir;
};

TEST_F(NewPlayerTest, WhatANewPlayerEarnsStaysEarned) {
  const std::string shots = " --screenshot " + (dir / "%d.png").string();

  // First start: 0 coins; the heavy pistol refused; the pistol chosen; only mission 1 open.
  const auto first = Run("first", "--scene Menu --frames 260" + Timeline("new-player-first") + shots +
                                      " --frame 10 --frame 90 --frame 155 --frame 250");
  ASSERT_EQ(first.size(), 260u);
  EXPECT_EQ(At(first, 10, "Home/Fps", "coins"), "0");
  EXPECT_EQ(At(first, 90, "Shop/BoughtWeaponPreview", "name"), "Heavy pistol");
  EXPECT_EQ(At(first, 90, "Shop/BoughtWeaponPreview", "locked"), true);
  EXPECT_EQ(At(first, 90, "Shop/BoughtWeaponPreview", "notEnough"), true);
  EXPECT_EQ(At(first, 155, "MissionSelect/LevelsScript", "open"), 1);
  EXPECT_EQ(first.back()["scene"], "Military");
  EXPECT_EQ(At(first, 250, "LevelsOyun/LevelsOyun", "mission"), 1);
  EXPECT_EQ(InHand(first, 250), "Pistol");
  EXPECT_EQ(Stored(keys::kCoins), 0);
  EXPECT_EQ(Stored(keys::kSilah[1]), 0) << "the refused gun is not owned";

  // The bot wins mission 1; the win pays and opens mission 2, which starts.
  const auto win = Run("win", "--scene Military --autoplay --play-on --wins 1 --frames 7200");
  ASSERT_FALSE(win.empty());
  EXPECT_EQ(At(win, 1, "LevelsOyun/LevelsOyun", "mission"), 1);
  EXPECT_EQ(At(win, static_cast<int>(win.size()), "LevelsOyun/LevelsOyun", "mission"), 2);
  EXPECT_EQ(Stored(keys::kCoins), 400);
  EXPECT_EQ(Stored(keys::kLevelsNew), 2);

  // Back in the menu: 400 coins; two extras pay, the rating a second time does not; the heavy
  // pistol bought for 3,000; mission 2 open and played with it in hand.
  const auto earned = Run("earned", "--scene Menu --frames 440" + Timeline("new-player-earned"));
  ASSERT_EQ(earned.size(), 440u);
  EXPECT_EQ(At(earned, 10, "Home/Fps", "coins"), "400");
  EXPECT_EQ(At(earned, 210, "Home/Fps", "coins"), "3,900") << "1,500 and 2,000 paid once each";
  EXPECT_EQ(At(earned, 270, "Shop/BoughtWeaponPreview", "coins"), "3,900") << "the shop's coin box too";
  EXPECT_EQ(At(earned, 300, "Shop/BoughtWeaponPreview", "name"), "Heavy pistol");
  EXPECT_EQ(At(earned, 300, "Shop/BoughtWeaponPreview", "locked"), false);
  EXPECT_EQ(At(earned, 300, "Shop/BoughtWeaponPreview", "coins"), "900");
  EXPECT_EQ(At(earned, 340, "MissionSelect/LevelsScript", "open"), 2);
  EXPECT_EQ(At(earned, 430, "LevelsOyun/LevelsOyun", "mission"), 2);
  EXPECT_EQ(InHand(earned, 430), "HeavyPistol");

  // Quit and start again: the coins, the gun, the progress and the rewards taken are all there.
  const auto again = Run("again", "--scene Menu --frames 90" + Timeline("new-player-again"));
  ASSERT_EQ(again.size(), 90u);
  EXPECT_EQ(At(again, 5, "Home/Fps", "coins"), "900");
  struct Key {
    std::string_view key;
    int32_t value;
  };
  const Key kept[] = {{keys::kCoins, 900},    {keys::kSilah[0], 1},  {keys::kSilah[1], 1},
                      {keys::kSilah[2], 0},   {keys::kLevelsNew, 2}, {keys::kLevelSec, 2},
                      {keys::kExtra1, 1},     {keys::kExtra2, 0},    {keys::kExtra3, 1},
                      {keys::kIlkDefaCoin, 1}};
  for (const Key& k : kept) {
    EXPECT_EQ(Stored(k.key), k.value) << k.key;
  }
  for (int f : {10, 90, 155, 250}) {
    EXPECT_TRUE(fs::exists(dir / (std::to_string(f) + ".png"))) << f;
  }
}

}  // namespace
