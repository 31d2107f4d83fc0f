#include "game/menu/StoredKeys.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/StoredSettings.h"
#include "tests/support/TestEngine.h"

namespace Korvex {
namespace {

using StoredKeysTest = kx::test::EngineTest;

TEST_F(StoredKeysTest, EveryKeyOfTheGameReadsZeroOnAFreshInstall) {
  // The keys as the player's stored settings of earlier versions hold them.
  const std::set<std::string> table = {
      "Coins",  "ilkDefaCoin", "LevelsNew", "LevelSec", "WeaponIndex", "silah1",   "silah2", "silah3",
      "silah4", "silah5",      "silah6",    "silah7",   "silah8",      "silah9",   "Extra1", "Extra2",
      "Extra3", "Extra4",      "Extra5",    "Sesler",   "Musics",      "reklamAds"};
  EXPECT_EQ(std::set<std::string>(StoredKeys::kAll.begin(), StoredKeys::kAll.end()), table);
  for (std::string_view key : StoredKeys::kAll) {
    EXPECT_FALSE(kx::StoredSettings::HasKey(key)) << key;
    EXPECT_EQ(kx::StoredSettings::GetInt(key), 0) << key;
  }
  EXPECT_EQ(kx::StoredSettings::GetInt(StoredKeys::kWeaponIndex, StoredKeys::kNoWeaponIndex), -1);
  // The first gun is a choice, told apart from none.
  kx::StoredSettings::SetInt(StoredKeys::kWeaponIndex, 0);
  EXPECT_EQ(kx::StoredSettings::GetInt(StoredKeys::kWeaponIndex, StoredKeys::kNoWeaponIndex), 0);
}

}  // namespace
}  // namespace Korvex
