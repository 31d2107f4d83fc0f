#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"

namespace Korvex {

class MenuPreview;

/// The location chooser: pages through the entries and hands the chosen one to the shop.
class LocationPreview : public kx::Component {
 public:
  std::vector<kx::Ref<kx::SceneObject>> _locations;
  kx::Ref<kx::UiText> _locationInformationText;
  kx::Ref<kx::SceneObject> _previousButton;
  kx::Ref<kx::SceneObject> _nextButton;
  kx::Ref<kx::AudioSource> _click;
  kx::Ref<MenuPreview> _menuScript;
  int _currentLocation = 0;

  /// Build index of the scene chosen last (one for the whole run).
  static int DowndloadedScene() { return _downloadedScene; }

  /// Reports and clears entries without their information.
  void OnValidate() override;
  void OnStart() override;
  void UpdateLocation();
  void NextLocation();
  void PreviousLocation();
  void ShowBuyWeaponPreview();

 private:
  void Click();
  static inline int _downloadedScene = 0;
};

}  // namespace Korvex
