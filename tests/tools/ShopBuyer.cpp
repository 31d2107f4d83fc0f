// A buyer for the kill loops (tests/tools/shop-kill-loop, win-kill-loop): the real menu,
// headless, taking the extras' rewards and buying guns with them, again and again; with
// "play", it also wins missions chosen in the menu's mission select and comes back.
//   korvex-shop-buyer FOLDER buy N    N purchases (0: until killed)
//   korvex-shop-buyer FOLDER play N   N wins, a purchase between two (0: until killed)
//   korvex-shop-buyer FOLDER check    prints coins, guns owned, coins earned and wins; exit 1
//                                     when the coins and the guns do not add up to what was
//                                     earned, or the chosen mission is not the newest open
// The buyer starts over when every gun is owned, every reward taken or every mission won,
// each in one batch that moves the worth of what it clears into the key "Earned", so that at
// every moment
//   Coins + prices of the owned guns = Earned + rewards of the taken extras + 400 x wins,
// where wins = "LevelsNew" - 1, the progress of a player who started at mission 1.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/menu/MenuScene.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/menu/BoughtWeaponPreview.h"
#include "game/menu/Extra.h"
#include "game/menu/LevelsScript.h"
#include "game/menu/MenuPreview.h"
#include "game/menu/StoredKeys.h"
#include "game/missions/LevelsOyun.h"
#include "game/missions/MissionTable.h"
#include "tests/tools/EarnedWorth.h"

namespace {

namespace keys = Korvex::StoredKeys;
using kx::StoredSettings;
using Shop = Korvex::BoughtWeaponPreview;

using namespace earned;

// The play scene as far as a win needs it: the flow object with its labels, the player and
// the 40 mission groups, so a win stores and reloads as the game's does.
void BuildPlayScene(kx::Scene& s) {
  auto& flow = s.CreateObject("Flow").AddComponent<LevelsOyun>();
  flow.player = &s.CreateObject("Player").GetTransform();
  flow.levelBelirt = &s.CreateObject("Title").AddComponent<kx::UiText>();
  flow.coin = &s.CreateObject("Coin").AddComponent<kx::UiText>();
  flow.killedEnemy = &s.CreateObject("Kills").AddComponent<kx::UiText>();
  for (kx::Ref<kx::SceneObject>* shown : {&flow.Kar, &flow.music, &flow.snowMusic, &flow.loading}) {
    *shown = &s.CreateObject("Shown");
  }
  for (int n = 1; n <= Korvex::kMissionCount; ++n) {
    auto& group = s.CreateObject("Level" + std::to_string(n));
    group.SetActive(false);
    flow.Group(n) = &group;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  const bool play = mode == "play";
  if (argc < 3 || ((mode == "buy" || play) && argc != 4) || (mode != "buy" && !play && mode != "check")) {
    std::fprintf(stderr, "usage: korvex-shop-buyer FOLDER buy N | FOLDER play N | FOLDER check\n");
    return 2;
  }
  kx::DataFolder::SetOverride(argv[1]);
  if (mode == "check") {
    const long long coins = StoredSettings::GetInt(keys::kCoins);
    const long long earned = StoredSettings::GetInt(kEarned);
    const long long wins = Wins();
    const bool inStep = StoredSettings::GetInt(keys::kLevelSec, 1) == wins + 1;
    std::printf("%lld %lld %lld %lld\n", coins, Owned(), earned + Taken(), wins);
    return coins + Owned() == earned + Taken() + Korvex::kMissionPayment * wins && inStep ? 0 : 1;
  }
  kx::Log::SetEcho(false);
  kx::Engine engine;
  content::MenuParts parts;
  engine.RegisterScene("Menu", content::kMenuBuildIndex,
                       [&parts](kx::Scene& s) { parts = content::BuildMenuParts(s); });
  engine.RegisterScene("Military", 1, BuildPlayScene);
  if (!StoredSettings::HasKey(keys::kLevelsNew)) {
    kx::SettingsStore::Batch batch(StoredSettings::Store());
    StoredSettings::SetInt(keys::kLevelsNew, 1);
    StoredSettings::SetInt(keys::kLevelSec, 1);
  }
  const long count = std::strtol(argv[3], nullptr, 10);
  const auto openShop = [&] {
    engine.RunFrames(2);
    parts.menu->BuyWeaponPreviewOn();
    engine.RunFrames(1);
  };
  engine.LoadSceneNow("Menu");
  openShop();
  for (long done = 0; count == 0 || done < count;) {
    if (play) {
      if (Wins() + 1 == Korvex::kAllMissionsWon) {
        kx::SettingsStore::Batch batch(StoredSettings::Store());
        StoredSettings::SetInt(kEarned, static_cast<int32_t>(StoredSettings::GetInt(kEarned) +
                                                             Korvex::kMissionPayment * Wins()));
        StoredSettings::SetInt(keys::kLevelsNew, 1);
        StoredSettings::SetInt(keys::kLevelSec, 1);
      }
      // The newest open mission, chosen on its button; the play scene sets it up, and the win
      // pays, opens the next one and reloads.
      parts.shop->LevelMenu->SetActive(true);
      engine.RunFrames(1);
      const std::string button = "Mission" + std::to_string(Wins() + 1);
      engine.ActiveScene()->Find(button)->GetComponent<kx::UiButton>()->Click();
      engine.RunFrames(2);
      engine.ActiveScene()->FindObjectOfType<LevelsOyun>()->LevelBasarili();
      engine.RunFrames(2);
      ++done;
      // After the last mission the play scene itself goes back to the menu.
      if (LevelsOyun* flow = engine.ActiveScene()->FindObjectOfType<LevelsOyun>()) {
        flow->MainMenu();
        engine.RunFrames(1);
      }
      openShop();
    }
    Shop& shop = *parts.shop;
    const int k = FirstUnowned();
    if (k == 0) {
      StartTheGunsOver();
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
    if (!play) {
      ++done;
    }
  }
  return kx::Log::Errors().empty() ? 0 : 1;
}
