#include "content/military/PlayRig.h"

#include "content/ui/UiKit.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundKit.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/DesktopInputControllerGN.h"
#include "game/flow/GameManager.h"
#include "game/flow/Layers.h"
#include "game/flow/PlayerBehaviourGN.h"
#include "game/flow/Tags.h"
#include "game/input/DesktopInputController.h"
#include "game/player/PlayerBehaviour.h"

namespace content {

namespace {
using kx::Vec2;
using ui::Box;
using ui::Element;
using ui::Label;

struct Hud {
  kx::SceneObject* reloadPrompt;
  kx::SceneObject* carPrompt;
  kx::UiText* carPromptText;
  kx::SceneObject* pausePanel;
  kx::SceneObject* gameOverPanel;
  kx::SceneObject* loadingPanel;
  kx::SceneObject* crosshair;
  kx::SceneObject* help;
};

struct OverlayParts {
  kx::SceneObject* root;
  kx::UiRect* panel;
};

// A full-screen shade with a centred panel, a title and room for buttons.
OverlayParts Overlay(kx::Scene& scene, kx::Canvas& canvas, const char* name, const char* title,
                     kx::Vec4 shade) {
  kx::UiRect& root = ui::Fill(scene, name, canvas);
  Box(root, shade);
  kx::UiRect& panel =
      Element(scene, "Panel", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(720, 520));
  Box(panel, ui::kPanel);
  kx::UiRect& head =
      Element(scene, "Title", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -30), Vec2(0, 100));
  Label(scene, head, title, 64, kx::TextAlignH::Center, kx::FontStyle::Bold);
  return OverlayParts{&root.Object(), &panel};
}

Hud BuildHud(kx::Scene& scene, Korvex::GameManager& gm) {
  auto& canvas = scene.CreateObject("HUD").AddComponent<kx::Canvas>();
  canvas.SetSortOrder(0);
  Hud hud{};

  // Crosshair: four short bars around the screen centre.
  kx::UiRect& cross =
      Element(scene, "Crosshair", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(64, 64));
  hud.crosshair = &cross.Object();
  const Vec2 bars[4][2] = {{Vec2(0, 18), Vec2(4, 20)},
                           {Vec2(0, -18), Vec2(4, 20)},
                           {Vec2(18, 0), Vec2(20, 4)},
                           {Vec2(-18, 0), Vec2(20, 4)}};
  for (const auto& b : bars) {
    Box(Element(scene, "Bar", cross, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), b[0], b[1]), ui::kText)
        .SetRaycastTarget(false);
  }

  kx::UiRect& reload = Element(scene, "ReloadPrompt", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f),
                               Vec2(0, -140), Vec2(520, 70));
  Box(reload, ui::kShade).SetRaycastTarget(false);
  Label(scene, reload, "Press R to reload", 40, kx::TextAlignH::Center, kx::FontStyle::Bold)
      .SetColor(ui::kAccent);
  hud.reloadPrompt = &reload.Object();

  kx::UiRect& car =
      Element(scene, "CarPrompt", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, -220), Vec2(520, 70));
  Box(car, ui::kShade).SetRaycastTarget(false);
  hud.carPromptText = &Label(scene, car, "", 40, kx::TextAlignH::Center);
  hud.carPrompt = &car.Object();

  kx::UiRect& help =
      Element(scene, "KeyHelp", canvas, Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(24, 24), Vec2(980, 56));
  Box(help, ui::kShade).SetRaycastTarget(false);
  Label(scene, help, "WASD move  Shift run  Space jump  C crouch  Esc pause", 30, kx::TextAlignH::Left);
  hud.help = &help.Object();

  // The flow controller's three panels. The way back to the menu comes with the menu scene.
  OverlayParts pauseParts = Overlay(scene, canvas, "PausePanel", "Paused", ui::kShade);
  kx::UiRect& pause = *pauseParts.panel;
  ui::Button(scene, pause, "Resume", "Resume", Vec2(0.5f), Vec2(0, 60), Vec2(460, 90),
             [&gm] { gm.ResumeByButton(); });
  ui::Button(scene, pause, "Restart", "Restart mission", Vec2(0.5f), Vec2(0, -50), Vec2(460, 90),
             [&gm] { gm.ReplayByButton(); });
  hud.pausePanel = pauseParts.root;

  OverlayParts overParts =
      Overlay(scene, canvas, "GameOverPanel", "Mission failed", kx::Vec4(0.25f, 0.0f, 0.0f, 0.6f));
  kx::UiRect& over = *overParts.panel;
  ui::Button(scene, over, "Retry", "Try again", Vec2(0.5f), Vec2(0, 20), Vec2(460, 90),
             [&gm] { gm.Restart(); });
  hud.gameOverPanel = overParts.root;

  hud.loadingPanel =
      Overlay(scene, canvas, "LoadingPanel", "Loading...", kx::Vec4(0.0f, 0.0f, 0.0f, 0.9f)).root;
  return hud;
}
}  // namespace

