/*
 * Builds the four pages of the settings panel and their tabs, and registers each control with the
 * component that keeps it up to date. Player options go through OptionsPanel: a control is listed
 * in one of its vectors and its listener calls SetOption, after which the panel refreshes every
 * listed control. The touch sensitivities and auto-fire go to SettingsPreview instead, and the
 * panel only prints the two sensitivity values. Texts and positions are left blank here and are
 * filled when the panel starts. The listeners hold references to both components, which must
 * outlive the controls.
 */
#include <string>
#include <utility>

#include "content/menu/MenuKit.h"
#include "content/menu/MenuPanels.h"
#include "content/menu/OptionsPanel.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "game/menu/SaveLoad.h"
#include "game/menu/SettingsPreview.h"

namespace content::menu {

namespace {
using Korvex::DesktopAction;
using Korvex::Option;
using kx::Vec2;

// Rows sit in two columns of the reference screen, centred on these x; the tallest column
// fits the 966 reference units a 2400 x 1080 screen leaves.
constexpr float kLeft = -470.0f;
// With rows 900 wide, the left column spans -920 to -20 and the right one 20 to 920, which leaves
// 40 units between them.
constexpr float kRight = 470.0f;
constexpr float kTop = 215.0f;
// Rows are 62 high, so 4 units stay free between neighbours. Row 0 lies at 215 and row 7 at 215 -
// 7 * 66 = -247.
constexpr float kStep = 66.0f;
const Vec2 kRow{900, 62};
constexpr float kFont = 32.0f;

float RowY(int i) { return kTop - kStep * static_cast<float>(i); }

// Rows are placed from the page's centre, while their contents use fractions of the row, so a
// wider row stretches its caption and track with it.
kx::UiRect& Row(kx::Scene& scene, kx::UiRect& page, const char* name, float x, int i, float width = kRow.x) {
  return ui::Element(scene, name, page, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(x, RowY(i)),
                     Vec2(width, kRow.y));
}

void Caption(kx::Scene& scene, kx::UiRect& row, const char* text, float right) {
  kx::UiRect& cap = ui::Element(scene, "Caption", row, Vec2(0), Vec2(right, 1), Vec2(0.5f), Vec2(0), Vec2(0));
  ui::Label(scene, cap, text, kFont, kx::TextAlignH::Right).SetRaycastTarget(false);
}

// The track carries the slider component and is the part that takes the pointer; fill and handle
// let it through so that they do not block a drag. The caller sets the value and adds the
// listeners.
kx::UiSlider& Slider(kx::Scene& scene, kx::UiRect& row, float from, float to, float minValue,
                     float maxValue) {
  kx::UiRect& track =
      ui::Element(scene, "Track", row, Vec2(from, 0.28f), Vec2(to, 0.72f), Vec2(0.5f), Vec2(0), Vec2(0));
  ui::Box(track, ui::kControl);
  kx::UiRect& fill = ui::Element(scene, "Fill", track, Vec2(0), Vec2(0.5f, 1), Vec2(0.5f), Vec2(0), Vec2(0));
  ui::Box(fill, ui::kAccent).SetRaycastTarget(false);
  // The handle is stretched over the track's height, so its 26 is added to that: 0.44 * 62 is
  // about 27, which makes the handle about 53 high. The width of 30 is absolute, since both x
  // anchors are equal.
  kx::UiRect& handle =
      ui::Element(scene, "Handle", track, Vec2(0.5f, 0), Vec2(0.5f, 1), Vec2(0.5f), Vec2(0), Vec2(30, 26));
  ui::Box(handle, ui::kText).SetRaycastTarget(false);
  auto& slider = track.Object().AddComponent<kx::UiSlider>();
  slider.SetRange(minValue, maxValue);
  slider.SetFillRect(&fill);
  slider.SetHandleRect(&handle);
  return slider;
}

// A slider of an option, in stored units, with its value at the right.
void OptionSlider(kx::Scene& scene, kx::UiRect& page, OptionsPanel& panel, const char* name,
                  const char* caption, Option option, float x, int i, float width = kRow.x) {
  kx::UiRect& row = Row(scene, page, name, x, i, width);
  Caption(scene, row, caption, 0.40f);
  // The range comes from the option's own table entry, so the slider cannot offer a value outside
  // it and a changed limit needs no edit here.
  const Korvex::OptionInfo& info = Korvex::PlayerOptions::Info(option);
  kx::UiSlider& slider =
      Slider(scene, row, 0.43f, 0.85f, static_cast<float>(info.min), static_cast<float>(info.max));
  slider.SetWholeNumbers(true);
  kx::UiRect& value =
      ui::Element(scene, "Value", row, Vec2(0.87f, 0), Vec2(1, 1), Vec2(0.5f), Vec2(0), Vec2(0));
  kx::UiText& text = ui::Label(scene, value, "", kFont, kx::TextAlignH::Left);
  text.SetRaycastTarget(false);
  // Listing the row is what lets Refresh place the slider and write its text; the listener below
  // only stores the value and leaves the display to that refresh.
  panel._sliders.push_back({option, &slider, &text});
  // Adding 0.5 before the cast rounds to the nearest whole number for values from 0 up: 54.6
  // becomes 55.1 and is stored as 55.
  slider.OnValueChanged().AddListener(
      [&panel, option](float v) { panel.SetOption(option, static_cast<int32_t>(v + 0.5f)); });
}

// The value at is where the box's left edge goes, as a fraction of the row: 0.76 of a 900 wide row
// is 684 units from its left end.
kx::UiToggle& Toggle(kx::Scene& scene, kx::UiRect& row, float at) {
  kx::UiRect& box =
      ui::Element(scene, "Box", row, Vec2(at, 0.5f), Vec2(at, 0.5f), Vec2(0, 0.5f), Vec2(0), Vec2(56, 56));
  ui::Box(box, ui::kControl);
  kx::UiRect& mark = ui::Element(scene, "Mark", box, Vec2(0.2f), Vec2(0.8f), Vec2(0.5f), Vec2(0), Vec2(0));
  kx::UiImage& markImage = ui::Box(mark, ui::kAccent);
  markImage.SetRaycastTarget(false);
  auto& toggle = box.Object().AddComponent<kx::UiToggle>();
  toggle.SetCheckmark(&markImage);
  return toggle;
}

// Stores the switch as 1 or 0, the same integer form the other options use. The box starts at
// 0.76, just past the caption's end at 0.72.
void OptionToggle(kx::Scene& scene, kx::UiRect& page, OptionsPanel& panel, const char* name,
                  const char* caption, Option option, float x, int i) {
  kx::UiRect& row = Row(scene, page, name, x, i);
  Caption(scene, row, caption, 0.72f);
  kx::UiToggle& toggle = Toggle(scene, row, 0.76f);
  panel._toggles.push_back({option, &toggle});
  toggle.OnValueChanged().AddListener([&panel, option](bool on) { panel.SetOption(option, on ? 1 : 0); });
}

// Buttons side by side, one per value; the one in force is lit.
void OptionChoices(kx::Scene& scene, kx::UiRect& page, OptionsPanel& panel, const char* name,
                   const char* caption, Option option, int i,
                   std::initializer_list<std::pair<const char*, int32_t>> values) {
  kx::UiRect& row = Row(scene, page, name, 0.0f, i, 1500.0f);
  Caption(scene, row, caption, 0.28f);
  const float width = 200.0f;
  // Centre of the first button, measured from the row's centre: 480 - 750 + 100 = -170. Five
  // buttons reach 630 and end at 722, inside the half width of 750; a sixth would stick out.
  float x = 0.32f * 1500.0f - 750.0f + width * 0.5f;
  for (const auto& [label, value] : values) {
    kx::UiButton& b =
        ui::Button(scene, row, label, label, Vec2(0.5f), Vec2(x, 0), Vec2(width - 16.0f, kRow.y),
                   [&panel, option, v = value] { panel.SetOption(option, v); });
    // The value is kept next to the button's image, so that Refresh can compare it with the stored
    // option and light the match. A stored value that no button offers leaves all of them unlit.
    panel._choices.push_back({option, value, b.Object().GetComponent<kx::UiImage>()});
    x += width;
  }
}

void ControlsPage(kx::Scene& scene, kx::UiRect& page, OptionsPanel& panel, Korvex::SettingsPreview& touch) {
  OptionSlider(scene, page, panel, "MouseSensitivity", "Mouse look", Option::MouseSensitivity, kLeft, 0);
  OptionSlider(scene, page, panel, "PadSensitivity", "Pad look", Option::PadSensitivity, kLeft, 1);
  OptionSlider(scene, page, panel, "FieldOfView", "Field of view", Option::FieldOfView, kLeft, 2);

  // The touch sensitivities belong to the save file, which Back writes.
  kx::UiRect& look = Row(scene, page, "LookSensitivity", kLeft, 3);
  Caption(scene, look, "Touch look", 0.40f);
  // The range starts at 1, so a touch sensitivity cannot be dragged down to zero.
  kx::UiSlider& lookSlider = Slider(scene, look, 0.43f, 0.85f, 1.0f, 100.0f);
  kx::UiRect& aim = Row(scene, page, "AimSensitivity", kLeft, 4);
  Caption(scene, aim, "Touch look in scope", 0.40f);
  kx::UiSlider& aimSlider = Slider(scene, aim, 0.43f, 0.85f, 1.0f, 100.0f);
  // Both touch sliders get a number label of their own, because they are not in _sliders and
  // Refresh would otherwise leave their values unprinted. The loop copies pointers, so it works on
  // the real rows and sliders.
  for (auto [row, slider] : {std::pair{&look, &lookSlider}, std::pair{&aim, &aimSlider}}) {
    kx::UiRect& value =
        ui::Element(scene, "Value", *row, Vec2(0.87f, 0), Vec2(1, 1), Vec2(0.5f), Vec2(0), Vec2(0));
    kx::UiText& text = ui::Label(scene, value, "", kFont, kx::TextAlignH::Left);
    text.SetRaycastTarget(false);
    panel._valueLabels.push_back({slider, &text});
    slider->OnValueChanged().AddListener([&panel](float) { panel.ShowValues(); });
  }
  // The sliders are handed over before the listeners are added, so SettingsPreview already knows
  // them when a change calls it.
  touch._touchpadSensitivitySlider = &lookSlider;
  touch._touchpadAimingSensitivitySlider = &aimSlider;
  lookSlider.OnValueChanged().AddListener([&touch](float) { touch.TouchpadSensitivityChanged(); });
  aimSlider.OnValueChanged().AddListener([&touch](float) { touch.TouchpadAimingSensitivityChanged(); });

  // Auto-fire shows what the save file holds; the menu does not change it.
  kx::UiRect& autoFire = Row(scene, page, "AutoFire", kLeft, 5);
  Caption(scene, autoFire, "Auto-fire (touch)", 0.40f);
  kx::UiToggle& autoToggle = Toggle(scene, autoFire, 0.43f);
  // Set without notifying, since this only displays a stored value. It is read once, when the page
  // is built.
  autoToggle.SetIsOnWithoutNotify(Korvex::SaveLoad::IsAutoShoot());
  autoToggle.SetInteractable(false);
  touch._autoShootToggle = &autoToggle;

  OptionToggle(scene, page, panel, "InvertMouse", "Invert look: mouse", Option::InvertMouse, kRight, 0);
  OptionToggle(scene, page, panel, "InvertPad", "Invert look: pad", Option::InvertPad, kRight, 1);
  OptionToggle(scene, page, panel, "InvertTouch", "Invert look: touch", Option::InvertTouch, kRight, 2);
  OptionToggle(scene, page, panel, "LeftHanded", "Left-handed touch layout", Option::LeftHanded, kRight, 3);
  OptionToggle(scene, page, panel, "LeftShoulder", "Camera over left shoulder", Option::LeftShoulder, kRight,
               4);
  OptionToggle(scene, page, panel, "HideKeyHelp", "Hide key help", Option::HideKeyHelp, kRight, 5);
  OptionToggle(scene, page, panel, "HitFeedback", "Screen feedback on hits", Option::HitFeedback, kRight, 6);
  OptionToggle(scene, page, panel, "AimAssist", "Aim assist (touch)", Option::AimAssist, kRight, 7);
}

void KeysPage(kx::Scene& scene, kx::UiRect& page, OptionsPanel& panel) {
  // Actions 0 to 7 fill the left column and the following ones the right, so action 8 is row 0 on
  // the right. The reset button takes the right column's last row, which leaves room for 15
  // actions in all.
  constexpr int kPerColumn = 8;
  for (int i = 0; i < Korvex::kDesktopActionCount; ++i) {
    const auto action = static_cast<DesktopAction>(i);
    // Caption wants a C string, so the name is first copied into a std::string that lives through
    // the whole pass.
    const std::string name(Korvex::KeyBindings::ActionName(action));
    kx::UiRect& row = Row(scene, page, ("Key" + std::to_string(i)).c_str(), i < kPerColumn ? kLeft : kRight,
                          i % kPerColumn);
    Caption(scene, row, name.c_str(), 0.36f);
    // The button runs from 351 to 611 in the 900 wide row, between the caption's end at 324 and
    // the conflict text's start at 630.
    kx::UiButton& key = ui::Button(scene, row, "KeyButton", "", Vec2(0.39f, 0.5f), Vec2(130, 0),
                                   Vec2(260, kRow.y), [&panel, action] { panel.StartCapture(action); });
    OptionsPanel::KeyRow& r = panel._keyRows[i];
    r.box = key.Object().GetComponent<kx::UiImage>();
    // Relies on ui::Button making its label the button's first child. If that order changes, the
    // key names would no longer be written to the right object.
    r.key = key.GetTransform().Children()[0]->Object().GetComponent<kx::UiText>();
    kx::UiRect& conflict =
        ui::Element(scene, "Conflict", row, Vec2(0.70f, 0), Vec2(1, 1), Vec2(0.5f), Vec2(0), Vec2(0));
    kx::UiText& text = ui::Label(scene, conflict, "", 28, kx::TextAlignH::Left);
    text.SetColor(kx::Vec4(1.0f, 0.55f, 0.45f, 1.0f));
    text.SetRaycastTarget(false);
    r.conflict = &text;
  }
  kx::UiRect& reset = Row(scene, page, "ResetRow", kRight, kPerColumn - 1);
  ui::Button(scene, reset, "ResetKeys", "Reset to defaults", Vec2(0.5f), Vec2(0), Vec2(420, kRow.y),
             [&panel] { panel.ResetKeys(); });
  // Between the last row and the Back button.
  kx::UiRect& hint = ui::Element(scene, "KeysHint", page, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f),
                                 Vec2(0.0f, RowY(kPerColumn - 1) - 54.0f), Vec2(1700.0f, 40.0f));
  kx::UiText& h = ui::Label(scene, hint, "Click a key, then press the new one. Escape cancels.", 26,
                            kx::TextAlignH::Center);
  h.SetColor(ui::kAccent);
  h.SetRaycastTarget(false);
}

// A single centred column starting at row 1, with rows of 1300 units to give the volume tracks
// more travel.
void SoundPage(kx::Scene& scene, kx::UiRect& page, OptionsPanel& panel) {
  OptionSlider(scene, page, panel, "MasterVolume", "Master volume", Option::MasterVolume, 0.0f, 1, 1300.0f);
  OptionSlider(scene, page, panel, "EffectsVolume", "Effects volume", Option::EffectsVolume, 0.0f, 2,
               1300.0f);
  OptionSlider(scene, page, panel, "MusicVolume", "Music volume", Option::MusicVolume, 0.0f, 3, 1300.0f);
}

void GraphicsPage(kx::Scene& scene, kx::UiRect& page, OptionsPanel& panel) {
  OptionChoices(scene, page, panel, "Preset", "Graphics", Option::Graphics, 1,
                {{"Low", 0}, {"Medium", 1}, {"High", 2}});
  // The cap is stored as the frame rate itself, with 0 standing for no cap.
  OptionChoices(scene, page, panel, "FrameCap", "Frame-rate cap", Option::FrameCap, 2,
                {{"30", 30}, {"60", 60}, {"120", 120}, {"144", 144}, {"No cap", 0}});
  // Built by hand because OptionToggle makes 900 wide rows; here the width and the caption's end
  // match the choice rows above, so the box lines up with their first buttons.
  kx::UiRect& row = Row(scene, page, "ShowFrameRate", 0.0f, 3, 1500.0f);
  Caption(scene, row, "Show frame rate", 0.28f);
  kx::UiToggle& toggle = Toggle(scene, row, 0.32f);
  panel._toggles.push_back({Option::ShowFrameRate, &toggle});
  toggle.OnValueChanged().AddListener(
      [&panel](bool on) { panel.SetOption(Option::ShowFrameRate, on ? 1 : 0); });
}
}  // namespace

