/*
 * Checks that options reach the parts that use them: camera, sound, frame cap, key map, touch
 * layout and renderer. Start keeps the options and runs the base SetUp, which builds the play rig
 * and calls BuildMore; there they are stored before the applier is added, so it finds them at its
 * start. Later changes are made on MutableOptions and passed on by Apply. The control scheme and
 * the screen settings are global, so TearDown puts them back. The last test does without the rig
 * and uses a bare scene with a renderer.
 */
#include "content/ui/OptionsApplier.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/audio/GameSounds.h"
#include "content/camera/ShoulderSwap.h"
#include "content/military/PlayRig.h"
#include "content/ui/FrameRateLabel.h"
#include "content/ui/KeyHelpLabel.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Listener.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/TPSCamera.h"
#include "game/input/DesktopInputController.h"
#include "game/input/MobileInputController.h"
#include "game/menu/OptionKeys.h"
#include "tests/content/PlayYard.h"

namespace content {
namespace {

namespace keys = Korvex::OptionKeys;
using Korvex::DesktopAction;
using Korvex::Option;

// The play rig with the options applier added last, as the play scenes have it; the test
// stores options first, as a player who set them in the menu.
class OptionsApplierTest : public test::PlayYardTest {
 protected:
  // Left empty on purpose: the rig must not be built until Start knows the stored options and the
  // control scheme.
  void SetUp() override {}
  void TearDown() override {
    SetControlScheme(ControlScheme::KeyboardMouse);
    kx::Screen::Reset();
  }
  // The order matters: the base SetUp builds the scene and so reads both `_stored` and the control
  // scheme, which have to be set by then.
  void Start(std::vector<std::pair<std::string_view, int32_t>> stored, ControlScheme scheme) {
    _stored = std::move(stored);
    SetControlScheme(scheme);
    PlayYardTest::SetUp();
  }
  void BuildMore(kx::Scene& s) override {
    for (const auto& [key, value] : _stored) {
      kx::StoredSettings::SetInt(key, value);
    }
    // One looping source per sound kind, so the effects and music volumes can be told apart by
    // their gains.
    for (auto [name, kind] :
         {std::pair{"Shot", kx::SoundKind::Effects}, std::pair{"Tune", kx::SoundKind::Music}}) {
      auto& source = s.CreateObject(name).AddComponent<kx::AudioSource>();
      source.SetClip(sounds::MusicLoop());
      source.SetLoop(true);
      source.SetKind(kind);
      source.SetPlayOnCreate(true);
      (kind == kx::SoundKind::Effects ? shot : tune) = &source;
    }
    // Added after the sources and the options are in place, so its first pass finds both.
    applier = &AddOptionsApplier(s);
  }
  template <typename T>
  T& Find() {
    // The `true` includes inactive objects. The key help is looked up this way after an option has
    // hidden it.
    T* t = TestScene().FindObjectOfType<T>(true);
    EXPECT_NE(t, nullptr);
    return *t;
  }
  void Pad(kx::PadAxis axis, float v) { platform->Inject(kx::InputEvent::PadAxisEvent(axis, v)); }

