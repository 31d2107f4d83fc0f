#include "game/menu/Fps.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TraceWriter.h"
#include "engine/platform/Screen.h"
#include "engine/storage/StoredSettings.h"
#include "game/menu/MenuText.h"
#include "game/menu/StoredKeys.h"

namespace keys = Korvex::StoredKeys;

void Fps::OnStart() {
  if (kx::StoredSettings::GetInt(keys::kIlkDefaCoin) == 0) {
    // Coins already stored were earned (a win before the menu ever ran): they are kept.
    // Together: a kill between the two writes must not leave the first start half done.
    kx::SettingsStore::Batch batch(kx::StoredSettings::Store());
    if (!kx::StoredSettings::HasKey(keys::kCoins)) {
      kx::StoredSettings::SetInt(keys::kCoins, 0);
    }
    kx::StoredSettings::SetInt(keys::kIlkDefaCoin, 1);
  }
  // On a desktop the window and its size stay the user's.
  if (kx::Screen::IsPhone()) {
    kx::Screen::SetResolution(kPhoneWidth, kPhoneHeight, true);
  }
  if (kx::Scenes::ActiveName() == "Menu") {
    const std::string shown = Korvex::GroupedNumber(kx::StoredSettings::GetInt(keys::kCoins));
    if (kx::UiText* t = coin.Get()) {
      t->SetText(shown);
    }
    if (kx::UiText* t = coin2.Get()) {
      t->SetText(shown);
    }
  }
}

void Fps::MoreGames() { Korvex::OpenStoreLink(Korvex::StoreLink::DeveloperPage); }

void Fps::OnTrace(kx::TraceWriter& trace) const {
  if (const kx::UiText* c = coin.Get()) {
    trace.Field("coins", c->Text());
  }
}
