#pragma once

#include <cstdint>

#include "content/player/PlayerTemplate.h"

namespace kx {
class Canvas;
class Scene;
class SceneObject;
class Transform;
class UiImage;
class UiSlider;
class UiText;
}  // namespace kx

namespace Korvex {
class DesktopInputController;
class GameManager;
class InputController;
class MobileInputController;
class PlayerBehaviour;
class Radar;
class TPSCamera;
}  // namespace Korvex

// The play rig's subsystems, one builder a file, in the order BuildPlayRig calls them.
namespace content::playrig {

/// The HUD's parts that the player, the input and the flow controller are wired to.
struct Hud {
  kx::Canvas* canvas;
  kx::UiText* bulletCount;
  kx::UiText* gunName;
  /// The boxes that hold the two texts.
  kx::SceneObject* bulletPanel;
  kx::SceneObject* gunPanel;
  kx::UiImage* peacefulAim;
  kx::UiImage* enemyAim;
  kx::UiSlider* healthBar;
  kx::Transform* markerParent;
  kx::SceneObject* reloadPrompt;
  kx::UiText* reloadPromptText;
  kx::SceneObject* carPrompt;
  kx::UiText* carPromptText;
  kx::SceneObject* crosshair;
  kx::SceneObject* help;
  Korvex::Radar* radar;
  /// The red frame round the screen and the white tick at the crosshair of the hit feedback.
  kx::UiImage* hitFlash;
  kx::UiImage* hitTick;
};

/// Puts every component of root and of its children in an execution-order band.
void InBand(kx::SceneObject& root, int band);

/// The layers the aim ray looks at: past the player's own capsule, soldiers' capsules and
/// the guns they carry, as the rounds do, so what it meets is what a round fired at it hits.
uint32_t AimLayers();
/// The desktop input controller (tagged "InputController") with its pause adapter.
Korvex::DesktopInputController& BuildInput(kx::Scene& scene);
/// The touch input controller (tagged "InputController") with its pause adapter.
Korvex::MobileInputController& BuildTouchInput(kx::Scene& scene);
/// The touch controls on the HUD, wired to the touch controller: joystick, look area and
/// buttons on foot, pedals and steering in a car, pause; the prompts become taps.
void BuildTouchHud(kx::Scene& scene, const Hud& hud, Korvex::MobileInputController& input);
/// While playing with keyboard and mouse: the offer of the touch controls once a finger
/// touches the screen.
void BuildTouchOffer(kx::Scene& scene, const Hud& hud);
/// The camera rig (rig, pivot, main camera, aim target) following the player, fading him
/// when it comes close and swapping shoulders on request.
Korvex::TPSCamera& BuildCameraRig(kx::Scene& scene, Korvex::PlayerBehaviour& player,
                                  Korvex::InputController& input, float startYaw);
/// The crosshair, bullet count, gun name, health bar, hit markers, prompts and key help.
Hud BuildHud(kx::Scene& scene);
/// The flow controller (tagged "GameManager") and its panels on the HUD's canvas.
Korvex::GameManager& BuildFlow(kx::Scene& scene, kx::Canvas& canvas);
/// The player character at a pose with its guns, health, hit markers and pause adapter,
/// wired to the HUD.
Korvex::PlayerBehaviour& BuildPlayer(kx::Scene& scene, const PlayerPose& start);
/// Wires the player's guns, health and hit markers to the HUD.
void WirePlayerToHud(Korvex::PlayerBehaviour& player, const Hud& hud);

}  // namespace content::playrig