  // The keys are views and not copies, so their text has to outlive the fixture; the tests pass
  // constants.
  std::vector<std::pair<std::string_view, int32_t>> _stored;
  OptionsApplier* applier = nullptr;
  kx::AudioSource* shot = nullptr;
  kx::AudioSource* tune = nullptr;
};

TEST_F(OptionsApplierTest, StoredOptionsReachTheirConsumersAtStart) {
  const int32_t jKey = static_cast<int32_t>(kx::KeyCode::J);
  const int32_t iKey = static_cast<int32_t>(kx::KeyCode::I);
  Start({{keys::kFieldOfView, 75},
         {keys::kMasterVolume, 50},
         {keys::kEffectsVolume, 40},
         {keys::kMusicVolume, 20},
         {keys::kFrameCap, 30},
         {keys::kLeftShoulder, 1},
         {keys::kHideKeyHelp, 1},
         {keys::kShowFrameRate, 1},
         {keys::kKeys[static_cast<int>(DesktopAction::Jump)], jKey},
         {keys::kKeys[static_cast<int>(DesktopAction::Forward)], iKey}},
        ControlScheme::KeyboardMouse);
  // One second of frames: time for the view to reach its new angle and for the frame rate label to
  // have a full second to count.
  Step(60);
  auto& camera = Find<Korvex::TPSCamera>();
  EXPECT_FLOAT_EQ(camera.PlayerSettings().NormalFieldOfView(), 75.0f);
  // The setting is exact at once, but the live camera moves towards it, hence the tolerance of
  // half a degree.
  EXPECT_NEAR(camera._mainCamera->FieldOfView(), 75.0f, 0.5f) << "the view settles on it";

  // The master volume multiplies the volume of the sound's kind: 0.5 * 0.4 = 0.2 for the effect,
  // 0.5 * 0.2 = 0.1 for the music.
  EXPECT_NEAR(shot->EffectiveGain(), 0.5f * 0.4f, 1e-5f);
  EXPECT_NEAR(tune->EffectiveGain(), 0.5f * 0.2f, 1e-5f);
  EXPECT_EQ(kx::Screen::TargetFrameRate(), 30);

  EXPECT_TRUE(Find<ShoulderSwap>().OverLeftShoulder());
  EXPECT_LT(camera.PlayerSettings().CamPositionOffset().x, 0.0f) << "the camera slid across";
  EXPECT_FALSE(Find<KeyHelpLabel>().Object().ActiveInHierarchy());
  // The key help names the player's keys.
  EXPECT_EQ(Find<KeyHelpLabel>()._keysText.substr(0, 29), "IASD move  Shift run  J jump ");

  ASSERT_NE(applier->Overlay(), nullptr);
  EXPECT_TRUE(applier->Overlay()->Object().ActiveInHierarchy());
  EXPECT_EQ(applier->Overlay()->Shown(), 60) << "60 frames a second of 1/60 s";

  auto& input = Find<Korvex::DesktopInputController>();
  EXPECT_EQ(input._jumpKeyCode, kx::KeyCode::J);
  Key(kx::KeyCode::W, true);
  Step(10);
  EXPECT_EQ(input.VerticalMovementVar(), 0.0f) << "W no longer walks";
  Key(kx::KeyCode::W, false);
  Key(kx::KeyCode::I, true);
  Step(10);
  EXPECT_GT(input.VerticalMovementVar(), 0.5f);
  Key(kx::KeyCode::I, false);
  Key(kx::KeyCode::Up, true);
  // A longer wait than before, so that what may be left of I's push is not taken for the arrow's.
  Step(40);
  EXPECT_GT(input.VerticalMovementVar(), 0.5f) << "the arrows stay beside the player's keys";
}

TEST_F(OptionsApplierTest, SensitivityScalesTheTurnAndInvertFlipsItPerDevice) {
  Start({}, ControlScheme::KeyboardMouse);
  auto& input = Find<Korvex::DesktopInputController>();
  // The mouse turn is 0.5 * sensitivity / 10: 40 gives 2, and 120 inverted gives -6. The pad turn
  // is 4 * sensitivity / 100: 50 gives 2, and 200 inverted gives -8. Two cases invert one device
  // alone, to show that the other keeps its direction.
  struct Case {
    int32_t mouse;
    int32_t pad;
    bool invertMouse;
    bool invertPad;
    float mouseTurn;
    float padTurn;
  };
  // A mouse 5 pixels up is 0.5 of "Mouse Y"; the stick full up turns 240 degrees a second
  // at pad sensitivity 100, 4 in a frame of 1/60 s.
  const Case cases[] = {
      {40, 100, false, false, 2.0f, 4.0f}, {80, 100, false, false, 4.0f, 4.0f},
      {40, 50, false, false, 2.0f, 2.0f},  {40, 100, true, false, -2.0f, 4.0f},
      {40, 100, false, true, 2.0f, -4.0f}, {120, 200, true, true, -6.0f, -8.0f},
  };
  for (const Case& c : cases) {
    Korvex::PlayerOptions& o = applier->MutableOptions();
    o.Set(Option::MouseSensitivity, c.mouse);
    o.Set(Option::PadSensitivity, c.pad);
    o.Set(Option::InvertMouse, c.invertMouse ? 1 : 0);
    o.Set(Option::InvertPad, c.invertPad ? 1 : 0);
    applier->Apply(o);
    platform->Inject(kx::InputEvent::MouseEvent(0.0f, -5.0f));
    Step(1);
    EXPECT_NEAR(input.VerticalRotationVar(), c.mouseTurn, 1e-4f) << c.mouse << " " << c.invertMouse;
    Pad(kx::PadAxis::RightY, -1.0f);
    Step(1);
    EXPECT_NEAR(input.VerticalRotationVar(), c.padTurn, 1e-4f) << c.pad << " " << c.invertPad;
    // The stick holds its last value until another event changes it. Without this return to the
    // centre and the frame after it, the next case's mouse reading would include the pad's turn.
    Pad(kx::PadAxis::RightY, 0.0f);
    Step(1);
  }
}

TEST_F(OptionsApplierTest, LeftHandedMirrorsTheTouchControlsAndTouchLookInvertsAlone) {
  Start({{keys::kLeftHanded, 1}, {keys::kInvertMouse, 1}}, ControlScheme::Touch);
  kx::Scene& s = TestScene();
  auto rect = [&s](const char* name) {
    kx::SceneObject* o = s.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o->GetComponent<kx::UiRect>();
  };
  ASSERT_TRUE(applier->Mirrored());
  // Built in the right-handed places, seen from the other side.
  EXPECT_EQ(rect("Joystick")->AnchorMin(), kx::Vec2(1.0f, 0.0f));
  EXPECT_EQ(rect("Joystick")->Pivot(), kx::Vec2(0.0f, 0.0f));
  // Mirroring turns an x anchor into 1 - x and flips the sign of the x position, leaving y as it
  // was: anchor 0 with 380 becomes anchor 1 with -380.
  EXPECT_EQ(rect("Joystick")->AnchoredPosition(), kx::Vec2(-380.0f, 70.0f));
  // For a stretched area the two x anchors also change places, so that the minimum stays below the
  // maximum: the right half, 0.5 to 1, becomes 0 to 0.5.
  EXPECT_EQ(rect("LookArea")->AnchorMin(), kx::Vec2(0.0f));
  EXPECT_EQ(rect("LookArea")->AnchorMax(), kx::Vec2(0.5f, 1.0f));
  // Kept for the end of the test, where turning the option off has to give the same y and the
  // opposite x.
  const kx::Vec2 fire = rect("FireButton")->AnchoredPosition();
  EXPECT_GT(fire.x, 0.0f) << "fire moves to the left edge";

  // A drag up the look area (now on the left half), with and without touch invert; the
  // mouse's invert is not the touch screen's.
  auto& input = Find<Korvex::MobileInputController>();
  auto& ui = s.System<kx::UiSystem>();
  // Presses, moves 20 units and reads the turn in the frame of the move, before the finger lifts.
  // The start point and distance are the same in both drags, so their turns can be compared. The
  // release gets its own frame, so the next drag starts with no finger down.
  auto drag = [&] {
    const kx::Vec2 at(200.0f, 300.0f);
    ui.InjectPointer(0, kx::PointerPhase::Down, at);
    Step(1);
    ui.InjectPointer(0, kx::PointerPhase::Move, at + kx::Vec2(0.0f, 20.0f));
    Step(1);
    const float turn = input.VerticalRotationVar();
    ui.InjectPointer(0, kx::PointerPhase::Up, at + kx::Vec2(0.0f, 20.0f));
    Step(1);
    return turn;
  };
  const float plain = drag();
  // Also guards the invert check below: a turn of 0 would equal its own negative and pass without
  // proving anything.
  EXPECT_NE(plain, 0.0f) << "the left half turns the view";
  applier->MutableOptions().Set(Option::InvertTouch, 1);
  applier->Apply(applier->Options());
  EXPECT_FLOAT_EQ(drag(), -plain);

  // Off again: back where the scene put them.
  applier->MutableOptions().Set(Option::LeftHanded, 0);
  // Turning the option off has to undo the mirroring on the running scene, without a reload.
  applier->Apply(applier->Options());
  EXPECT_EQ(rect("Joystick")->AnchorMin(), kx::Vec2(0.0f));
  EXPECT_EQ(rect("Joystick")->AnchoredPosition(), kx::Vec2(380.0f, 70.0f));
  EXPECT_EQ(rect("FireButton")->AnchoredPosition(), kx::Vec2(-fire.x, fire.y));

  // Last, as a pad in use hides the touch controls: a pad paired with the phone has its own sensitivity and
  // invert.
  applier->MutableOptions().Set(Option::PadSensitivity, 50);
  applier->MutableOptions().Set(Option::InvertPad, 1);
  applier->Apply(applier->Options());
  Pad(kx::PadAxis::RightY, -1.0f);
  Step(1);
  // Full stick is 240 degrees a second. At sensitivity 50 and a frame of 1/60 s that makes 2
  // degrees, negative because the pad is inverted.
  EXPECT_NEAR(input.VerticalRotationVar(), -240.0f * 0.5f / 60.0f, 1e-4f);
  Pad(kx::PadAxis::RightY, 0.0f);
  Step(1);
}

// A bare scene with a renderer: the preset's knobs and the cap, at start and on change.
using OptionsRendererTest = kx::test::EngineTest;

TEST_F(OptionsRendererTest, ThePresetSetsTheRendererAndTheCapThePacer) {
  // Added before the applier, so the renderer is there when the stored preset is first applied.
  auto& renderer = TestEngine().AddService<kx::Renderer>();
  kx::StoredSettings::SetInt(keys::kGraphics, 0);
  kx::StoredSettings::SetInt(keys::kFrameCap, 144);
  OptionsApplier& a = AddOptionsApplier(TestScene());
  Step(1);
  EXPECT_EQ(renderer.Quality(), Korvex::PlayerOptions::QualityOf(Korvex::GraphicsPreset::Low));
  EXPECT_EQ(kx::Screen::TargetFrameRate(), 144);
  // Each step up gives more of every knob: a finer shadow, a farther view (0: the whole
  // view), a sharper world, a finer far ground.
  auto reach = [](float d) { return d <= 0.0f ? 1e9f : d; };
  // A copy, because `q` in the loop refers to the renderer's current quality, which the next Apply
  // changes.
  kx::RenderQuality below = renderer.Quality();
  for (auto preset : {Korvex::GraphicsPreset::Medium, Korvex::GraphicsPreset::High}) {
    a.MutableOptions().Set(Option::Graphics, static_cast<int32_t>(preset));
    a.Apply(a.Options());
    const kx::RenderQuality& q = renderer.Quality();
    EXPECT_EQ(q, Korvex::PlayerOptions::QualityOf(preset));
    EXPECT_GT(q.shadowMapSize, below.shadowMapSize);
    // A draw distance of 0 means no limit, so `reach` turns it into a huge number before
    // comparing. As plain numbers, 0 would count as nearer than a limit of, say, 400.
    EXPECT_GT(reach(q.drawDistance), reach(below.drawDistance));
    // Two neighbouring presets may share a render scale, so equal is allowed here; the other three
    // knobs have to change at both steps.
    EXPECT_GE(q.renderScale, below.renderScale);
    // For this knob smaller is finer, so the comparison runs the other way.
    EXPECT_LT(q.lodScale, below.lodScale);
    below = q;
  }
  // After the loop `below` holds the values of the High preset.
  EXPECT_FLOAT_EQ(below.renderScale, 1.0f) << "high draws at the full size";
  EXPECT_FLOAT_EQ(below.lodScale, 1.0f) << "and the ground as fine as it asks";
  a.MutableOptions().Set(Option::FrameCap, 0);
  a.Apply(a.Options());
  EXPECT_EQ(kx::Screen::TargetFrameRate(), 0) << "no cap";
  // This fixture has no TearDown of its own to reset the screen, so the test does it.
  kx::Screen::Reset();
}

}  // namespace
}  // namespace content
