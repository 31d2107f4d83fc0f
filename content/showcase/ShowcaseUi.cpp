/*
 * Builds the showcase's overlay panel in code and keeps its texts up to date. BuildShowcaseUi lays
 * out a title, a button, a slider, a toggle and a frame-rate readout on one canvas, and hands the
 * changing texts to a single ShowcaseUiPanel component. Events run from a widget through a
 * listener to a panel method that rewrites one label. The frame rate needs no event: the panel
 * counts it in its own update.
 */
#include "content/showcase/Showcase.h"

#include "content/ui/UiKit.h"

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextFormat.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"

namespace content {

namespace {

using kx::TextAlignH;
using kx::TextAlignV;
using kx::Vec2;
using kx::Vec4;
using ui::Box;
using ui::Element;
using ui::Label;

const Vec4 kPanelColor{0.08f, 0.10f, 0.12f, 0.85f};
const Vec4 kControlColor{0.24f, 0.30f, 0.34f, 1.0f};
const Vec4 kAccentColor{0.95f, 0.62f, 0.16f, 1.0f};
const Vec4 kTextColor{0.95f, 0.95f, 0.92f, 1.0f};

/// The panel's live texts: click count, slider value and frames per second.
class ShowcaseUiPanel : public kx::Component {
 public:
  // The methods below write through these references without a check, so all four must be assigned
  // before the first update or event.
  kx::Ref<kx::UiText> clicksLabel;
  kx::Ref<kx::UiText> sliderLabel;
  kx::Ref<kx::UiText> toggleLabel;
  kx::Ref<kx::UiText> fpsLabel;

  void Clicked() {
    ++_clicks;
    // This label is the button's own caption, so the first click replaces "Press me" with "Clicks:
    // 1".
    kx::TextFormat::FormatTo(_buffer, "Clicks: {0}", _clicks);
    clicksLabel->SetText(_buffer);
  }
  void SliderMoved(float value) {
    kx::TextFormat::FormatTo(_buffer, "Volume {0}", value);
    sliderLabel->SetText(_buffer);
  }
  void Toggled(bool on) { toggleLabel->SetText(on ? "Fog on" : "Fog off"); }

  void OnUpdate() override {
    // Count frames over half a second of real time so the reading is steady.
    ++_frames;
    _elapsed += kx::Time::UnscaledDeltaTime();
    if (_elapsed >= 0.5f) {
      // Divides by the time really counted, since the last frame overshoots the half second: 16
      // frames in 0.52 s read 31, not 32.
      kx::TextFormat::FormatTo(_buffer, "FPS {0:#,##0}", _frames / _elapsed);
      fpsLabel->SetText(_buffer);
      _frames = 0;
      _elapsed = 0.0f;
    }
  }

 private:
  // Shared by the three formatted texts; each method fills it and passes it on at once, so nothing
  // may rely on its content between calls.
  std::string _buffer = std::string(64, ' ');
  int _clicks = 0;
  int _frames = 0;
  float _elapsed = 0.0f;
};

}  // namespace

void BuildShowcaseUi(kx::Scene& scene) {
  kx::SceneBuildScope build(scene);
  auto& canvas = scene.CreateObject("ShowcaseCanvas").AddComponent<kx::Canvas>();
  canvas.SetSortOrder(10);

  // A panel in the top-left corner, 560 x 470 reference units.
  kx::UiRect& panel =
      Element(scene, "Panel", canvas, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(24, -24), Vec2(560, 470));
  Box(panel, kPanelColor);
  auto& state = panel.Object().AddComponent<ShowcaseUiPanel>();

  // Rows are placed by their distance below the panel's top: title 10 to 80, button 95 to 175,
  // slider text 190 to 240, track 250 to 274, toggle 310 to 370. The readout, placed from the
  // bottom, takes 396 to 456 of the 470.
  kx::UiRect& title =
      Element(scene, "Title", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -10), Vec2(0, 70));
  Label(scene, title, "Korvex engine", 48, TextAlignH::Left, kx::FontStyle::Bold);

  // Button: counts clicks in its own label.
  kx::UiRect& buttonRect =
      Element(scene, "Button", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -95), Vec2(-48, 80));
  Box(buttonRect, kControlColor);
  auto& button = buttonRect.Object().AddComponent<kx::UiButton>();
  state.clicksLabel = &Label(scene, buttonRect, "Press me", 36, TextAlignH::Center);
  // The capture refers to the component itself, so it stays valid after this function returns, for
  // as long as the panel's component lives.
  button.OnClick().AddListener([&state] { state.Clicked(); });

  // Slider: a track, its fill and handle, and a readout above it.
  kx::UiRect& sliderText =
      Element(scene, "SliderText", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -190), Vec2(0, 50));
  state.sliderLabel = &Label(scene, sliderText, "Volume 50", 32, TextAlignH::Left);
  kx::UiRect& track =
      Element(scene, "Slider", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -250), Vec2(-80, 24));
  Box(track, kControlColor);
  auto& slider = track.Object().AddComponent<kx::UiSlider>();
  kx::UiRect& fill = Element(scene, "Fill", track, Vec2(0), Vec2(0.5f, 1), Vec2(0, 0.5f), Vec2(0), Vec2(0));
  Box(fill, kAccentColor).SetRaycastTarget(false);
  kx::UiRect& handle =
      Element(scene, "Handle", track, Vec2(0.5f, 0), Vec2(0.5f, 1), Vec2(0.5f), Vec2(0), Vec2(36, 24));
  Box(handle, kTextColor);
  slider.SetRange(0, 100);
  slider.SetWholeNumbers(true);
  slider.SetFillRect(&fill);
  slider.SetHandleRect(&handle);
  // No listener runs for this value, so the text "Volume 50" and the half-way anchors of fill and
  // handle are written to match it by hand.
  slider.SetValueWithoutNotify(50);
  slider.OnValueChanged().AddListener([&state](float v) { state.SliderMoved(v); });

  // Toggle: a box with a check mark, and its label to the right.
  kx::UiRect& toggleRect =
      Element(scene, "Toggle", panel, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(24, -310), Vec2(60, 60));
  Box(toggleRect, kControlColor);
  kx::UiRect& mark =
      Element(scene, "Checkmark", toggleRect, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(36, 36));
  auto& markImage = Box(mark, kAccentColor);
  auto& toggle = toggleRect.Object().AddComponent<kx::UiToggle>();
  toggle.SetCheckmark(&markImage);
  toggle.SetIsOnWithoutNotify(true);
  kx::UiRect& toggleText =
      Element(scene, "ToggleText", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0, 1), Vec2(96, -310), Vec2(-120, 60));
  // Starts at 96: the box's 24 margin, its 60 width and a gap of 12.
  state.toggleLabel = &Label(scene, toggleText, "Fog on", 32, TextAlignH::Left);
  toggle.OnValueChanged().AddListener([&state](bool on) { state.Toggled(on); });

  // Frames per second along the bottom.
  kx::UiRect& fps =
      Element(scene, "Fps", panel, Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(0, 14), Vec2(0, 60));
  state.fpsLabel = &Label(scene, fps, "FPS -", 32, TextAlignH::Left);
}

}  // namespace content
