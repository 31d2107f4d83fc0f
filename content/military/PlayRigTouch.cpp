#include <functional>
#include <string>

#include "content/military/PlayRig.h"
#include "content/military/PlayRigParts.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/flow/MobileInputControllerGN.h"
#include "game/flow/Tags.h"
#include "game/input/MobileInputController.h"
#include "game/input/Touchpad.h"
#include "game/input/VirtualJoystick.h"

namespace content::playrig {

namespace {

using Korvex::MobileInputController;
using kx::Vec2;
using ui::Element;

const kx::Vec4 kPadColor{0.9f, 0.92f, 0.95f, 0.16f};
const kx::Vec4 kKnobColor{0.95f, 0.95f, 0.92f, 0.55f};
const kx::Vec4 kButtonColor{0.08f, 0.1f, 0.12f, 0.5f};
const kx::Vec4 kFireColor{0.55f, 0.12f, 0.08f, 0.6f};

// A translucent button whose press and release call the controller's handlers; anchored at
// a screen corner or edge, placed by its centre.
kx::UiButton& TouchButton(kx::Scene& scene, kx::Component& parent, const char* name, const char* text,
                          const Vec2& anchor, const Vec2& centre, const Vec2& size, const kx::Vec4& color,
                          std::function<void()> onPress, std::function<void()> onRelease = {}) {
  kx::UiRect& r = Element(scene, name, parent, anchor, anchor, Vec2(0.5f), centre, size);
  ui::Box(r, color);
  auto& button = r.Object().AddComponent<kx::UiButton>();
  ui::Label(scene, r, text, size.y >= 150.0f ? 44.0f : 30.0f, kx::TextAlignH::Center, kx::FontStyle::Bold);
  button.OnPress().AddListener(std::move(onPress));
  if (onRelease) {
    button.OnRelease().AddListener(std::move(onRelease));
  }
  return button;
}

// Shown while playing with keyboard and mouse once a finger touches the screen: the touch
// controls are a tap away. Taking them builds the scene again with the touch scheme.
class TouchOffer : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> panel;

  void OnUpdate() override {
    if (!panel || panel->ActiveSelf() || declined) {
      return;
    }
    for (int i = 0; i < kx::Input::TouchCount(); ++i) {
      if (kx::Input::GetTouch(i).phase == kx::TouchPhase::Began) {
        panel->SetActive(true);
        kx::Cursor::SetLockState(kx::CursorLockMode::None);
        kx::Cursor::SetVisible(true);
        return;
      }
    }
  }
  void Take() {
    SetControlScheme(ControlScheme::Touch);
    kx::Scenes::Load(GetScene().Name());
  }
  void Decline() {
    declined = true;
    if (panel) {
      panel->SetActive(false);
    }
    kx::Cursor::SetLockState(kx::CursorLockMode::Locked);
    kx::Cursor::SetVisible(false);
  }

 private:
  bool declined = false;
};

// Takes the touch controls off the screen while a pad is the device in use, and puts them
// back once the screen (or the mouse, or the keys) is used. It switches only their root, so
// the controller's own choices below it (driving set, scope button) stay as they are.
class HiddenWhileAPadIsUsed : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> controls;

  void OnUpdate() override {
    const bool shown = kx::Input::LastDevice() != kx::InputDevice::Pad;
    if (controls && controls->ActiveSelf() != shown) {
      controls->SetActive(shown);
    }
  }
  void OnTrace(kx::TraceWriter& trace) const override {
    trace.Field("shown", controls && controls->ActiveSelf());
  }
};

