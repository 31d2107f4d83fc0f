/*
 * Turns look input into goal angles, eases the pivot toward them, turns the character to the
 * pivot's yaw, moves the rig to the player, then settles the camera's distance and field of view.
 * Driving swaps this for an orbit around the car with angles of its own, and a scope swaps the
 * wall check for a camera held at the weapon's scope point. Recoil writes into the same goal
 * angles as the input, so the next RotatePivot clamps and shows it. OnStart has to find the player
 * and the input object first; without them OnLateUpdate does nothing.
 */
#include "game/camera/TPSCamera.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/TunedPace.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

namespace {
// World yaw of a transform, degrees in [0, 360).
float Yaw(const kx::Transform& t) { return t.EulerAngles().y; }
}  // namespace

TPSCamera::TPSCamera() = default;

void TPSCamera::OnStart() {
  kx::Screen::SetTargetFrameRate(60);
  kx::SceneObject* player = GetScene().FindWithTag(Tags::Player);
  if (!player) {
    kx::Log::Error("TPSCameraBehaviour: no playerBehaviour found in the game.");
    return;
  }
  _playerBehaviour = player->GetComponent<PlayerBehaviour>();
  _playerBehaviour->AddScopeNotifier(kx::Ref<TPSCamera>(this));
  kx::SceneObject* input = GetScene().FindWithTag(Tags::InputController);
  if (!input) {
    kx::Log::Error("TPSCameraBehaviour: no inputController found in the game.");
    return;
  }
  _inputController = input->GetComponent<InputController>();
  _mainCamera = kx::Camera::Main();
  // The goal yaw starts from the pivot's present yaw, so the first frame does not swing the view.
  // The pivot must be assigned before start-up.
  _newX = Yaw(_pivot->GetTransform());
  _startPivotPosition = _pivot->GetTransform().LocalPosition();
}

void TPSCamera::OnLateUpdate() {
  // A camera whose start-up missed a partner has said so once and stays still.
  if (!_playerBehaviour || !_inputController) {
    return;
  }
  // The frame that finds the target does no more than that; following begins on the next one.
  if (!_target) {
    FindPlayer();
    return;
  }
  if (!_playerBehaviour->IsAlive()) {
    return;
  }
  if (_playerBehaviour->IsDrivingCar()) {
    UpdateCarCamera();
    CheckWall(_carCameraSettings.WallLayers());
  } else {
    // First frame on foot after a drive: UpdateCarCamera has moved the pivot in world space, so
    // its local place is restored, and the yaw goes on from where the car view pointed. Pitch
    // resumes from _newY, which the car view leaves alone.
    if (_playerSitInCar) {
      _newX = Yaw(_pivot->GetTransform());
      _playerSitInCar = false;
      _pivot->GetTransform().SetLocalPosition(_startPivotPosition);
    }
    RotatePivot();
    if (_isScopeActivated) {
      FollowPlayerAiming();
    } else {
      FollowPlayer();
      CheckWall(_playerCameraSettings.WallLayers());
    }
  }
  Zoom(_isScopeActivated);
}

void TPSCamera::FindPlayer() {
  if (!_autoTargetPlayer) {
    return;
  }
  if (kx::SceneObject* player = GetScene().FindWithTag(Tags::Player)) {
    _target = player;
  }
}