void BuildOptionPages(kx::Scene& scene, kx::UiRect& panelRect, OptionsPanel& panel,
                      Korvex::SettingsPreview& touch) {
  // The names are indexed by OptionsPage and must keep its order. A new page needs a name here, a
  // case in the switch and room in the row of tabs, whose centres run from -450 to 450 in steps of
  // 300.
  constexpr const char* kNames[] = {"Controls", "Keys", "Sound", "Graphics"};
  for (int i = 0; i < static_cast<int>(OptionsPage::Count); ++i) {
    const auto page = static_cast<OptionsPage>(i);
    kx::UiButton& tab = ui::Button(scene, panelRect, (std::string(kNames[i]) + "Tab").c_str(), kNames[i],
                                   Vec2(0.5f), Vec2(-450.0f + 300.0f * i, 300.0f), Vec2(280, 70),
                                   [&panel, page] { panel.SelectPage(page); });
    panel._tabs[i] = tab.Object().GetComponent<kx::UiImage>();
    kx::UiRect& p = ui::Fill(scene, (std::string(kNames[i]) + "Page").c_str(), panelRect);
    // No page is hidden here. They all fill the same area until SelectPage, first called from the
    // panel's OnStart, leaves one active.
    panel._pages[i] = &p.Object();
    switch (page) {
      case OptionsPage::Controls:
        ControlsPage(scene, p, panel, touch);
        break;
      case OptionsPage::Keys:
        KeysPage(scene, p, panel);
        break;
      case OptionsPage::Sound:
        SoundPage(scene, p, panel);
        break;
      case OptionsPage::Graphics:
        GraphicsPage(scene, p, panel);
        break;
      case OptionsPage::Count:
        break;
    }
  }
}

}  // namespace content::menu
