#include "content/military/PlayRig.h"

#include <cmath>
#include <cstdint>

#include "content/audio/GameSounds.h"
#include "content/ui/UiKit.h"
#include "content/weapons/PlayerGuns.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/ads/BannerAdsNew.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/DesktopInputControllerGN.h"
#include "game/flow/GameManager.h"
#include "game/flow/Layers.h"
#include "game/flow/PlayerBehaviourGN.h"
#include "game/flow/Tags.h"
#include "game/input/DesktopInputController.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerHP.h"
#include "game/player/PlayerHitMarker.h"

namespace content {

namespace {
using kx::Vec2;
using ui::Box;
using ui::Element;
using ui::Label;

struct Hud {
  kx::UiText* bulletCount;
  kx::UiImage* peacefulAim;
  kx::UiImage* enemyAim;
  kx::UiSlider* healthBar;
  kx::Transform* markerParent;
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

  // Crosshairs: four short bars around the screen centre, white, or red over an enemy.
  kx::UiRect& cross =
      Element(scene, "Crosshair", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(64, 64));
  hud.crosshair = &cross.Object();
  const Vec2 bars[4][2] = {{Vec2(0, 18), Vec2(4, 20)},
                           {Vec2(0, -18), Vec2(4, 20)},
                           {Vec2(18, 0), Vec2(20, 4)},
                           {Vec2(-18, 0), Vec2(20, 4)}};
  kx::UiImage* aims[2] = {};
  const kx::Vec4 aimColors[2] = {ui::kText, kx::Vec4(0.95f, 0.15f, 0.1f, 1.0f)};
  for (int k = 0; k < 2; ++k) {
    kx::UiRect& aim = ui::Fill(scene, k == 0 ? "PeacefulAim" : "EnemyAim", cross);
    aims[k] = &aim.Object().AddComponent<kx::UiImage>();
    aims[k]->SetColor(kx::Vec4(0.0f));
    aims[k]->SetRaycastTarget(false);
    for (const auto& b : bars) {
      Box(Element(scene, "Bar", aim, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), b[0], b[1]), aimColors[k])
          .SetRaycastTarget(false);
    }
  }
  hud.peacefulAim = aims[0];
  hud.enemyAim = aims[1];
  aims[1]->Object().SetActive(false);

  // Bullet count, bottom right: "reserve/magazine".
  kx::UiRect& count =
      Element(scene, "BulletCount", canvas, Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-24, 24), Vec2(300, 80));
  Box(count, ui::kShade).SetRaycastTarget(false);
  hud.bulletCount = &Label(scene, count, "", 56, kx::TextAlignH::Center, kx::FontStyle::Bold);

  // Health bar, top left.
  kx::UiRect& health =
      Element(scene, "HealthBar", canvas, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(24, -24), Vec2(420, 28));
  Box(health, ui::kShade);
  kx::UiRect& fill = Element(scene, "Fill", health, Vec2(0), Vec2(1), Vec2(0, 0.5f), Vec2(0), Vec2(-8, -8));
  Box(fill, kx::Vec4(0.2f, 0.8f, 0.3f, 1.0f)).SetRaycastTarget(false);
  hud.healthBar = &health.Object().AddComponent<kx::UiSlider>();
  hud.healthBar->SetRange(0.0f, 100.0f);
  hud.healthBar->SetFillRect(&fill);
  hud.healthBar->SetValueWithoutNotify(100.0f);
  hud.healthBar->SetInteractable(false);

  // Hit markers turn about the screen centre.
  hud.markerParent =
      &Element(scene, "HitMarkers", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(0, 0))
           .GetTransform();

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
      Element(scene, "KeyHelp", canvas, Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(24, 24), Vec2(740, 80));
  Box(help, ui::kShade).SetRaycastTarget(false);
  Label(scene, help,
        "WASD move  Shift run  Space jump  C crouch  Esc pause\nClick fire  1-9 guns  R reload  G grenade",
        28, kx::TextAlignH::Left);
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
// A hit marker: a red arc at the top of a ring around the screen centre; turned, it points
// at the shooter.
const kx::ObjectTemplate& HitMarkerTemplate() {
  static const kx::ImageData arc = [] {
    kx::ImageData img;
    img.width = img.height = 128;
    img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 0);
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        // Rows run top to bottom: the arc sits in the upper rows.
        float dx = static_cast<float>(x) - 63.5f, dy = 63.5f - static_cast<float>(y);
        float r = std::sqrt(dx * dx + dy * dy);
        float angle = std::atan2(dx, dy) * kx::kRad2Deg;
        if (r > 50.0f && r < 60.0f && std::fabs(angle) < 28.0f) {
          uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
          p[0] = 235;
          p[1] = 40;
          p[2] = 30;
          p[3] = 230;
        }
      }
    }
    return img;
  }();
  static const kx::ObjectTemplate t{"HitMarker", [](kx::SceneObject& root) {
                                      auto& r = root.AddComponent<kx::UiRect>();
                                      r.Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(300, 300));
                                      auto& image = root.AddComponent<kx::UiImage>();
                                      image.SetSprite(&arc);
                                      image.SetRaycastTarget(false);
                                    }};
  return t;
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

  // The camera rig's components come before the player's, so that the camera has placed the
  // aim target before the player turns its chest to it in the same late update.
  auto& rig = scene.CreateObject("CameraRig");
  auto& camera = rig.AddComponent<Korvex::TPSCamera>();

  kx::SceneObject& playerObject = CreatePlayer(scene, start);
  auto& player = *playerObject.GetComponent<Korvex::PlayerBehaviour>();
  player._sounds._jumpSound = sounds::Footstep(sounds::FootstepSurface::Ground, 1);
  player._sounds._landSound = sounds::Footstep(sounds::FootstepSurface::Ground, 2);
  auto& playerAdapter = playerObject.AddComponent<Korvex::PlayerBehaviourGN>();

  // The rig follows the feet, the pivot orbits at shoulder height, the camera hangs behind
  // and to the right of it.
  rig.GetTransform().SetPosition(playerObject.GetTransform().Position());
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

  // The nine guns in the right hand, the grenade in the left.
  if (auto* rig = playerObject.GetComponent<kx::HumanoidRig>()) {
    weapons::EquipPlayerGuns(player, rig->Bone(kx::HumanBone::WeaponSocket),
                             rig->Bone(kx::HumanBone::LeftHand), hud.bulletCount);
    weapons::LoadPlayerRounds(player);
  }
  // Health, hit markers and the crosshair switch; the banner hides when the player dies.
  auto& banner = scene.CreateObject("Banner").AddComponent<BannerAdsNew>();
  auto& pain = playerObject.AddComponent<kx::AudioSource>();
  pain.SetClip(sounds::PainGrunt());
  pain.SetSpatialBlend(0.0f);
  auto& hp = playerObject.AddComponent<Korvex::PlayerHP>();
  hp._healthBarSlider = hud.healthBar;
  hp._painSound = &pain;
  hp._disappearingUI = {hud.crosshair, hud.help, &hud.healthBar->Object(), &hud.bulletCount->Object()};
  hp.script = &banner;
  auto& marker = playerObject.AddComponent<Korvex::PlayerHitMarker>();
  marker._damageImgParent = hud.markerParent;
  marker._damageImgPrefab = &HitMarkerTemplate();
  auto& aimSwitch = scene.CreateObject("Aim").AddComponent<Korvex::PlayerAim>();
  aimSwitch._peacefulAim = hud.peacefulAim;
  aimSwitch._enemyAim = hud.enemyAim;
}

}  // namespace content
