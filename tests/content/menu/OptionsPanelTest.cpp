/*
 * Drives the menu's settings panel with injected pointer and key events and with direct slider
 * changes, then checks what shows on screen, what lands in the store and what takes effect. The
 * fixture registers a menu scene whose build function refills `parts`, so the lookup helpers work
 * on the objects of the latest load and need OpenSettings to have run first. One test carries
 * options across a closed store and a rebuilt menu; the other follows key capture, shared keys and
 * reset.
 */
#include "content/menu/OptionsPanel.h"

#include <string>

#include <gtest/gtest.h>

#include "content/menu/MenuScene.h"
#include "content/ui/FrameRateLabel.h"
#include "content/ui/OptionsApplier.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "engine/platform/Screen.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/menu/Genel.h"
#include "game/menu/OptionKeys.h"
#include "game/menu/SaveLoad.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

namespace keys = Korvex::OptionKeys;
using Korvex::DesktopAction;
using kx::StoredSettings;

using kx::test::FindUnder;

// The menu's settings panel as the game builds it, tapped where a finger would land.
class OptionsPanelTest : public kx::test::EngineTest {
 protected:
  // The platform service is what Press injects keys into. The build function captures `this` and
  // overwrites `parts` on a load, so references taken from `parts` before a LoadSceneNow must not
  // be used after it.
  OptionsPanelTest() {
    platform = &TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
    TestEngine().RegisterScene("Menu", kMenuBuildIndex, [this](kx::Scene& s) { parts = BuildMenuParts(s); });
  }
  // The frame cap set through the panel lives in kx::Screen, outside the test's engine, and would
  // otherwise carry over into the next test.
  ~OptionsPanelTest() override { kx::Screen::Reset(); }

