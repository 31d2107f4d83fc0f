/*
 * Pays the one-time coin rewards of the extras panel, counts presses of the watch-video extra and
 * slides the panel in and out. The rewards go through Reward, which keeps the balance and the done
 * flags in the stored settings; OnStart reads those flags back to show the markers. ShowCoins
 * copies the stored balance to the label, so a new balance must be stored before it is called.
 */
#include "game/menu/Extra.h"

#include <string>

#include "engine/storage/StoredSettings.h"
#include "game/flow/Shown.h"
#include "game/menu/MenuText.h"
#include "game/menu/StoredKeys.h"

namespace keys = Korvex::StoredKeys;

namespace {
constexpr float kSlideInSeconds = 1.0f;
constexpr float kSlideOutSeconds = 1.1f;
// Reward takes its link by pointer, so each page needs a named object whose address can be passed.
constexpr Korvex::StoreLink kRatePage = Korvex::StoreLink::RateGame;
constexpr Korvex::StoreLink kSocialPage = Korvex::StoreLink::SocialPage;
constexpr Korvex::StoreLink kOtherGame = Korvex::StoreLink::OtherGame;
}  // namespace

void Extra::OnStart() {
  using kx::StoredSettings;
  if (StoredSettings::GetInt(keys::kExtra1) == 1) {
    Korvex::SetShown(done1, true);
  }
  if (StoredSettings::GetInt(keys::kExtra2) == 1) {
    Korvex::SetShown(done2, true);
  }
  if (StoredSettings::GetInt(keys::kExtra3) == 1) {
    Korvex::SetShown(done3, true);
  }
  // The count is stored, so the marker returns after a restart: with kVideoPresses at 3, a stored
  // 2 leaves it alone and 3 shows it.
  if (StoredSettings::GetInt(keys::kExtra4) > kVideoPresses - 1) {
    Korvex::SetShown(done4, true);
  }
  if (StoredSettings::GetInt(keys::kExtra5) > 0) {
    Korvex::SetShown(done4, true);
  }
  // The panel opens on the balance of now, not on an empty label.
  ShowCoins();
}

void Extra::PlayClick() {
  if (kx::AudioSource* c = click.Get()) {
    c->Play();
  }
}

void Extra::ShowCoins() {
  coinScore = kx::StoredSettings::GetInt(keys::kCoins);
  if (kx::UiText* t = coinText.Get()) {
    // Grouped, as the home panel's coin box beside it shows the same balance.
    t->SetText(Korvex::GroupedNumber(coinScore));
  }
}

void Extra::Reward(const Korvex::StoreLink* link, int coins, std::string_view doneKey,
                   kx::Ref<kx::SceneObject>& marker) {
  PlayClick();
  // A reward taken is never paid again, whatever reaches its button.
  if (kx::StoredSettings::GetInt(doneKey) != 0) {
    Korvex::SetShown(marker, true);
    ShowCoins();
    return;
  }
  // A null link means there is no page to open; the coins are paid either way.
  if (link) {
    Korvex::OpenStoreLink(*link);
  }
  {
    // Paid and marked together: a kill between the two neither loses nor repeats the reward.
    kx::SettingsStore::Batch batch(kx::StoredSettings::Store());
    // The sum stops at the 32-bit maximum instead of wrapping to a negative balance.
    kx::StoredSettings::SetInt(keys::kCoins,
                               Korvex::SaturatingAdd(kx::StoredSettings::GetInt(keys::kCoins), coins));
    kx::StoredSettings::SetInt(doneKey, 1);
  }
  Korvex::SetShown(marker, true);
  ShowCoins();
}

void Extra::RateUs() { Reward(&kRatePage, kRateCoins, keys::kExtra1, done1); }

void Extra::FollowInstagram() { Reward(&kSocialPage, kInstagramCoins, keys::kExtra2, done2); }

void Extra::FollowTwitter() { Reward(&kOtherGame, kTwitterCoins, keys::kExtra3, done3); }

void Extra::DailyCoin() { Reward(nullptr, kDailyCoins, keys::kExtra5, done4); }

void Extra::WatchVideo() {
  PlayClick();
  const int32_t presses = Korvex::SaturatingAdd(kx::StoredSettings::GetInt(keys::kExtra4), 1);
  kx::StoredSettings::SetInt(keys::kExtra4, presses);
  ShowCoins();
  if (presses > kVideoPresses - 1) {
    Korvex::SetShown(done4, true);
  }
}

void Extra::SetButtons(bool interactable) {
  if (kx::UiButton* b = EButton1.Get()) {
    b->SetInteractable(interactable);
  }
  if (kx::UiButton* b = PButton3.Get()) {
    b->SetInteractable(interactable);
  }
}

void Extra::ExtraAnim() { StartRoutine(Example2()); }

void Extra::ExtraAnimTers() { StartRoutine(Example()); }

kx::Routine Extra::Example2() {
  // Both buttons stay off during the wait and come back whatever the clip does, as the time is
  // fixed here and not read from the clip.
  SetButtons(false);
  if (kx::ClipPlayer* p = extra.Get()) {
    p->Play("Extra");
  }
  co_await kx::Wait(kSlideInSeconds);
  SetButtons(true);
}

kx::Routine Extra::Example() {
  SetButtons(false);
  if (kx::ClipPlayer* p = extra.Get()) {
    p->Play("ExtraTers");
  }
  co_await kx::Wait(kSlideOutSeconds);
  // Hidden only after the wait, so the object stays up for the whole 1.1 seconds given to the
  // clip.
  Korvex::SetShown(ExtraMenu, false);
  SetButtons(true);
}
