/*
 * Keeps the settings controls and the stored options in step. A change from a control enters
 * through SetOption, is written to the applier's options, applied, and then read back into all the
 * listed controls by Refresh. Rebinding a key is spread over frames: StartCapture notes the
 * action, and OnUpdate waits for a key and stores it. Without an applier nothing is stored, and
 * only the save file's slider values are still shown.
 */
#include "content/menu/OptionsPanel.h"

#include <string>

#include "content/ui/OptionsApplier.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Input.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "game/input/DesktopInputController.h"

namespace content {

using Korvex::DesktopAction;
using Korvex::Option;

namespace {
const kx::Vec4 kIdle{0.22f, 0.28f, 0.32f, 1.0f};
const kx::Vec4 kChosen{0.95f, 0.62f, 0.16f, 1.0f};
const kx::Vec4 kConflict{0.62f, 0.16f, 0.12f, 1.0f};
const kx::Vec4 kWaiting{0.30f, 0.42f, 0.55f, 1.0f};

// Turns a stored integer into the text beside its slider. Mouse sensitivity is kept in tenths, so
// 25 reads "2.5" and 7 reads "0.7".
std::string Shown(Option option, int32_t value) {
  switch (option) {
    case Option::MouseSensitivity:
      return std::to_string(value / 10) + "." + std::to_string(value % 10);
    case Option::PadSensitivity:
    case Option::MasterVolume:
    case Option::EffectsVolume:
    case Option::MusicVolume:
      return std::to_string(value) + "%";
    default:
      return std::to_string(value);
  }
}
}  // namespace

void OptionsPanel::OnStart() {
  Refresh();
  SelectPage(_page);
}

void OptionsPanel::Click() {
  if (kx::AudioSource* c = _click.Get()) {
    c->Play();
  }
}

void OptionsPanel::SelectPage(OptionsPage page) {
  _page = page;
  // Changing the page ends a pending capture; otherwise the next key pressed on another page would
  // still be bound.
  _capturing = DesktopAction::Count;
  for (int i = 0; i < static_cast<int>(OptionsPage::Count); ++i) {
    if (kx::SceneObject* p = _pages[i].Get()) {
      p->SetActive(i == static_cast<int>(page));
    }
    if (kx::UiImage* t = _tabs[i].Get()) {
      t->SetColor(i == static_cast<int>(page) ? kChosen : kIdle);
    }
  }
  ShowKeys();
}

void OptionsPanel::SetOption(Option option, int32_t value) {
  if (!_applier) {
    return;
  }
  _applier->MutableOptions().Set(option, value);
  Changed();
}

// Applies first and refreshes afterwards, so the controls show what the options now hold and not
// what was asked for.
void OptionsPanel::Changed() {
  if (OptionsApplier* a = _applier.Get()) {
    a->Apply(a->Options());
  }
  Refresh();
}

void OptionsPanel::ShowValues() {
  for (ValueLabel& v : _valueLabels) {
    if (v.slider && v.value) {
      v.value->SetText(std::to_string(static_cast<int>(v.slider->Value() + 0.5f)));
    }
  }
}

void OptionsPanel::Refresh() {
  // Comes before the applier check because these labels read their sliders directly and need no
  // options.
  ShowValues();
  if (!_applier) {
    return;
  }
  const Korvex::PlayerOptions& options = _applier->Options();
  for (SliderRow& row : _sliders) {
    const int32_t v = options.Get(row.option);
    if (kx::UiSlider* s = row.slider.Get()) {
      // Setting without notifying matters: the listener would call SetOption, which leads back to
      // this refresh.
      s->SetValueWithoutNotify(static_cast<float>(v));
    }
    if (kx::UiText* t = row.value.Get()) {
      t->SetText(Shown(row.option, v));
    }
  }
  for (ToggleRow& row : _toggles) {
    if (kx::UiToggle* t = row.toggle.Get()) {
      t->SetIsOnWithoutNotify(options.On(row.option));
    }
  }
  for (ChoiceButton& c : _choices) {
    if (kx::UiImage* box = c.box.Get()) {
      box->SetColor(options.Get(c.option) == c.value ? kChosen : kIdle);
    }
  }
  ShowKeys();
}

void OptionsPanel::ShowKeys() {
  if (!_applier) {
    return;
  }
  const Korvex::KeyBindings& keys = _applier->Options().Keys();
  for (int i = 0; i < Korvex::kDesktopActionCount; ++i) {
    const auto action = static_cast<DesktopAction>(i);
    KeyRow& row = _keyRows[i];
    // Count means that no other action uses the key.
    const DesktopAction other = keys.ConflictWith(action);
    const bool waiting = action == _capturing;
    if (kx::UiText* t = row.key.Get()) {
      t->SetText(waiting ? std::string("Press a key")
                         : Korvex::DesktopInputController::KeyDisplayName(keys.Key(action)));
    }
    if (kx::UiImage* b = row.box.Get()) {
      // Waiting wins over a conflict, and a conflict over the idle colour; the conflict text is
      // likewise blank while waiting.
      b->SetColor(waiting ? kWaiting : other != DesktopAction::Count ? kConflict : kIdle);
    }
    if (kx::UiText* t = row.conflict.Get()) {
      t->SetText(other != DesktopAction::Count && !waiting
                     ? "also " + std::string(Korvex::KeyBindings::ActionName(other))
                     : std::string());
    }
  }
}

// A click on another key while one is waiting simply moves the wait to the new action.
void OptionsPanel::StartCapture(DesktopAction action) {
  Click();
  _capturing = action;
  ShowKeys();
}

void OptionsPanel::ResetKeys() {
  Click();
  if (!_applier) {
    return;
  }
  // Cleared before Changed, so that the redraw shows the default key and not the waiting prompt.
  _capturing = DesktopAction::Count;
  _applier->MutableOptions().ResetKeys();
  Changed();
}

void OptionsPanel::OnUpdate() {
  if (_capturing == DesktopAction::Count) {
    return;
  }
  // Tested ahead of the loop, so Escape cancels and is never taken as the new key here.
  if (kx::Input::GetKeyDown(kx::KeyCode::Escape)) {
    _capturing = DesktopAction::Count;
    ShowKeys();
    return;
  }
  // Starts at 1 to skip code 0. Keys that cannot be bound are passed over and the wait goes on; if
  // several go down in one frame, the lowest code wins.
  for (int k = 1; k < kx::kKeyCount; ++k) {
    const auto key = static_cast<kx::KeyCode>(k);
    if (!kx::Input::GetKeyDown(key) || !Korvex::KeyBindings::Bindable(key)) {
      continue;
    }
    // The action is copied because the capture has to end before Changed redraws the rows.
    const DesktopAction action = _capturing;
    _capturing = DesktopAction::Count;
    if (_applier) {
      _applier->MutableOptions().SetKey(action, key);
      Changed();
    }
    return;
  }
}

}  // namespace content
