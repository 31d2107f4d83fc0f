// A player for the kill loop (tests/tools/earn-kill-loop): the real menu and mission flow,
// headless, doing in turn what a player does that is stored: a mission won, an extra's
// reward taken, a gun bought, a sound or music switch flipped and the touch preferences saved.
//   korvex-earner FOLDER play N   N rounds of the five (0: until killed)
//   korvex-earner FOLDER check    starts the game on the folder as a player would (the
//                                 store, the preferences, the menu's first frames) and prints
//                                 "wins W coins C guns G extras E earned R prefs P sound S
//                                 music M"; exit 1 when any of it is torn: the coins and the
//                                 guns do not add up to what was earned, a win paid and not
//                                 advanced, preferences that no save wrote, a switch neither
//                                 on nor off, or any error line on the way up.
// The purchases and the rewards start over in one batch that moves the worth of what they
// clear into the key "Earned", so that at every moment
//   Coins + prices of the owned guns = Earned + rewards of the taken extras + 400 * wins.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/menu/MenuScene.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/menu/BoughtWeaponPreview.h"
#include "game/menu/Extra.h"
#include "game/menu/Genel.h"
#include "game/menu/MenuPreview.h"
#include "game/menu/SaveLoad.h"
#include "game/menu/StoredKeys.h"
#include "game/missions/LevelsOyun.h"
#include "game/missions/MissionTable.h"
#include "tests/tools/EarnedWorth.h"

namespace {

namespace keys = Korvex::StoredKeys;
using kx::StoredSettings;
using Shop = Korvex::BoughtWeaponPreview;
using Korvex::SaveLoad;

using namespace earned;

// The game as it comes up: the menu built and its first frames run.
struct Game {
  Game() {
    engine.RegisterScene("Menu", content::kMenuBuildIndex,
                         [this](kx::Scene& s) { parts = content::BuildMenuParts(s); });
    engine.LoadSceneNow("Menu");
    engine.RunFrames(2);
  }
  kx::Engine engine;
  content::MenuParts parts;
};

void Start() {
  // Progress and choice at the first mission, so that wins count from there.
  if (!StoredSettings::HasKey(keys::kLevelsNew)) {
    kx::SettingsStore::Batch batch(StoredSettings::Store());
    StoredSettings::SetInt(keys::kLevelsNew, 1);
    StoredSettings::SetInt(keys::kLevelSec, 1);
  }
  if (!SaveLoad::LoadPlayerPreferences() || SaveLoad::TouchpadSensitivity() < 1.0f) {
    SaveLoad::SetTouchpadSensitivity(1.0f);
    SaveLoad::SetTouchpadAimingSensitivity(2.0f);
    SaveLoad::SavePlayerPreferences();
  }
}

void BuyOrEarn(Game& game) {
  Shop& shop = *game.parts.shop;
  const int k = FirstUnowned();
  if (k == 0) {
    StartTheGunsOver();
    return;
  }
  while (shop._currentWeaponIndex != k - 1) {
    shop.ShowNextWeapon();
  }
  if (StoredSettings::GetInt(keys::kCoins) >= shop.fiyat) {
    shop.satinAL();
  }
}

void TakeAnExtra(Game& game) {
  Extra& extras = *game.parts.extras;
  if (Taken() == 1500 + 1500 + 2000 + 1500) {
    kx::SettingsStore::Batch batch(StoredSettings::Store());
    StoredSettings::SetInt(kEarned, static_cast<int32_t>(StoredSettings::GetInt(kEarned) + Taken()));
    for (const Reward& r : kRewards) {
      StoredSettings::SetInt(r.key, 0);
    }
    return;
  }
  if (!StoredSettings::GetInt(keys::kExtra1)) {
    extras.RateUs();
  } else if (!StoredSettings::GetInt(keys::kExtra2)) {
    extras.FollowInstagram();
  } else if (!StoredSettings::GetInt(keys::kExtra3)) {
    extras.FollowTwitter();
  } else {
    extras.DailyCoin();
  }
}

int Play(long rounds) {
  kx::Log::SetEcho(false);
  Start();
  Game game;
  game.parts.menu->BuyWeaponPreviewOn();
  game.engine.RunFrames(1);
  // The mission flow's win, on an object of its own: no frame runs after it, so the load of
  // the next mission it asks for never replaces the menu.
  kx::SceneObject& flowObject = game.engine.ActiveScene()->CreateObject("Flow");
  flowObject.SetActive(false);
  auto& flow = flowObject.AddComponent<LevelsOyun>();
  flow.loading = &game.engine.ActiveScene()->CreateObject("loading");
  for (long round = 0; rounds == 0 || round < rounds; ++round) {
    flow.LevelBasarili();
    TakeAnExtra(game);
    BuyOrEarn(game);
    if (round % 2 == 0) {
      game.parts.switches->Sound();
    } else {
      game.parts.switches->Music();
    }
    const float next = SaveLoad::TouchpadSensitivity() + 1.0f;
    SaveLoad::SetTouchpadSensitivity(next);
    SaveLoad::SetTouchpadAimingSensitivity(2.0f * next);
    SaveLoad::SavePlayerPreferences();
  }
  return kx::Log::Errors().empty() ? 0 : 1;
}

int Check() {
  kx::Log::SetEcho(false);
  const bool prefsRead = SaveLoad::LoadPlayerPreferences();
  { Game game; }
  const long long coins = StoredSettings::GetInt(keys::kCoins);
  const long long earned = StoredSettings::GetInt(kEarned);
  const float s = SaveLoad::TouchpadSensitivity();
  const float a = SaveLoad::TouchpadAimingSensitivity();
  const int sound = StoredSettings::GetInt(keys::kSesler);
  const int music = StoredSettings::GetInt(keys::kMusics);
  std::printf("wins %lld coins %lld guns %lld extras %lld earned %lld prefs %.0f sound %d music %d\n", Wins(),
              coins, Owned(), Taken(), earned, s, sound, music);
  bool whole = true;
  auto fault = [&whole](const std::string& what) {
    std::fprintf(stderr, "torn: %s\n", what.c_str());
    whole = false;
  };
  if (coins + Owned() != earned + Taken() + Korvex::kMissionPayment * Wins()) {
    fault("the coins and the guns do not add up to what was earned");
  }
  if (StoredSettings::GetInt(keys::kLevelSec) != StoredSettings::GetInt(keys::kLevelsNew)) {
    fault("a win advanced the progress and not the choice, or the other way round");
  }
  if (!prefsRead || a != 2.0f * s) {
    fault("the preferences are not a pair that a save wrote");
  }
  if ((sound != 0 && sound != 1) || (music != 0 && music != 1)) {
    fault("a switch is neither on nor off");
  }
  for (const std::string& line : kx::Log::Errors()) {
    fault("the game came up with an error: " + line);
  }
  return whole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (argc < 3 || (mode == "play" && argc != 4) || (mode != "play" && mode != "check")) {
    std::fprintf(stderr, "usage: korvex-earner FOLDER play N | FOLDER check\n");
    return 2;
  }
  kx::DataFolder::SetOverride(argv[1]);
  return mode == "check" ? Check() : Play(std::strtol(argv[3], nullptr, 10));
}