void BuildOnFootSet(kx::Scene& scene, kx::Component& canvas, MobileInputController& input) {
  // Lower left: the joystick, its pivot at its lower right corner.
  kx::UiRect& pad = Element(scene, "Joystick", canvas, Vec2(0.0f), Vec2(0.0f), Vec2(1.0f, 0.0f),
                            Vec2(380, 70), Vec2(300, 300));
  kx::UiImage& padImage = ui::Box(pad, kPadColor);
  kx::UiRect& knob =
      Element(scene, "Knob", pad, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(130, 130));
  kx::UiImage& knobImage = ui::Box(knob, kKnobColor);
  auto& stick = pad.Object().AddComponent<Korvex::VirtualJoystick>();
  stick._imgBackground = &padImage;
  stick._imgJoystick = &knobImage;
  input._joystick = &stick;
  input._playerOutCarObjects.emplace_back(&pad.Object());

  // Bottom right, above the ammunition: fire, with jump, crouch, reload, grenade and scope
  // around it within reach of the right thumb.
  const Vec2 corner(1.0f, 0.0f);
  MobileInputController* in = &input;
  const struct {
    const char* name;
    const char* text;
    Vec2 centre;
    Vec2 size;
    kx::Vec4 color;
    std::function<void()> press;
    std::function<void()> release;
  } buttons[] = {
      {"FireButton", "FIRE", Vec2(-170, 300), Vec2(210, 210), kFireColor, [in] { in->FirePressedTrue(); },
       [in] { in->FirePressedFalse(); }},
      {"JumpButton", "JUMP", Vec2(-390, 250), Vec2(140, 140), kButtonColor, [in] { in->Jump(); }, {}},
      {"CrouchButton", "CROUCH", Vec2(-390, 410), Vec2(140, 140), kButtonColor, [in] { in->Crouch(); }, {}},
      {"ReloadButton", "RELOAD", Vec2(-170, 500), Vec2(140, 120), kButtonColor, [in] { in->Reload(); }, {}},
      {"GunButton",
       "GUN",
       Vec2(-410, 90),
       Vec2(140, 110),
       kButtonColor,
       [in] { in->UpdateWeaponIndex(); },
       {}},
  };
  for (const auto& b : buttons) {
    kx::UiButton& button =
        TouchButton(scene, canvas, b.name, b.text, corner, b.centre, b.size, b.color, b.press, b.release);
    input._playerOutCarObjects.emplace_back(&button.Object());
  }
  kx::UiButton& grenade = TouchButton(
      scene, canvas, "GrenadeButton", "GRENADE", corner, Vec2(-560, 330), Vec2(150, 120), kButtonColor,
      [in] { in->GrenadeStart(); }, [in] { in->GrenadeThrow(); });
  kx::UiRect& count = Element(scene, "GrenadeCount", grenade, Vec2(1.0f), Vec2(1.0f), Vec2(0.5f),
                              Vec2(-14, -14), Vec2(44, 44));
  ui::Box(count, ui::kAccent).SetRaycastTarget(false);
  input.bombaText = &ui::Label(scene, count, "2", 30, kx::TextAlignH::Center, kx::FontStyle::Bold);
  input.bombaGame = &grenade.Object();
  input._playerOutCarObjects.emplace_back(&grenade.Object());

  kx::UiButton& scope = TouchButton(scene, canvas, "ScopeButton", "SCOPE", corner, Vec2(-390, 570),
                                    Vec2(140, 120), kButtonColor, [in] { in->ScopePressed(); });
  input._scopeButton = &scope.Object();

  kx::UiRect& thrown =
      Element(scene, "GrenadeOut", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, 140), Vec2(300, 60));
  ui::Box(thrown, ui::kShade).SetRaycastTarget(false);
  ui::Label(scene, thrown, "Grenade out!", 34, kx::TextAlignH::Center, kx::FontStyle::Bold)
      .SetColor(ui::kAccent);
  thrown.Object().SetActive(false);
  input.bombaAttimi = &thrown.Object();
}

void BuildDrivingSet(kx::Scene& scene, kx::Component& canvas, MobileInputController& input) {
  MobileInputController* in = &input;
  const struct {
    const char* name;
    const char* text;
    Vec2 anchor;
    Vec2 centre;
    std::function<void()> press;
    std::function<void()> release;
  } pedals[] = {
      {"SteerLeft", "<", Vec2(0.0f), Vec2(130, 160), [in] { in->CarLeftActivate(); },
       [in] { in->CarLeftDeactivate(); }},
      {"SteerRight", ">", Vec2(0.0f), Vec2(330, 160), [in] { in->CarRightActivate(); },
       [in] { in->CarRightDeactivate(); }},
      {"Accelerate", "GAS", Vec2(1.0f, 0.0f), Vec2(-150, 360), [in] { in->CarFwdActivate(); },
       [in] { in->CarFwdDeactivate(); }},
      {"Reverse", "REV", Vec2(1.0f, 0.0f), Vec2(-150, 190), [in] { in->CarBwdActivate(); },
       [in] { in->CarBwdDeactivate(); }},
      {"Brake", "BRAKE", Vec2(1.0f, 0.0f), Vec2(-340, 190), [in] { in->BrakePressed(); },
       [in] { in->BrakeDontPressed(); }},
      {"GetOut", "EXIT", Vec2(1.0f, 0.0f), Vec2(-340, 360), [in] { in->Use(); }, {}},
  };
  for (const auto& p : pedals) {
    kx::UiButton& button = TouchButton(scene, canvas, p.name, p.text, p.anchor, p.centre, Vec2(160, 140),
                                       kButtonColor, p.press, p.release);
    input._playerInCarObjects.emplace_back(&button.Object());
  }
}

}  // namespace