void TPSCamera::RotatePivot() {
  if (!_pivot) {
    return;
  }
  const float dt = kx::Time::DeltaTime();
  _newX += _inputController->HorizontalRotationVar();
  // Positive vertical input lowers the pitch. With the default limits, a pitch of 68 and an input
  // of -5 would give 73 and is held at 70. Recoil past a limit is pulled back here too.
  _newY = kx::Clamp(_newY - _inputController->VerticalRotationVar(), _playerCameraSettings.MinAngle(),
                    _playerCameraSettings.MaxAngle());
  kx::Transform& pivot = _pivot->GetTransform();
  // The scoped view eases plain angles, which works because _newX accumulates without wrapping at
  // 360. The branch below eases the quaternion and keeps _currentRotation close behind the goal,
  // so raising the scope starts near the present view. At 60 frames per second each step covers
  // 14/60, about 0.23, of the gap.
  if (_isScopeActivated) {
    _currentRotation = kx::Vec3(kx::Lerp(_currentRotation.x, _newY, dt * 14.0f),
                                kx::Lerp(_currentRotation.y, _newX, dt * 14.0f),
                                kx::Lerp(_currentRotation.z, _pivotLocalRotationZ, dt * 14.0f));
    pivot.SetEulerAngles(_currentRotation);
  } else {
    pivot.SetRotation(kx::Slerp(pivot.Rotation(), kx::Euler(_newY, _newX, _pivotLocalRotationZ), dt * 14.0f));
    _currentRotation = kx::Lerp(_currentRotation, kx::Vec3(_newY, _newX, 0.0f), dt * 14.0f);
  }
  kx::Transform& target = _target->GetTransform();
  kx::Vec3 own = target.EulerAngles();
  // Copies yaw alone, after the pivot has turned; the character keeps its own pitch and roll.
  target.SetEulerAngles(kx::Vec3(own.x, Yaw(pivot), own.z));
}

void TPSCamera::FollowPlayer() {
  kx::Transform& rig = GetTransform();
  rig.SetPosition(kx::Lerp(rig.Position(), _target->GetTransform().Position(),
                           kx::Time::DeltaTime() * _playerCameraSettings.MovementLerpSpeed()));
}

void TPSCamera::FollowPlayerAiming() {
  // No easing here: a rig trailing the player would drag the sight picture behind the weapon.
  GetTransform().SetPosition(_target->GetTransform().Position());
  PlayerWeapon* weapon = _playerBehaviour->CurrentWeaponBehaviour();
  kx::Transform* scopePoint = weapon ? weapon->ScopeSettings().CameraPosition() : nullptr;
  if (!scopePoint) {
    return;
  }
  kx::Transform& cam = _mainCamera->GetTransform();
  kx::Vec3 goal = scopePoint->Position();
  // Easing by a share of the gap closes in without quite arriving, so the last hundredth is set
  // outright.
  if (glm::distance(cam.Position(), goal) > 0.01f) {
    cam.SetPosition(kx::Lerp(cam.Position(), goal, kx::Time::DeltaTime() * 20.0f));
  } else {
    cam.SetPosition(goal);
  }
}

// Pulls the camera in at once but lets it out gradually. With an offset z of -3 the cast reaches 3
// from the pivot; a hit at 1.2 puts the camera 1.2 along the same line. While driving only the
// layers differ: reach and resting offset still come from the on-foot settings.
void TPSCamera::CheckWall(uint32_t wallLayers) {
  if (!_pivot || !_mainCamera) {
    return;
  }
  kx::Transform& cam = _mainCamera->GetTransform();
  kx::Vec3 origin = _pivot->GetTransform().Position();
  kx::Vec3 direction = cam.Position() - origin;
  kx::RaycastHit hit;
  float reach = std::fabs(_playerCameraSettings.CamPositionOffset().z);
  if (kx::Physics::SphereCast(origin, 0.1f, direction, hit, reach, wallLayers)) {
    cam.SetPosition(origin + kx::SafeNormalize(direction) * hit.distance);
  } else {
    cam.SetLocalPosition(kx::Lerp(cam.LocalPosition(), _playerCameraSettings.CamPositionOffset(),
                                  kx::Time::DeltaTime() * _playerCameraSettings.MovementLerpSpeed()));
  }
}

