/*
 * Shows one gun at a time, keeps its price and owned state on screen, and sells it for stored
 * coins. Browsing hides the current gun, moves _currentWeaponIndex, shows the new gun and then
 * refreshes the price, which satinAL later charges. Two numberings meet here: _currentWeaponIndex
 * counts from 0 into _weapons, while k runs from 1 to 9 over the silah objects, with k - 1
 * selecting the price and the stored key.
 */
#include "game/menu/BoughtWeaponPreview.h"

#include <cmath>
#include <string>
#include "engine/core/TraceWriter.h"

#include "engine/core/Time.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/Shown.h"
#include "game/menu/LocationPreview.h"
#include "game/menu/MenuText.h"
#include "game/menu/SaveLoad.h"
#include "game/menu/StoredKeys.h"

namespace Korvex {

namespace {
constexpr float kActivationProgress = 0.9f;
}

// The table holds addresses of the members, so the returned reference is the member itself. k must
// lie in 1..9; it is not checked.
kx::Ref<kx::SceneObject>& BoughtWeaponPreview::Silah(int k) {
  kx::Ref<kx::SceneObject>* all[] = {&silah1, &silah2, &silah3, &silah4, &silah5,
                                     &silah6, &silah7, &silah8, &silah9};
  return *all[k - 1];
}

void BoughtWeaponPreview::OnStart() {
  // UpdateWeapon only switches a gun on, so all of them are switched off first to leave just one
  // showing.
  SetAllShown(_weapons, false);
  UpdateWeapon();
  Object().SetActive(false);
  // The first gun costs nothing and is recorded as owned here, so a new player has one to play
  // with.
  if (kx::StoredSettings::GetInt(StoredKeys::kSilah[0]) == 0) {
    kx::StoredSettings::SetInt(StoredKeys::kSilah[0], 1);
  }
}

void BoughtWeaponPreview::Click() {
  if (kx::AudioSource* c = _click.Get()) {
    c->Play();
  }
}

// Does not hide the gun shown before; callers do that first through HideShown. An index outside
// the list leaves the guns and the name as they are.
void BoughtWeaponPreview::UpdateWeapon() {
  const int count = static_cast<int>(_weapons.size());
  if (_currentWeaponIndex >= 0 && _currentWeaponIndex < count) {
    if (kx::SceneObject* gun = _weapons[static_cast<size_t>(_currentWeaponIndex)].Get()) {
      gun->SetActive(true);
      if (kx::UiText* t = _weaponNameText.Get()) {
        t->SetText(gun->Name());
      }
    }
  }
  SetShown(_previousButton, true);
  SetShown(_nextButton, true);
  // With nine guns in the list, index 0 hides the previous button and index 8 hides the next one.
  if (_currentWeaponIndex == 0) {
    SetShown(_previousButton, false);
  } else if (_currentWeaponIndex == count - 1) {
    SetShown(_nextButton, false);
  }
}

int BoughtWeaponPreview::ShownGun() {
  for (int k = 1; k <= kGunCount; ++k) {
    // Looks at the whole hierarchy, so a gun under a hidden parent does not count as shown.
    if (kx::SceneObject* gun = Silah(k).Get(); gun && gun->ActiveInHierarchy()) {
      return k;
    }
  }
  return 0;
}

void BoughtWeaponPreview::silahKontrol() {
  for (int k = 1; k <= kGunCount; ++k) {
    kx::SceneObject* gun = Silah(k).Get();
    if (!gun || !gun->ActiveInHierarchy()) {
      continue;
    }
    if (kx::UiText* t = priceText.Get()) {
      t->SetText(kPriceTexts[static_cast<size_t>(k - 1)]);
    }
    // Kept for satinAL, which compares and deducts this amount. The third gun reads entry 2, 5000
    // coins.
    fiyat = kPrices[static_cast<size_t>(k - 1)];
    const bool owned = kx::StoredSettings::GetInt(StoredKeys::kSilah[static_cast<size_t>(k - 1)]) != 0;
    SetShown(locked, !owned);
    SetShown(playbutton, owned);
  }
}

void BoughtWeaponPreview::HideShown() {
  if (_currentWeaponIndex >= 0 && _currentWeaponIndex < static_cast<int>(_weapons.size())) {
    SetShown(_weapons[static_cast<size_t>(_currentWeaponIndex)], false);
  }
}

void BoughtWeaponPreview::ShowNextWeapon() {
  Click();
  // Must come before the index moves, or the old gun would stay on display beside the new one.
  HideShown();
  const int count = static_cast<int>(_weapons.size());
  // Wraps past the end: with nine guns, 8 is followed by 0.
  _currentWeaponIndex = _currentWeaponIndex + 1 >= count ? 0 : _currentWeaponIndex + 1;
  UpdateWeapon();
  silahKontrol();
}

void BoughtWeaponPreview::ShowPreviousWeapon() {
  Click();
  HideShown();
  const int count = static_cast<int>(_weapons.size());
  // Wraps the other way: with nine guns, 0 goes to 8.
  _currentWeaponIndex = _currentWeaponIndex - 1 < 0 ? count - 1 : _currentWeaponIndex - 1;
  UpdateWeapon();
  silahKontrol();
}

void BoughtWeaponPreview::satinAL() {
  const int k = ShownGun();
  if (k == 0) {
    return;
  }
  const std::string_view key = StoredKeys::kSilah[static_cast<size_t>(k - 1)];
  // An owned gun is never paid for twice, even if its buy control is reached.
  if (kx::StoredSettings::GetInt(key) != 0) {
    SetShown(locked, false);
    SetShown(playbutton, true);
    return;
  }
  const int32_t coins = kx::StoredSettings::GetInt(StoredKeys::kCoins);
  // Having exactly the price is enough: 3000 coins buy the 3000 gun and leave 0.
  if (coins < fiyat) {
    Click();
    SetShown(NotEnough, true);
    return;
  }
  {
    // Coins down and the gun owned land together: a kill between them loses neither.
    kx::SettingsStore::Batch batch(kx::StoredSettings::Store());
    kx::StoredSettings::SetInt(StoredKeys::kCoins, coins - fiyat);
    kx::StoredSettings::SetInt(key, 1);
  }
  Click();
  SetShown(locked, false);
  SetShown(playbutton, true);
  const std::string shown = GroupedNumber(kx::StoredSettings::GetInt(StoredKeys::kCoins));
  if (kx::UiText* t = coin.Get()) {
    t->SetText(shown);
  }
  if (kx::UiText* t = coin2.Get()) {
    t->SetText(shown);
  }
}

void BoughtWeaponPreview::Play() {
  Click();
  DownloadPlayScene();
}

// Stores the choice and opens the level menu; no scene is loaded at this point. The stored index
// counts from 0, unlike the shop's gun numbers.
void BoughtWeaponPreview::DownloadPlayScene() {
  // A failed save has its line; the player goes on with the preferences of this run.
  SaveLoad::SavePlayerPreferences();
  kx::StoredSettings::SetInt(StoredKeys::kWeaponIndex, _currentWeaponIndex);
  SetShown(LevelMenu, true);
}

kx::Routine BoughtWeaponPreview::LoadLevel() {
  co_await kx::Wait(0.1f);
  ao = kx::Scenes::LoadAsync(LocationPreview::DowndloadedScene(), false);
  // A load that could not be started leaves ao empty and ends the routine at once.
  while (ao && !ao->IsDone()) {
    // Rounds down, so a progress of 0.427 reads as 42%.
    const int percent = static_cast<int>(std::floor(ao->Progress() * 100.0f));
    if (kx::UiText* t = _progressText.Get()) {
      t->SetText(std::to_string(percent) + "%");
    }
    if (kx::UiSlider* s = _progressSlider.Get()) {
      s->SetValue(static_cast<float>(percent));
    }
    // From 0.9 on, the display is filled to 100 and the scene, loaded until now with activation
    // withheld, may take over. The loop still goes round once a frame until the load reports that
    // it is done.
    if (ao->Progress() >= kActivationProgress) {
      if (kx::UiSlider* s = _progressSlider.Get()) {
        s->SetValue(100.0f);
      }
      if (kx::UiText* t = _progressText.Get()) {
        t->SetText("100%");
      }
      ao->SetActivationAllowed(true);
      Object().SetActive(false);
    }
    co_await kx::NextFrame();
  }
}

void BoughtWeaponPreview::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("gun", _currentWeaponIndex);
  if (const kx::UiText* name = _weaponNameText.Get()) {
    trace.Field("name", name->Text());
  }
  trace.Field("locked", locked && locked->ActiveSelf());
  trace.Field("notEnough", NotEnough && NotEnough->ActiveSelf());
  // Reports the coins as the label shows them, not the stored balance.
  if (const kx::UiText* c = coin2.Get()) {
    trace.Field("coins", c->Text());
  }
}

}  // namespace Korvex
