/*
 * Runs the parts common to the input schemes. Start-up finds the game manager before handing over
 * to the concrete controller's Initialize, and each update goes through the virtual
 * UpdateVariables, whose base version casts a ray through the screen centre and stores what it
 * meets. The reload prompt closes by a delayed call, or earlier when a reader takes the reload
 * request.
 */
#include "game/input/InputController.h"

#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/flow/GameManager.h"
#include "game/flow/Shown.h"
#include "game/flow/Tags.h"

namespace Korvex {

// The named call is kept as a member so that ShowReloadUI can schedule it and ReloadPressed can
// cancel that same call.
InputController::InputController()
    : _disableReloadUICall(Named("DisableReloadUI", &InputController::DisableReloadUI)) {}

void InputController::OnStart() {
  _gameManagerObj = GetScene().FindWithTag(Tags::GameManager);
  _gameManager = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  Initialize();
}

void InputController::OnUpdate() { UpdateVariables(); }

void InputController::UpdateVariables() {
  kx::Camera* camera = kx::Camera::Main();
  if (!camera) {
    // Without a main camera the aim reads just like a miss: a zero point with empty tag and name.
    _fireShootAt = kx::Vec3(0.0f);
    _hitObjectTag.clear();
    _hitObjectName.clear();
    return;
  }
  // The centre in whole pixels, the fraction dropped.
  kx::Vec2 centre(static_cast<float>(kx::Screen::Width() / 2), static_cast<float>(kx::Screen::Height() / 2));
  kx::Ray ray = camera->ScreenPointToRay(centre);
  kx::RaycastHit hit;
  // The ray has no length limit and meets only the layers in _shootingLayers.
  if (kx::Physics::Raycast(ray.origin, ray.direction, hit, kx::kInfiniteDistance, _shootingLayers)) {
    _fireShootAt = hit.point;
    _hitObject = hit.object;
    _hitObjectTag = hit.object->Tag();
    _hitObjectName = hit.object->Name();
  } else {
    _fireShootAt = kx::Vec3(0.0f);
    _hitObjectTag.clear();
    _hitObjectName.clear();
  }
}

// The prompts are scene content; a scene without one simply shows nothing.
void InputController::ShowAvailableCarUI() { SetShown(_availableCarUI, true); }

void InputController::DisappearAvailableCarUI() { SetShown(_availableCarUI, false); }

void InputController::ShowReloadUI() {
  SetShown(_reloadUI, true);
  // Tells ReloadPressed that a prompt is up and a delayed hide is pending.
  isUsedReloadUI = true;
  CallLater(_disableReloadUICall, _shownReloadUITime);
}

void InputController::DisableReloadUI() {
  isUsedReloadUI = false;
  SetShown(_reloadUI, false);
}

bool InputController::ReloadPressed() {
  if (!_isReloadPressed) {
    return false;
  }
  _isReloadPressed = false;
  if (isUsedReloadUI) {
    // The delayed hide is cancelled before the prompt is closed by hand, or it could cut short a
    // later one. With a time of 2, a prompt shown at 0, answered at 1 and shown again at 1.5 would
    // vanish at 2 and not at 3.5.
    CancelCalls(_disableReloadUICall);
    DisableReloadUI();
  }
  return true;
}

void InputController::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("aimPoint", _fireShootAt);
  trace.Field("aimObject", _hitObjectName);
}

}  // namespace Korvex