void TPSCamera::UpdateCarCamera() {
  const float dt = kx::Time::DeltaTime();
  if (!_playerSitInCar) {
    _playerSitInCar = true;
    _carNewX = _newX;
    _carNewY = _newY;
    // Twice the idle limit (3.0 against 1.5 by default) counts as long untouched, so without look
    // input the view swings behind the car straight away.
    _lastTouchDuration = 2.0f * _carCameraSettings.MinTouchTime();
  }
  float h = _inputController->HorizontalRotationVar();
  float v = _inputController->VerticalRotationVar();
  if (h != 0.0f || v != 0.0f) {
    _carNewX += h;
    _carNewY = kx::Clamp(_carNewY - v, _carCameraSettings.CarPitchMinMax().first,
                         _carCameraSettings.CarPitchMinMax().second);
    _lastTouchDuration = 0.0f;
  }
  kx::Transform& car = _carTransform->GetTransform();
  float carYaw = Yaw(car);
  float rate;
  // Left alone long enough, the goal is the car's own heading and the normal pitch, approached at
  // a fifth of the usual rate. The timer stops growing here, so this holds until the next look
  // input.
  if (_lastTouchDuration > _carCameraSettings.MinTouchTime()) {
    _carNewX = carYaw;
    _carNewY = _carCameraSettings.NormalCarPitch();
    _lastCarRotation = carYaw;
    rate = dt * _rotationDamping / 5.0f;
  } else {
    // Adds the car's turn since the last frame, so the chosen angle stays fixed relative to the
    // car. A wrap from 359 to 1 adds -358, which is the same heading as +2.
    _carNewX += carYaw - _lastCarRotation;
    _lastCarRotation = carYaw;
    _lastTouchDuration += dt;
    rate = dt * _rotationDamping;
  }
  kx::Transform& pivot = _pivot->GetTransform();
  pivot.SetRotation(kx::Slerp(pivot.Rotation(), kx::Euler(_carNewY, _carNewX, 0.0f), rate));
  // Must follow the rotation: the new forward direction decides where behind the car the pivot
  // sits.
  pivot.SetPosition(car.Position() - pivot.Forward() * _carCameraSettings.DistanceToCar());
}

void TPSCamera::Zoom(bool isZooming) {
  if (!_mainCamera) {
    return;
  }
  float target = _playerCameraSettings.NormalFieldOfView();
  float rate = _playerCameraSettings.ZoomSpeedOut();
  if (isZooming) {
    // With no weapon in hand the goal stays the normal field of view, though the zoom-in rate
    // still applies.
    if (PlayerWeapon* weapon = _playerBehaviour->CurrentWeaponBehaviour()) {
      target = weapon->ScopeSettings().FieldOfView();
    }
    rate = _playerCameraSettings.ZoomSpeedIn();
  }
  _mainCamera->SetFieldOfView(kx::Lerp(_mainCamera->FieldOfView(), target, kx::Time::DeltaTime() * rate));
}

void TPSCamera::UpdatePivotLocalPosition(const kx::Vec3& newPosition) {
  // The routine reads this goal anew each frame, so a later call also redirects one still under
  // way.
  _desiredPivotPosition = newPosition;
  StartRoutine(UpdatePivotPosition());
}

kx::Routine TPSCamera::UpdatePivotPosition() {
  for (;;) {
    kx::Transform& pivot = _pivot->GetTransform();
    if (glm::distance(pivot.LocalPosition(), _desiredPivotPosition) > 0.001f) {
      // A tenth of the way per 1/60 s: the crouch takes as long at 30 frames per second.
      pivot.SetLocalPosition(kx::Lerp(pivot.LocalPosition(), _desiredPivotPosition,
                                      TunedLerpFactor(_pivotUpdatePositionSpeed, kx::Time::DeltaTime())));
      co_await kx::NextFrame{};
      continue;
    }
    pivot.SetLocalPosition(_desiredPivotPosition);
    co_return;
  }
}

uint32_t TPSCamera::NextRandom() {
  // xorshift32: deterministic, so a replayed input timeline shakes the same way.
  _random ^= _random << 13;
  // Worked from a state of 1: the first step gives 8193, this one leaves it unchanged, and the
  // last gives 270369.
  _random ^= _random >> 17;
  _random ^= _random << 5;
  return _random;
}

