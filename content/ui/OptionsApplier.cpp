/*
 * Carries the player's saved options into the running scene. At start the applier looks up its
 * targets once, loads the options and applies them; later calls to Apply reuse those references. A
 * target the scene does not have leaves an empty reference, and Apply passes over it. Most
 * settings are simply written again on each call, while the start shoulder and the mirrored touch
 * layout keep a flag, because repeating them would undo something. AddOptionsApplier creates the
 * component along with the frame-rate overlay it shows or hides.
 */
#include "content/ui/OptionsApplier.h"

#include <string>

#include "content/camera/ShoulderSwap.h"
#include "content/ui/FrameRateLabel.h"
#include "content/ui/KeyHelpLabel.h"
#include "content/ui/TouchLayout.h"
#include "content/ui/UiKit.h"
#include "engine/audio/Listener.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/camera/TPSCamera.h"
#include "game/input/DesktopInputController.h"
#include "game/input/MobileInputController.h"

namespace content {

using Korvex::Option;

namespace {
// The key help in the player's own keys (the scene's text names the default ones).
void WriteKeyHelp(KeyHelpLabel& help, const Korvex::KeyBindings& keys) {
  using A = Korvex::DesktopAction;
  // Short, as the scene's own help writes them.
  auto name = [&keys](A a) -> std::string {
    const kx::KeyCode k = keys.Key(a);
    return k == kx::KeyCode::LeftShift ? "Shift"
           : k == kx::KeyCode::Escape  ? "Esc"
                                       : Korvex::DesktopInputController::KeyDisplayName(k);
  };
  // Joined without spaces: with W, A, S and D bound it reads "WASD". The driving text below keeps
  // them apart, since there they come in pairs.
  const std::string move = name(A::Forward) + name(A::Left) + name(A::Back) + name(A::Right);
  help._keysText = move + " move  " + name(A::Run) + " run  " + name(A::Jump) + " jump  " + name(A::Crouch) +
                   " crouch\nClick fire  1-9 guns  " + name(A::Reload) + " reload  " + name(A::Grenade) +
                   " grenade\n" + name(A::ShoulderSwap) + " shoulder  " + name(A::Pause) + " pause";
  // Only the two keyboard texts are rewritten; the pad texts stay as the scene set them.
  help._keysDrivingText = name(A::Forward) + " " + name(A::Back) + " throttle  " + name(A::Left) + " " +
                          name(A::Right) + " steer  " + name(A::Brake) + " brake\n" + name(A::Use) +
                          " get out  " + name(A::ShoulderSwap) + " shoulder  " + name(A::Pause) + " pause";
}
}  // namespace

void OptionsApplier::OnStart() {
  // The lookup has to come first, as Apply reaches scene objects only through the references it
  // fills.
  FindConsumers();
  Apply(Korvex::PlayerOptions::Load());
}

void OptionsApplier::FindConsumers() {
  kx::Scene& scene = GetScene();
  _desktop = scene.FindObjectOfType<Korvex::DesktopInputController>(true);
  _mobile = scene.FindObjectOfType<Korvex::MobileInputController>(true);
  _camera = scene.FindObjectOfType<Korvex::TPSCamera>(true);
  _shoulder = scene.FindObjectOfType<ShoulderSwap>(true);
  _keyHelp = scene.FindObjectOfType<KeyHelpLabel>(true);
  if (kx::SceneObject* controls = scene.Find("TouchControls")) {
    _touchControls = controls->GetComponent<kx::UiRect>();
  }
}

void OptionsApplier::Apply(const Korvex::PlayerOptions& options) {
  // Keeps a copy, so Options() reports what was applied last. A caller that edited through
  // MutableOptions may pass that same object back.
  _options = options;
  if (Korvex::DesktopInputController* d = _desktop.Get()) {
    d->_mouseSensitivity = options.MouseSensitivity();
    d->_padSensitivity = options.PadSensitivity();
    d->_invertMouseY = options.On(Option::InvertMouse);
    d->_invertPadY = options.On(Option::InvertPad);
    d->SetBindings(options.Keys());
  }
  if (Korvex::MobileInputController* m = _mobile.Get()) {
    // The touch controller also reads a pad, so the pad settings go to both controllers.
    m->_padSensitivity = options.PadSensitivity();
    m->_invertTouchY = options.On(Option::InvertTouch);
    m->_invertPadY = options.On(Option::InvertPad);
  }
  if (Korvex::TPSCamera* c = _camera.Get()) {
    c->SetNormalFieldOfView(static_cast<float>(options.Get(Option::FieldOfView)));
  }
  // The start side only: the swap key moves the camera during play.
  if (ShoulderSwap* s = _shoulder.Get(); s && !_shoulderSet) {
    s->SetLeftShoulder(options.On(Option::LeftShoulder));
    _shoulderSet = true;
  }
  if (KeyHelpLabel* help = _keyHelp.Get()) {
    if (!(options.Keys() == Korvex::KeyBindings::Defaults())) {
      WriteKeyHelp(*help, options.Keys());
    }
    if (options.On(Option::HideKeyHelp)) {
      help->Object().SetActive(false);
    }
  }
  // Mirroring flips the layout from its present state, so it runs only when the option and
  // _mirrored differ. With the option on, the first Apply mirrors and a second one does nothing;
  // turning it off flips the layout back.
  if (kx::UiRect* touch = _touchControls.Get(); touch && options.On(Option::LeftHanded) != _mirrored) {
    ui::MirrorLayout(*touch);
    _mirrored = !_mirrored;
  }
  // Volumes and the frame cap are set through static calls, so they take effect whatever objects
  // the scene holds.
  kx::Listener::SetMasterVolume(options.Volume(Option::MasterVolume));
  kx::Listener::SetKindVolume(kx::SoundKind::Effects, options.Volume(Option::EffectsVolume));
  kx::Listener::SetKindVolume(kx::SoundKind::Music, options.Volume(Option::MusicVolume));
  kx::Screen::SetTargetFrameRate(options.Get(Option::FrameCap));
  // The renderer is reached through the running engine; with no engine or no renderer the quality
  // is left alone and the rest still applies.
  if (kx::Engine::HasCurrent()) {
    if (auto* renderer = kx::Engine::Current().FindService<kx::Renderer>()) {
      renderer->SetQuality(Korvex::PlayerOptions::QualityOf(options.Graphics()));
    }
  }
  if (FrameRateLabel* o = _overlay.Get()) {
    o->Object().SetActive(options.On(Option::ShowFrameRate));
  }
}

OptionsApplier& AddOptionsApplier(kx::Scene& scene) {
  auto& object = scene.CreateObject("PlayerOptions");
  auto& applier = object.AddComponent<OptionsApplier>();
  // Its own canvas, above every other one.
  auto& canvas = scene.CreateObject("FrameRateCanvas").AddComponent<kx::Canvas>();
  // Being on top, the overlay could catch presses meant for the controls below, so its box and
  // text are both taken out of raycasts.
  canvas.SetSortOrder(1000);
  // Bottom middle: the corners hold the health bar, the radar, the key help and the touch
  // controls.
  kx::UiRect& box = ui::Element(scene, "FrameRate", canvas, kx::Vec2(0.5f, 0.0f), kx::Vec2(0.5f, 0.0f),
                                kx::Vec2(0.5f, 0.0f), kx::Vec2(0.0f, 12.0f), kx::Vec2(170.0f, 50.0f));
  ui::Box(box, ui::kShade).SetRaycastTarget(false);
  kx::UiText& text = ui::Label(scene, box, "", 32, kx::TextAlignH::Center, kx::FontStyle::Bold);
  text.SetRaycastTarget(false);
  // The component sits on the box, not on the text, so switching its object hides the shade and
  // the number together.
  auto& label = box.Object().AddComponent<FrameRateLabel>();
  label._text = &text;
  // Hidden until Apply, first called from OnStart, reads the player's choice.
  box.Object().SetActive(false);
  applier._overlay = &label;
  return applier;
}

}  // namespace content
