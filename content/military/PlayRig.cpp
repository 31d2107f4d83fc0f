/*
 * Puts together what the play scene needs besides its world, and keeps the control scheme that
 * decides which input controller is made. Input comes first because the camera rig takes it, the
 * player comes before the camera that follows it, and the HUD comes before the flow panels that
 * share its canvas. Once the parts exist they are wired to each other by plain pointers, and
 * execution bands are set last.
 */
#include "content/military/PlayRig.h"

#include <vector>

#include "content/ExecutionOrder.h"
#include "content/enemies/SoldierTemplates.h"
#include "content/military/PlayRigParts.h"
#include "content/ui/KeyHelpLabel.h"
#include "content/weapons/ScopeRig.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/GameManager.h"
#include "game/flow/Layers.h"
#include "game/flow/PlayerBehaviourGN.h"
#include "game/input/DesktopInputController.h"
#include "game/input/MobileInputController.h"
#include "game/player/PlayerAimAssist.h"
#include "game/player/PlayerBehaviour.h"
#include "game/radar/Radar.h"

namespace content {

namespace {
ControlScheme gScheme = ControlScheme::KeyboardMouse;
}  // namespace

// Only stores the choice: a rig that is already built keeps its controller, and the next
// BuildPlayRig reads the new value.
void SetControlScheme(ControlScheme scheme) { gScheme = scheme; }
ControlScheme CurrentControlScheme() { return gScheme; }

namespace playrig {

// Reaches only the components that exist at the time of the call, so anything added to root later
// needs its own band. A second call over the same object replaces the first one's band.
void InBand(kx::SceneObject& root, int band) {
  std::vector<kx::Component*> components;
  root.GetComponentsInChildren<kx::Component>(components, true);
  for (kx::Component* c : components) {
    c->SetExecutionOrder(band);
  }
}

}  // namespace playrig

void BuildPlayRig(kx::Scene& scene, const PlayerPose& start) {
  using namespace playrig;
  Korvex::Layers::Register();
  enemies::SetUpSoldierCollisions();
  kx::SceneBuildScope build(scene);

  Korvex::DesktopInputController* desktop = nullptr;
  Korvex::MobileInputController* touch = nullptr;
  if (gScheme == ControlScheme::Touch) {
    touch = &BuildTouchInput(scene);
  } else {
    desktop = &BuildInput(scene);
  }
  // Exactly one of the two pointers is set above, so the other branch is never dereferenced. From
  // here on the shared wiring goes through the base class.
  Korvex::InputController& input = touch ? static_cast<Korvex::InputController&>(*touch) : *desktop;
  Korvex::PlayerBehaviour& player = BuildPlayer(scene, start);
  Korvex::TPSCamera& camera = BuildCameraRig(scene, player, input, start.yaw);
  const Hud hud = BuildHud(scene);
  BuildFlow(scene, *hud.canvas);

  input._reloadUI = hud.reloadPrompt;
  input._availableCarUI = hud.carPrompt;
  if (desktop) {
    desktop->_availableCarText = hud.carPromptText;
    BuildTouchOffer(scene, hud);
  } else {
    BuildTouchHud(scene, hud, *touch);
    // After the finger is read, before the camera turns.
    InBand(scene.CreateObject("AimAssist").AddComponent<Korvex::PlayerAimAssist>().Object(), order::kPlayer);
  }
  WirePlayerToHud(player, hud);
  weapons::BuildScopeView(scene, player, camera._pivot->GetTransform());
  if (auto* help = hud.help ? hud.help->GetComponent<KeyHelpLabel>() : nullptr) {
    help->_player = &player;
  }
  hud.radar->_player = &player.Object();

  InBand(input.Object(), order::kInput);
  InBand(camera.Object(), order::kCamera);
  // This sets the whole player, so the single component given an earlier order below must be set
  // after it, or it would be put back in the player's band.
  InBand(player.Object(), order::kPlayer);
  // The stored gun is in his hands before the input controllers start: the touch scheme's
  // scope button follows the gun held at the start.
  player.Object().GetComponent<Korvex::PlayerBehaviourGN>()->SetExecutionOrder(order::kInput - 1);
  InBand(hud.canvas->Object(), order::kHud);
}

}  // namespace content
