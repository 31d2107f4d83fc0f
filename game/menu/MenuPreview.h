#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Korvex {

/// The menu's panel switcher: which panel shows is the visible state of the panels.
class MenuPreview : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> _homePreview;
  kx::Ref<kx::SceneObject> _settingsPreview;
  kx::Ref<kx::SceneObject> _locationPreview;
  kx::Ref<kx::SceneObject> _buyWeaponPreview;
  kx::Ref<kx::SceneObject> _downloadingPreview;
  kx::Ref<kx::AudioSource> _click;

  /// Shows the shop and the location chooser once so that they set themselves up and hide.
  void OnCreate() override;
  void LocationPreviewOn();
  void SettingsPreviewOn();
  void BuyWeaponPreviewOn();
  void HomePreviewOn();
  void Moregames();
  /// Saves the preferences and quits.
  void Exit();

 private:
  void Click();
};

}  // namespace Korvex
