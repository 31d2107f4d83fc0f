// A buyer for the kill loop (tests/tools/shop-kill-loop): the real menu, headless, taking the
// extras' rewards and buying guns with them, again and again.
//   korvex-shop-buyer FOLDER buy N   N purchases (0: until killed)
//   korvex-shop-buyer FOLDER check   prints coins, guns owned and coins earned; exit 1 when
//                                    the coins and the guns do not add up to what was earned
// The buyer starts over when every gun is owned or every reward taken, each in one batch that
// moves the worth of what it clears into the key "Earned", so that at every moment
//   Coins + prices of the owned guns = Earned + rewards of the taken extras.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/menu/MenuScene.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "game/menu/BoughtWeaponPreview.h"
#include "game/menu/Extra.h"
#include "game/menu/MenuPreview.h"
#include "game/menu/StoredKeys.h"

namespace {

namespace keys = Korvex::StoredKeys;
using kx::StoredSettings;
using Shop = Korvex::BoughtWeaponPreview;

constexpr const char* kEarned = "Earned";
struct Reward {
  std::string_view key;
  int coins;
};
const Reward kRewards[] = {{keys::kExtra1, Extra::kRateCoins},
                           {keys::kExtra2, Extra::kInstagramCoins},
                           {keys::kExtra3, Extra::kTwitterCoins},
                           {keys::kExtra5, Extra::kDailyCoins}};

long long Owned() {
  long long worth = 0;
  for (int k = 2; k <= Shop::kGunCount; ++k) {
    worth += StoredSettings::GetInt(keys::kSilah[static_cast<size_t>(k - 1)]) != 0
                 ? Shop::kPrices[static_cast<size_t>(k - 1)]
                 : 0;
  }
  return worth;
}

long long Taken() {
  long long worth = 0;
  for (const Reward& r : kRewards) {
    worth += StoredSettings::GetInt(r.key) != 0 ? r.coins : 0;
  }
  return worth;
}

int FirstUnowned() {
  for (int k = 2; k <= Shop::kGunCount; ++k) {
    if (StoredSettings::GetInt(keys::kSilah[static_cast<size_t>(k - 1)]) == 0) {
      return k;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (argc < 3 || (mode == "buy" && argc != 4) || (mode != "buy" && mode != "check")) {
    std::fprintf(stderr, "usage: korvex-shop-buyer FOLDER buy N | FOLDER check\n");
    return 2;
  }
  kx::DataFolder::SetOverride(argv[1]);
  if (mode == "check") {
    const long long coins = StoredSettings::GetInt(keys::kCoins);
    const long long earned = StoredSettings::GetInt(kEarned);
    std::printf("%lld %lld %lld\n", coins, Owned(), earned + Taken());
    return coins + Owned() == earned + Taken() ? 0 : 1;
  }
  kx::Log::SetEcho(false);
  kx::Engine engine;
  content::MenuParts parts;
  engine.RegisterScene("Menu", content::kMenuBuildIndex,
                       [&parts](kx::Scene& s) { parts = content::BuildMenuParts(s); });
  engine.LoadSceneNow("Menu");
  engine.RunFrames(2);
  parts.menu->BuyWeaponPreviewOn();
  engine.RunFrames(1);
  Shop& shop = *parts.shop;
  const long count = std::strtol(argv[3], nullptr, 10);
  for (long bought = 0; count == 0 || bought < count;) {
    const int k = FirstUnowned();
    if (k == 0) {
      kx::SettingsStore::Batch batch(StoredSettings::Store());
      StoredSettings::SetInt(kEarned, static_cast<int32_t>(StoredSettings::GetInt(kEarned) - Owned()));
      for (int g = 2; g <= Shop::kGunCount; ++g) {
        StoredSettings::SetInt(keys::kSilah[static_cast<size_t>(g - 1)], 0);
      }
      continue;
    }
    while (shop._currentWeaponIndex != k - 1) {
      shop.ShowNextWeapon();
    }
    if (StoredSettings::GetInt(keys::kCoins) < shop.fiyat) {
      if (Taken() == 1500 + 1500 + 2000 + 1500) {
        kx::SettingsStore::Batch batch(StoredSettings::Store());
        StoredSettings::SetInt(kEarned, static_cast<int32_t>(StoredSettings::GetInt(kEarned) + Taken()));
        for (const Reward& r : kRewards) {
          StoredSettings::SetInt(r.key, 0);
        }
      }
      parts.extras->RateUs();
      parts.extras->FollowInstagram();
      parts.extras->FollowTwitter();
      parts.extras->DailyCoin();
      continue;
    }
    shop.satinAL();
    ++bought;
  }
  return kx::Log::Errors().empty() ? 0 : 1;
}