Korvex::MobileInputController& BuildTouchInput(kx::Scene& scene) {
  auto& object = scene.CreateObject("InputController");
  object.SetTag(Korvex::Tags::InputController);
  auto& input = object.AddComponent<MobileInputController>();
  input._runSupported = true;
  input._shootingLayers = AimLayers();
  object.AddComponent<Korvex::MobileInputControllerGN>();
  // The touch scheme points with a finger (or the mouse standing in for one).
  kx::Cursor::SetLockState(kx::CursorLockMode::None);
  kx::Cursor::SetVisible(true);
  return input;
}

void BuildTouchHud(kx::Scene& scene, const Hud& hud, MobileInputController& input) {
  // All the touch controls under one root, which goes while a pad is in use.
  kx::UiRect& root = ui::Fill(scene, "TouchControls", *hud.canvas);
  input.Object().AddComponent<HiddenWhileAPadIsUsed>().controls = &root.Object();
  // The right half turns the view; the buttons, made after it, lie on top of it.
  kx::UiRect& look =
      Element(scene, "LookArea", root, Vec2(0.5f, 0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
  ui::Box(look, kx::Vec4(0.0f));
  auto& touchpad = look.Object().AddComponent<Korvex::Touchpad>();
  // The sensitivities the settings panel stores.
  touchpad._saveData = true;
  input._touchpads.emplace_back(&touchpad);

  BuildOnFootSet(scene, root, input);
  BuildDrivingSet(scene, root, input);
  kx::UiButton& pause = TouchButton(scene, root, "PauseButton", "II", Vec2(0.5f, 1.0f), Vec2(0, -60),
                                    Vec2(110, 80), kButtonColor, [] {});
  pause.OnClick().AddListener([in = &input] { in->StopResume(); });
  input._independentGameObjects.emplace_back(&pause.Object());

  // The prompts become taps; the key help has no keys to tell of. The car prompt moves above
  // the look area, which would otherwise take the taps on its right half.
  if (hud.carPrompt) {
    hud.carPrompt->GetTransform().SetParent(&root.GetTransform(), false);
    if (auto* box = hud.carPrompt->GetComponent<kx::UiImage>()) {
      box->SetRaycastTarget(true);
    }
    hud.carPrompt->AddComponent<kx::UiButton>().OnClick().AddListener([in = &input] { in->Use(); });
    if (hud.carPromptText) {
      hud.carPromptText->SetText("Tap to get in");
    }
  }
  if (hud.reloadPromptText) {
    hud.reloadPromptText->SetText("Tap RELOAD");
  }
  if (hud.help) {
    hud.help->SetActive(false);
  }
}

void BuildTouchOffer(kx::Scene& scene, const Hud& hud) {
  kx::Canvas& canvas = *hud.canvas;
  kx::UiRect& panel =
      Element(scene, "TouchOffer", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, 180), Vec2(760, 230));
  ui::Box(panel, ui::kPanel);
  kx::UiRect& title = Element(scene, "Title", panel, Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f),
                              Vec2(0, -20), Vec2(700, 60));
  ui::Label(scene, title, "Touch screen found", 40, kx::TextAlignH::Center, kx::FontStyle::Bold);
  auto& offer = scene.CreateObject("TouchOfferWatch").AddComponent<TouchOffer>();
  offer.panel = &panel.Object();
  TouchOffer* o = &offer;
  ui::Button(scene, panel, "PlayTouch", "Play with touch", Vec2(0.5f, 0.0f), Vec2(-170, 70), Vec2(320, 90),
             [o] { o->Take(); });
  ui::Button(scene, panel, "KeepKeys", "Keep keyboard", Vec2(0.5f, 0.0f), Vec2(180, 70), Vec2(320, 90),
             [o] { o->Decline(); });
  panel.Object().SetActive(false);
}

}  // namespace content::playrig
