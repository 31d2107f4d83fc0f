/*
 * Assembles a small, headless play scene for the game tests and fills the fixture's pointers to
 * its parts. The constructor prepares the layers and the platform service; Build then creates
 * ground, input, player, camera rig and game manager in that order and wires their fields by hand.
 * The flags withInput, touchInput and withPlayer are read during Build, so they must be set first,
 * and pointers to parts left out stay null. The two other builders set a flag, call Build and add
 * their own object afterwards.
 */
#include "tests/game/PlaySceneFixture.h"

#include <memory>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/Layers.h"
#include "game/flow/MobileInputControllerGN.h"
#include "game/flow/Tags.h"

namespace Korvex::test {

namespace {
std::shared_ptr<kx::AnimationController> ParametersOnly() {
  auto c = std::make_shared<kx::AnimationController>();
  AnimationParameters names;
  c->AddFloat(names.VerticalMovementFloat());
  c->AddFloat(names.HorizontalMovementFloat());
  c->AddBool(names.RunBool());
  c->AddBool(names.AimingBool());
  c->AddTrigger(names.ReloadTrigger());
  c->AddBool(names.JumpBool());
  c->AddBool(names.GroundedBool());
  c->AddBool(names.CrouchBool());
  c->AddTrigger(names.StandGrenadeTrigger());
  c->AddTrigger(names.StandThrowGrenadeTrigger());
  c->AddBool(names.CarBool());
  c->AddTrigger(names.DieTrigger());
  c->AddLayer("Base");
  // Index 0 is the layer added just before, and the state has no clip, so nothing is animated.
  c->AddState(0, "Idle", nullptr);
  return c;
}
}  // namespace

PlaySceneTest::PlaySceneTest() {
  Layers::Register();
  kx::PlatformOptions options;
  options.headless = true;
  _platform = &TestEngine().AddService<kx::PlatformService>(options);
}

ScriptedInput& PlaySceneTest::AddScriptedInput() {
  auto& inputObject = TestScene().CreateObject("InputController");
  inputObject.SetTag(Tags::InputController);
  return inputObject.AddComponent<ScriptedInput>();
}

ScriptedInput& PlaySceneTest::BuildWithScriptedInput() {
  withInput = false;
  Build();
  // The scripted input arrives after Build has made the player, the reverse of the usual order, so
  // a test whose player must find it at set-up has to run that set-up again. The pointers input
  // and touch stay null.
  return AddScriptedInput();
}

kx::Canvas& PlaySceneTest::BuildTouchScreen() {
  touchInput = true;
  Build();
  kx::UiSystem& ui = TestScene().System<kx::UiSystem>();
  ui.SetScreenSize(kx::Vec2(1920.0f, 1080.0f));
  // From here on touches reach the UI when a test injects them, not from the platform's events.
  ui.SetReadPlatformInput(false);
  return TestScene().CreateObject("Canvas").AddComponent<kx::Canvas>();
}

void PlaySceneTest::Build() {
  kx::Scene& s = TestScene();
  kx::SceneBuildScope scope(s);

  auto& ground = s.CreateObject("Ground");
  ground.SetTag(Tags::Ground);
  // The box is 1 high and centred half a unit down, so its top lies at y = 0, where the player's
  // feet start.
  ground.GetTransform().SetPosition(kx::Vec3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(200.0f, 1.0f, 200.0f));

  // The input controller comes first: it fills the model before its readers run.
  if (withInput && touchInput) {
    auto& i = s.CreateObject("InputController");
    i.SetTag(Tags::InputController);
    touch = &i.AddComponent<MobileInputController>();
    touch->_runSupported = true;
    touch->_saveData = false;
    touch->_shootingLayers = kx::PhysicsLayers::kDefaultRaycastLayers;
    touch->_availableCarUI = &s.CreateObject("CarPrompt");
    i.AddComponent<MobileInputControllerGN>();
  } else if (withInput) {
    auto& i = s.CreateObject("InputController");
    i.SetTag(Tags::InputController);
    input = &i.AddComponent<DesktopInputController>();
    input->_runSupported = true;
    input->_shootingLayers = kx::PhysicsLayers::kDefaultRaycastLayers;
    auto& reload = s.CreateObject("ReloadPrompt");
    auto& carPrompt = s.CreateObject("CarPrompt");
    input->_reloadUI = &reload;
    input->_availableCarUI = &carPrompt;
    i.AddComponent<DesktopInputControllerGN>();
  }

  if (withPlayer) {
    auto& p = s.CreateObject("Player");
    playerObject = &p;
    p.SetTag(Tags::Player);
    p.SetLayer(Layers::kPlayer);
    capsule = &p.AddComponent<kx::CharacterCapsule>();
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    // Half the height of 1.8, which puts the capsule's lower end at the object's origin.
    capsule->SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
    animator = &p.AddComponent<kx::Animator>();
    animator->SetController(ParametersOnly());
    auto& source = p.AddComponent<kx::AudioSource>();
    player = &p.AddComponent<PlayerBehaviour>();
    player->_sounds._audioSource = &source;
    p.AddComponent<PlayerBehaviourGN>();
  }

  auto& rig = s.CreateObject("CameraRig");
  camera = &rig.AddComponent<TPSCamera>();
  pivot = &s.CreateObject("Pivot", &rig.GetTransform());
  pivot->GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.6f, 0.0f));
  mainCamera = &s.CreateObject("Main Camera", &pivot->GetTransform());
  mainCamera->SetTag("MainCamera");
  mainCamera->AddComponent<kx::Camera>();
  camera->_pivot = pivot;
  camera->_playerCameraSettings._camPositionOffset = kx::Vec3(0.5f, 0.3f, -3.0f);
  camera->_playerCameraSettings._wallLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  // The camera hangs below the pivot and the pivot below the rig, so with the rig at the origin
  // the offset (0.5, 0.3, -3) puts the view at (0.5, 1.9, -3).
  mainCamera->GetTransform().SetLocalPosition(camera->_playerCameraSettings._camPositionOffset);
  // Null when withPlayer is off; the camera rig and the panels are built all the same.
  if (player) {
    player->_cameraBehaviour = camera;
  }

  auto& gm = s.CreateObject("GameManager");
  gm.SetTag(Tags::GameManager);
  gameManager = &gm.AddComponent<GameManager>();
  pausePanel = &s.CreateObject("PausePanel");
  gameOverPanel = &s.CreateObject("GameOverPanel");
  loadingPanel = &s.CreateObject("LoadingPanel");
  gameManager->_pauseObject = pausePanel;
  gameManager->_gameOverObject = gameOverPanel;
  gameManager->_downloadObject = loadingPanel;
}

}  // namespace Korvex::test