  // The screen size goes to the loaded scene's own UiSystem, so it can be set no earlier than
  // this. It has to come before the first tap, whose point is worked out from screen rectangles.
  void OpenSettings() {
    TestEngine().LoadSceneNow("Menu");
    TestScene().System<kx::UiSystem>().SetScreenSize(kx::Vec2(1280, 720));
    Step(1);
    Tap(*parts.home, "SettingsButton");
  }
  kx::SceneObject& Find(std::string_view name) {
    kx::SceneObject* o = FindUnder(*parts.settingsPanel, name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Rows reuse child names such as Track, Value and Box, so the row is found first and the element
  // is then looked up under it.
  kx::SceneObject& Find(std::string_view parent, std::string_view name) {
    kx::SceneObject* o = FindUnder(Find(parent), name);
    EXPECT_NE(o, nullptr) << parent << "/" << name;
    return *o;
  }
  void Tap(kx::SceneObject& root, std::string_view name) { TapAt(*FindUnder(root, name)); }
  // Taps the middle of the element: a rectangle from (100, 40) to (300, 80) is tapped at (200,
  // 60). The pointer event names a position and not the object, so the UI system has to find the
  // target itself. Down and up get a frame each. The ASSERT leaves this helper alone; the calling
  // test carries on.
  void TapAt(kx::SceneObject& o) {
    ASSERT_TRUE(o.ActiveInHierarchy()) << o.Name() << " is not on screen";
    const kx::ScreenRect r = o.GetComponent<kx::UiRect>()->GetScreenRect();
    const kx::Vec2 at = (r.min + r.max) * 0.5f;
    auto& ui = TestScene().System<kx::UiSystem>();
    ui.InjectPointer(0, kx::PointerPhase::Down, at);
    Step(1);
    ui.InjectPointer(0, kx::PointerPhase::Up, at);
    Step(1);
  }
  // One frame with the key down and one with it up, so the next Press starts from a released key.
  void Press(kx::KeyCode key) {
    platform->Inject(kx::InputEvent::KeyEvent(key, true));
    Step(1);
    platform->Inject(kx::InputEvent::KeyEvent(key, false));
    Step(1);
  }
  // The text of an element of a row: its own, or its label's.
  std::string Text(std::string_view row, std::string_view name) {
    kx::SceneObject& o = Find(row, name);
    if (auto* t = o.GetComponent<kx::UiText>()) {
      return t->Text();
    }
    // A button has no text of its own, so its Label child is read. The "<missing>" text makes a
    // comparison fail with a readable value where there is no label.
    kx::SceneObject* label = FindUnder(o, "Label");
    return label ? label->GetComponent<kx::UiText>()->Text() : "<missing>";
  }
  // Key rows are named by the action's enum number: an action of value 3 has the row "Key3". The
  // same number indexes keys::kKeys.
  std::string KeyLabel(int action) { return Text("Key" + std::to_string(action), "KeyButton"); }
  std::string Conflict(int action) { return Text("Key" + std::to_string(action), "Conflict"); }
  // A chosen button is told by its tint: the red channel of its image is above 0.9.
  bool Lit(std::string_view row, std::string_view button) {
    return Find(row, button).GetComponent<kx::UiImage>()->Color().x > 0.9f;
  }

  kx::PlatformService* platform = nullptr;
  MenuParts parts;
};

TEST_F(OptionsPanelTest, EachPageChangesItsOptionsAtOnceAndARestartShowsThemAgain) {
  ASSERT_TRUE(Korvex::SaveLoad::SavePlayerPreferences());
  OpenSettings();
  // Joins the names of the open pages, so one comparison proves both that the right page is open
  // and that the other three are closed. Two open pages would read "ControlsPage KeysPage ".
  auto shownPages = [&] {
    std::string shown;
    for (const char* p : {"ControlsPage", "KeysPage", "SoundPage", "GraphicsPage"}) {
      shown += Find(p).ActiveSelf() ? std::string(p) + " " : "";
    }
    return shown;
  };
  EXPECT_EQ(shownPages(), "ControlsPage ");
  Find("FieldOfView", "Track").GetComponent<kx::UiSlider>()->SetValue(85.0f);
  // No Step lies between the slider change and this read, so the option has to be stored within
  // SetValue itself.
  EXPECT_EQ(StoredSettings::GetInt(keys::kFieldOfView), 85);
  EXPECT_EQ(Text("FieldOfView", "Value"), "85");
  // The save file's touch slider shows its value too, and Undo puts both back.
  EXPECT_EQ(Text("LookSensitivity", "Value"), "30");
  Find("LookSensitivity", "Track").GetComponent<kx::UiSlider>()->SetValue(55.0f);
  EXPECT_EQ(Text("LookSensitivity", "Value"), "55");
  // Undo must leave the field of view alone: its 85 is read back after the restart below.
  Tap(*parts.settingsPanel, "UndoButton");
  EXPECT_EQ(Text("LookSensitivity", "Value"), "30");
  TapAt(Find("InvertPad", "Box"));
  EXPECT_EQ(StoredSettings::GetInt(keys::kInvertPad), 1);

  Tap(*parts.settingsPanel, "GraphicsTab");
  EXPECT_EQ(shownPages(), "GraphicsPage ");
  // No preset has been chosen yet, so this is the default one.
  EXPECT_TRUE(Lit("Preset", "Medium"));
  Tap(*parts.settingsPanel, "Low");
  Tap(*parts.settingsPanel, "30");
  EXPECT_TRUE(Lit("Preset", "Low"));
  EXPECT_FALSE(Lit("Preset", "Medium"));
  EXPECT_EQ(StoredSettings::GetInt(keys::kGraphics), 0);
  EXPECT_EQ(kx::Screen::TargetFrameRate(), 30) << "in force in the menu at once";
  // The overlay object exists before the option is turned on; the box switches whether it is
  // active.
  ASSERT_NE(parts.applier->Overlay(), nullptr);
  EXPECT_FALSE(parts.applier->Overlay()->Object().ActiveInHierarchy());
  TapAt(Find("ShowFrameRate", "Box"));
  EXPECT_TRUE(parts.applier->Overlay()->Object().ActiveInHierarchy());

  Tap(*parts.settingsPanel, "SoundTab");
  EXPECT_EQ(shownPages(), "SoundPage ");
  Find("MusicVolume", "Track").GetComponent<kx::UiSlider>()->SetValue(25.0f);
  Step(1);
  EXPECT_EQ(StoredSettings::GetInt(keys::kMusicVolume), 25);
  const kx::AudioSource& music = *parts.switches->muzikSes;
  // 25 on the slider is a factor of 0.25 on the source's own volume. The master volume is still at
  // its default and must add no factor of its own.
  EXPECT_NEAR(music.EffectiveGain(), Genel::kMusicVolume * 0.25f, 1e-5f) << "the menu music follows";

  // A new start of the game: the store closed and the menu built again.
  StoredSettings::Close();
  // Clears the cap of 30 still in force, so the 30 checked below has to come from the store.
  kx::Screen::Reset();
  OpenSettings();
  EXPECT_FLOAT_EQ(Find("FieldOfView", "Track").GetComponent<kx::UiSlider>()->Value(), 85.0f);
  EXPECT_EQ(kx::Screen::TargetFrameRate(), 30);
  Tap(*parts.settingsPanel, "GraphicsTab");
  EXPECT_TRUE(Lit("Preset", "Low"));
  EXPECT_TRUE(Lit("FrameCap", "30"));
  EXPECT_TRUE(parts.applier->Overlay()->Object().ActiveInHierarchy());
  Tap(*parts.settingsPanel, "SoundTab");
  EXPECT_FLOAT_EQ(Find("MusicVolume", "Track").GetComponent<kx::UiSlider>()->Value(), 25.0f);
}

TEST_F(OptionsPanelTest, AKeyIsCapturedEscapeCancelsAndASharedKeyShowsOnBothRows) {
  OpenSettings();
  Tap(*parts.settingsPanel, "KeysTab");
  const int jump = static_cast<int>(DesktopAction::Jump);
  const int crouch = static_cast<int>(DesktopAction::Crouch);
  EXPECT_EQ(KeyLabel(jump), "Space");

  TapAt(Find("Key" + std::to_string(jump), "KeyButton"));
  EXPECT_EQ(parts.options->Capturing(), DesktopAction::Jump);
  EXPECT_EQ(KeyLabel(jump), "Press a key");
  Press(kx::KeyCode::Escape);
  // Count is what Capturing gives when no key is awaited.
  EXPECT_EQ(parts.options->Capturing(), DesktopAction::Count);
  EXPECT_EQ(KeyLabel(jump), "Space");
  // A cancelled capture writes nothing, not even the default key it falls back to.
  EXPECT_FALSE(StoredSettings::HasKey(keys::kKeys[jump]));

  TapAt(Find("Key" + std::to_string(jump), "KeyButton"));
  Press(kx::KeyCode::Alpha3);
  // A refused key leaves the capture open, so C below is taken without a second tap on the row.
  EXPECT_EQ(parts.options->Capturing(), DesktopAction::Jump) << "the gun digits are not taken";
  Press(kx::KeyCode::C);
  EXPECT_EQ(parts.options->Capturing(), DesktopAction::Count);
  EXPECT_EQ(StoredSettings::GetInt(keys::kKeys[jump]), static_cast<int32_t>(kx::KeyCode::C));
  EXPECT_EQ(KeyLabel(jump), "C");
  // C is also the default of Crouch. The key is accepted all the same, and both rows name the
  // other action.
  EXPECT_EQ(Conflict(jump), "also Crouch");
  EXPECT_EQ(Conflict(crouch), "also Jump");
  EXPECT_EQ(Conflict(static_cast<int>(DesktopAction::Reload)), "");

  // The player settles it by moving the other one.
  TapAt(Find("Key" + std::to_string(crouch), "KeyButton"));
  Press(kx::KeyCode::X);
  // Moving Crouch to X clears the text on Jump's row too, though that row was not touched.
  EXPECT_EQ(Conflict(jump), "");
  EXPECT_EQ(Conflict(crouch), "");

  Tap(*parts.settingsPanel, "ResetKeys");
  EXPECT_EQ(KeyLabel(jump), "Space");
  EXPECT_EQ(KeyLabel(crouch), "C");
  // The reset has to reach the store as well as the labels.
  EXPECT_EQ(StoredSettings::GetInt(keys::kKeys[crouch]), static_cast<int32_t>(kx::KeyCode::C));
}

}  // namespace
}  // namespace content
