/*
 * Keeps two sliders and the preferences in memory in step: Refresh reloads the file and sets the
 * sliders from it, while the change handlers copy a slider's value into the record without writing
 * the file.
 */
#include "game/menu/SettingsPreview.h"

#include "game/menu/SaveLoad.h"

namespace Korvex {

void SettingsPreview::OnStart() { Refresh(); }

void SettingsPreview::DevamEt() { Refresh(); }

void SettingsPreview::Refresh() {
  // After a failed load the sliders stay where they are.
  if (!SaveLoad::LoadPlayerPreferences()) {
    return;
  }
  // Without notice: putting the slider back is not a change by the player.
  if (kx::UiSlider* s = _touchpadSensitivitySlider.Get()) {
    s->SetValueWithoutNotify(SaveLoad::TouchpadSensitivity());
  }
  if (kx::UiSlider* s = _touchpadAimingSensitivitySlider.Get()) {
    s->SetValueWithoutNotify(SaveLoad::TouchpadAimingSensitivity());
  }
}

void SettingsPreview::TouchpadSensitivityChanged() {
  if (kx::UiSlider* s = _touchpadSensitivitySlider.Get()) {
    SaveLoad::SetTouchpadSensitivity(s->Value());
  }
}

void SettingsPreview::TouchpadAimingSensitivityChanged() {
  if (kx::UiSlider* s = _touchpadAimingSensitivitySlider.Get()) {
    SaveLoad::SetTouchpadAimingSensitivity(s->Value());
  }
}

}  // namespace Korvex