void BuildPlayRig(kx::Scene& scene, const PlayerPose& start) {
  Korvex::Layers::Register();
  kx::SceneBuildScope build(scene);

  // The input controller comes first: it fills the model before its readers run.
  auto& inputObject = scene.CreateObject("InputController");
  inputObject.SetTag(Korvex::Tags::InputController);
  auto& input = inputObject.AddComponent<Korvex::DesktopInputController>();
  input._runSupported = true;
  input._shootingLayers =
      kx::PhysicsLayers::kDefaultRaycastLayers & ~kx::PhysicsLayers::Bit(Korvex::Layers::kPlayer);
  inputObject.AddComponent<Korvex::DesktopInputControllerGN>();

  kx::SceneObject& playerObject = CreatePlayer(scene, start);
  auto& player = *playerObject.GetComponent<Korvex::PlayerBehaviour>();
  player._sounds._jumpSound = kx::SoundKit::Footstep(kx::SoundKit::SurfaceFromName("Ground"), 1);
  player._sounds._landSound = kx::SoundKit::Footstep(kx::SoundKit::SurfaceFromName("Ground"), 2);
  auto& playerAdapter = playerObject.AddComponent<Korvex::PlayerBehaviourGN>();

  // Camera rig: the rig follows the feet, the pivot orbits at shoulder height, the camera
  // hangs behind and to the right of it.
  auto& rig = scene.CreateObject("CameraRig");
  rig.GetTransform().SetPosition(playerObject.GetTransform().Position());
  auto& camera = rig.AddComponent<Korvex::TPSCamera>();
  auto& pivot = scene.CreateObject("Pivot", &rig.GetTransform());
  pivot.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.55f, 0.0f));
  pivot.GetTransform().SetRotation(kx::Euler(0.0f, start.yaw, 0.0f));
  auto& mainCamera = scene.CreateObject("Main Camera", &pivot.GetTransform());
  mainCamera.SetTag("MainCamera");
  auto& cam = mainCamera.AddComponent<kx::Camera>();
  cam.SetNearPlane(0.1f);
  cam.SetFarPlane(1500.0f);
  mainCamera.AddComponent<kx::AudioListener>();
  camera._pivot = &pivot;
  camera._target = &playerObject;
  camera._playerCameraSettings._camPositionOffset = kx::Vec3(0.55f, 0.25f, -2.6f);
  camera._playerCameraSettings._wallLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  camera._carCameraSettings._wallLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  mainCamera.GetTransform().SetLocalPosition(camera._playerCameraSettings._camPositionOffset);
  player._cameraBehaviour = &camera;

  // The aim target sits far ahead of the camera along its view.
  auto& aim = scene.CreateObject("AimTarget", &mainCamera.GetTransform());
  aim.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 30.0f));
  player._ikSettings._lookAt = &aim.GetTransform();

  auto& gmObject = scene.CreateObject("GameManager");
  gmObject.SetTag(Korvex::Tags::GameManager);
  auto& gm = gmObject.AddComponent<Korvex::GameManager>();
  Hud hud = BuildHud(scene, gm);
  gm._pauseObject = hud.pausePanel;
  gm._gameOverObject = hud.gameOverPanel;
  gm._downloadObject = hud.loadingPanel;
  input._reloadUI = hud.reloadPrompt;
  input._availableCarUI = hud.carPrompt;
  input._availableCarText = hud.carPromptText;
  hud.reloadPrompt->SetActive(false);
  hud.carPrompt->SetActive(false);
  playerAdapter._disappearingUI = {hud.crosshair, hud.help};
}

}  // namespace content