float TPSCamera::RandomRange(float lo, float hi) {
  // Dropping 8 bits leaves 24, which a float holds exactly, so u stays below 1. For -2 to 2, a u
  // of 0.75 gives 1.
  float u = static_cast<float>(NextRandom() >> 8) / static_cast<float>(1u << 24);
  return lo + (hi - lo) * u;
}

void TPSCamera::Recoil(float minDeviationY, float maxDeviationY, float deviationX, float shakeForce) {
  // Each shot draws three numbers in a fixed order: pitch, yaw, roll side. Changing the order or
  // count changes every later shake in a replay.
  _newY -= RandomRange(minDeviationY, maxDeviationY);
  _newX += RandomRange(-deviationX, deviationX);
  int k = static_cast<int>(NextRandom() % 10u);
  kx::Transform& cam = _mainCamera->GetTransform();
  kx::Vec3 e = cam.LocalEulerAngles();
  // k from 0 to 5 rolls one way and 6 to 9 the other, so six in ten against four. The roll is set
  // from the resting angle, not added to the present one, so quick shots do not pile up.
  float roll = k >= 6 ? _cameraLocalRotationZ + shakeForce : _cameraLocalRotationZ - shakeForce;
  cam.SetLocalEulerAngles(kx::Vec3(e.x, e.y, roll));
  StartRoutine(ShakeBack());
}

kx::Routine TPSCamera::ShakeBack() {
  for (;;) {
    kx::Transform& cam = _mainCamera->GetTransform();
    kx::Vec3 e = cam.LocalEulerAngles();
    // DeltaAngle measures the short way round: a roll of 358 against a rest of 0 counts as 2
    // degrees. Pitch and yaw are read back each frame and kept, so only the roll is undone.
    if (std::fabs(kx::DeltaAngle(e.z, _cameraLocalRotationZ)) >= 0.005f) {
      cam.SetLocalRotation(kx::Nlerp(cam.LocalRotation(), kx::Euler(e.x, e.y, _cameraLocalRotationZ),
                                     kx::Time::DeltaTime() * _shakeSpeedBack));
      co_await kx::NextFrame{};
      continue;
    }
    cam.SetLocalEulerAngles(kx::Vec3(e.x, e.y, _cameraLocalRotationZ));
    co_return;
  }
}

void TPSCamera::ScopeActive() {
  PlayerWeapon* weapon = _playerBehaviour->CurrentWeaponBehaviour();
  if (!weapon || !weapon->ScopeSettings().IsScopeAvailable()) {
    return;
  }
  _isScopeActivated = true;
  if (kx::Transform* point = weapon->ScopeSettings().CameraPosition()) {
    // The rotation is taken over at once, while FollowPlayerAiming eases the position.
    _mainCamera->GetTransform().SetLocalRotation(point->LocalRotation());
  }
}

void TPSCamera::ScopeDisactivate() {
  PlayerWeapon* weapon = _playerBehaviour->CurrentWeaponBehaviour();
  if (!weapon || !weapon->ScopeSettings().IsScopeAvailable()) {
    return;
  }
  _isScopeActivated = false;
  // Position and rotation snap back together; the field of view returns gradually through Zoom.
  _mainCamera->GetTransform().SetLocalPosition(_playerCameraSettings.CamPositionOffset());
  _mainCamera->GetTransform().SetLocalRotation(kx::kQuatIdentity);
}

void TPSCamera::OnTrace(kx::TraceWriter& t) const {
  // These are the goal angles, ahead of the eased rotation on screen.
  t.Field("pivotPitch", _newY);
  t.Field("pivotYaw", _newX);
  t.Field("scope", _isScopeActivated);
  if (_pivot) {
    t.Field("pivotHeight", _pivot->GetTransform().LocalPosition().y);
  }
  if (_mainCamera) {
    t.Field("cameraPosition", _mainCamera->GetTransform().Position());
    t.Field("fieldOfView", _mainCamera->FieldOfView());
  }
}

}  // namespace Korvex
