#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace Korvex {

/// The weapon shop: one of the nine guns at a time with its name and price, bought with coins
/// and played with once owned.
class BoughtWeaponPreview : public kx::Component {
 public:
  kx::Ref<kx::AudioSource> _click;
  /// The guns on display, in the order of the player's weapon list.
  std::vector<kx::Ref<kx::SceneObject>> _weapons;
  kx::Ref<kx::UiText> _weaponNameText;
  kx::Ref<kx::SceneObject> _previousButton;
  kx::Ref<kx::SceneObject> _nextButton;
  int _currentWeaponIndex = 0;
  kx::Ref<kx::SceneObject> locked;
  kx::Ref<kx::SceneObject> playbutton;
  kx::Ref<kx::UiText> priceText;
  int fiyat = 0;
  kx::Ref<kx::UiText> coin;
  kx::Ref<kx::UiText> coin2;
  kx::Ref<kx::SceneObject> _downloadingPreview;
  kx::Ref<kx::UiText> _progressText;
  kx::Ref<kx::UiSlider> _progressSlider;
  std::shared_ptr<kx::AsyncSceneLoad> ao;
  kx::Ref<kx::SceneObject> LevelMenu;
  kx::Ref<kx::SceneObject> silah1, silah2, silah3, silah4, silah5, silah6, silah7, silah8, silah9;
  kx::Ref<kx::SceneObject> NotEnough;

  static constexpr const char* WeaponIndex = "WeaponIndex";
  static constexpr int kGunCount = 9;
  /// The fixed prices of guns 1 ... 9, coins, and how the price label shows them.
  static constexpr std::array<int, kGunCount> kPrices = {0,     3000,  5000,  8000, 15000,
                                                         20000, 40000, 75000, 90000};
  static constexpr std::array<const char*, kGunCount> kPriceTexts = {
      "0", "3,000", "5,000", "8,000", "15,000", "20,000", "40,000", "75,000", "90,000"};

  /// The gun object of shop gun k (1..9).
  kx::Ref<kx::SceneObject>& Silah(int k);

  void OnStart() override;
  void OnTrace(kx::TraceWriter& trace) const override;
  void UpdateWeapon();
  void silahKontrol();
  void ShowNextWeapon();
  void ShowPreviousWeapon();
  void satinAL();
  void Play();
  void DownloadPlayScene();
  /// Loads the chosen location with a progress display; nothing in the shop starts it.
  kx::Routine LoadLevel();

 private:
  void Click();
  void HideShown();
  // The shop gun shown now (1..9), or 0.
  int ShownGun();
};

}  // namespace Korvex
