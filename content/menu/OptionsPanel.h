#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/menu/PlayerOptions.h"

namespace kx {
class AudioSource;
class UiImage;
class UiSlider;
class UiText;
class UiToggle;
}  // namespace kx

namespace content {

class OptionsApplier;

/// The pages of the settings panel.
enum class OptionsPage { Controls, Keys, Sound, Graphics, Count };

/// The player's options on the settings panel's pages: each change is stored and put in
/// force at once through the scene's options applier. On the Keys page a click on a key
/// waits for the next key pressed (Escape cancels); a key two actions share shows on both.
class OptionsPanel : public kx::Component {
 public:
  kx::Ref<OptionsApplier> _applier;
  kx::Ref<kx::AudioSource> _click;

  struct SliderRow {
    Korvex::Option option;
    kx::Ref<kx::UiSlider> slider;
    kx::Ref<kx::UiText> value;
  };
  struct ToggleRow {
    Korvex::Option option;
    kx::Ref<kx::UiToggle> toggle;
  };
  struct ChoiceButton {
    Korvex::Option option;
    int32_t value;
    kx::Ref<kx::UiImage> box;
  };
  struct KeyRow {
    kx::Ref<kx::UiImage> box;
    kx::Ref<kx::UiText> key;
    kx::Ref<kx::UiText> conflict;
  };
  std::vector<SliderRow> _sliders;
  /// Sliders of the save file (the touch sensitivities): only their values are shown here.
  struct ValueLabel {
    kx::Ref<kx::UiSlider> slider;
    kx::Ref<kx::UiText> value;
  };
  std::vector<ValueLabel> _valueLabels;
  std::vector<ToggleRow> _toggles;
  std::vector<ChoiceButton> _choices;
  std::array<KeyRow, Korvex::kDesktopActionCount> _keyRows;
  std::array<kx::Ref<kx::SceneObject>, static_cast<int>(OptionsPage::Count)> _pages;
  std::array<kx::Ref<kx::UiImage>, static_cast<int>(OptionsPage::Count)> _tabs;

  void OnStart() override;
  void OnUpdate() override;

  /// Shows one page.
  void SelectPage(OptionsPage page);
  OptionsPage Page() const { return _page; }
  /// Stores an option, puts it in force and shows it.
  void SetOption(Korvex::Option option, int32_t value);
  /// Waits for the key of an action.
  void StartCapture(Korvex::DesktopAction action);
  /// The action waiting for its key, or Count.
  Korvex::DesktopAction Capturing() const { return _capturing; }
  /// Every action back on its default key.
  void ResetKeys();
  /// Every control shows the options in force.
  void Refresh();
  /// The shown values of the save file's sliders follow them.
  void ShowValues();

 private:
  void Changed();
  void ShowKeys();
  void Click();
  OptionsPage _page = OptionsPage::Controls;
  Korvex::DesktopAction _capturing = Korvex::DesktopAction::Count;
};

}  // namespace content
