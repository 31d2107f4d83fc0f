#pragma once

// What the kill-loop tools count the stored game by: the worth of the owned guns and of the
// taken rewards, and the wins, read from the settings store as the game left it.

#include <cstdint>
#include <string_view>

#include "engine/storage/StoredSettings.h"
#include "game/menu/BoughtWeaponPreview.h"
#include "game/menu/Extra.h"
#include "game/menu/StoredKeys.h"

namespace earned {

namespace keys = Korvex::StoredKeys;
using Shop = Korvex::BoughtWeaponPreview;

// The coins the tool has moved out of play when it started over.
inline constexpr const char* kEarned = "Earned";

struct Reward {
  std::string_view key;
  int coins;
};
inline const Reward kRewards[] = {{keys::kExtra1, ::Extra::kRateCoins},
                                  {keys::kExtra2, ::Extra::kInstagramCoins},
                                  {keys::kExtra3, ::Extra::kTwitterCoins},
                                  {keys::kExtra5, ::Extra::kDailyCoins}};

inline long long Owned() {
  long long worth = 0;
  for (int k = 2; k <= Shop::kGunCount; ++k) {
    worth += kx::StoredSettings::GetInt(keys::kSilah[static_cast<size_t>(k - 1)]) != 0
                 ? Shop::kPrices[static_cast<size_t>(k - 1)]
                 : 0;
  }
  return worth;
}

inline long long Taken() {
  long long worth = 0;
  for (const Reward& r : kRewards) {
    worth += kx::StoredSettings::GetInt(r.key) != 0 ? r.coins : 0;
  }
  return worth;
}

// The first gun the shop sells that is not owned yet, 0 when all are.
inline int FirstUnowned() {
  for (int k = 2; k <= Shop::kGunCount; ++k) {
    if (kx::StoredSettings::GetInt(keys::kSilah[static_cast<size_t>(k - 1)]) == 0) {
      return k;
    }
  }
  return 0;
}

// Every gun is owned: the guns go back to the shop in one batch, their worth moved out of
// play, so that buying can go on with the count still whole.
inline void StartTheGunsOver() {
  kx::SettingsStore::Batch batch(kx::StoredSettings::Store());
  kx::StoredSettings::SetInt(kEarned, static_cast<int32_t>(kx::StoredSettings::GetInt(kEarned) - Owned()));
  for (int g = 2; g <= Shop::kGunCount; ++g) {
    kx::StoredSettings::SetInt(keys::kSilah[static_cast<size_t>(g - 1)], 0);
  }
}

// Wins so far: the progress starts at 1 and each win raises it by one.
inline long long Wins() { return kx::StoredSettings::GetInt(keys::kLevelsNew, 1) - 1; }

}  // namespace earned
