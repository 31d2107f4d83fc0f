#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiToggle.h"

namespace Korvex {

/// The settings panel: the two touch sensitivities of the preferences record on sliders.
class SettingsPreview : public kx::Component {
 public:
  kx::Ref<kx::UiToggle> _autoShootToggle;
  kx::Ref<kx::UiSlider> _touchpadSensitivitySlider;
  kx::Ref<kx::UiSlider> _touchpadAimingSensitivitySlider;
  kx::Ref<kx::AudioSource> _click;

  void OnStart() override;
  /// Drops unsaved slider changes: the stored preferences back on the sliders.
  void DevamEt();
  void TouchpadSensitivityChanged();
  void TouchpadAimingSensitivityChanged();
  /// Auto-fire is not the menu's to change.
  void AutoShootToggleChanged() {}

 private:
  void Refresh();
};

}  // namespace Korvex
