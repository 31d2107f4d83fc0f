/*
 * Holds the tuning and the running state of a camera that follows the player on foot, through a
 * scope or in a car. The two settings structs supply limits and rates, while the component keeps
 * goal angles that input and recoil write and the frame step eases toward. On-foot and car angles
 * are separate, and _playerSitInCar marks the moment to hand over between them. Pivot height and
 * camera roll are eased by routines that run across frames beside the frame step.
 */
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "game/player/IScopeNotifier.h"

namespace kx {
class Camera;
}

namespace Korvex {

class InputController;
class PlayerBehaviour;

/// The camera's settings on foot.
struct PlayerCameraSettings {
  // The main camera's resting local position. The size of its z is also how far the wall check
  // reaches.
  kx::Vec3 _camPositionOffset{0.0f};
  // Pitch limits in degrees; the minimum must not exceed the maximum, since both go into one
  // clamp.
  float minAngle = -30.0f;
  float _maxAngle = 70.0f;
  uint32_t _wallLayers = 0;
  // Rates per second, multiplied by the frame time to give the share of the gap closed in a frame:
  // 20 at 60 frames per second is a third.
  float _movementLerpSpeed = 100.0f;
  float _normalFieldOfView = 60.0f;
  float _zoomSpeedIn = 100.0f;
  float _zoomSpeedOut = 20.0f;

  float MinAngle() const { return minAngle; }
  float MaxAngle() const { return _maxAngle; }
  uint32_t WallLayers() const { return _wallLayers; }
  float MovementLerpSpeed() const { return _movementLerpSpeed; }
  float NormalFieldOfView() const { return _normalFieldOfView; }
  void SetNormalFieldOfView(float degrees) { _normalFieldOfView = degrees; }
  float ZoomSpeedIn() const { return _zoomSpeedIn; }
  float ZoomSpeedOut() const { return _zoomSpeedOut; }
  const kx::Vec3& CamPositionOffset() const { return _camPositionOffset; }
  void SetCamPositionOffset(const kx::Vec3& v) { _camPositionOffset = v; }
};

/// The camera's settings while driving.
struct CarCameraSettings {
  float _distanceToCar = 4.0f;
  // Seconds without look input before the view swings back behind the car.
  float _minTouchTime = 1.5f;
  // Limits what look input can reach; the normal pitch below is applied without this clamp.
  std::pair<float, float> _carPitchMinMax{-15.0f, 45.0f};
  float _normalCarPitch = 30.0f;
  uint32_t _wallLayers = 0;

  float DistanceToCar() const { return _distanceToCar; }
  float MinTouchTime() const { return _minTouchTime; }
  const std::pair<float, float>& CarPitchMinMax() const { return _carPitchMinMax; }
  float NormalCarPitch() const { return _normalCarPitch; }
  uint32_t WallLayers() const { return _wallLayers; }
};

/// The over-the-shoulder camera on a rig / pivot / main-camera arrangement: follows and
/// orbits the player with limited pitch, turns the character with it, pulls in at walls,
/// and orbits the car while driving.
class TPSCamera : public kx::Component, public IScopeNotifier {
 public:
  TPSCamera();

  kx::Ref<kx::SceneObject> _target;
  bool _autoTargetPlayer = true;
  kx::Ref<kx::SceneObject> _pivot;
  PlayerCameraSettings _playerCameraSettings;
  CarCameraSettings _carCameraSettings;
  kx::Ref<kx::SceneObject> _carTransform;
  float _cameraLocalRotationZ = 0.0f;
  float _pivotLocalRotationZ = 0.0f;
  // Taken at start-up and put back when the player leaves the car.
  kx::Vec3 _startPivotPosition{0.0f};
  kx::Ref<kx::Camera> _mainCamera;
  // Goal yaw and, below, goal pitch, in degrees. The yaw is not wrapped, so it may pass 360 or go
  // negative after several turns.
  float _newX = 0.0f;
  float _newY = 0.0f;
  kx::Ref<InputController> _inputController;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  bool _isScopeActivated = false;
  float _shakeSpeedBack = 3.0f;
  // Pitch, yaw and roll as eased so far; the scoped view is set from it directly.
  kx::Vec3 _currentRotation{0.0f};
  float _pivotUpdatePositionSpeed = 0.1f;
  kx::Vec3 _desiredPivotPosition{0.0f};
  // Seconds since the last look input in the car; it stops counting once past the limit.
  float _lastTouchDuration = 0.0f;
  // The car's yaw one frame earlier, from which its turn is taken.
  float _lastCarRotation = 0.0f;
  float _rotationDamping = 20.0f;
  float _carNewX = 0.0f;
  float _carNewY = 0.0f;
  bool _playerSitInCar = false;

  void SetCarTransform(kx::SceneObject* car) { _carTransform = car; }
  const PlayerCameraSettings& PlayerSettings() const { return _playerCameraSettings; }
  /// The field of view out of the scope, degrees; the camera zooms back to it.
  void SetNormalFieldOfView(float degrees) { _playerCameraSettings.SetNormalFieldOfView(degrees); }
  const kx::Vec3& StartPivotPosition() const { return _startPivotPosition; }

  void OnStart() override;
  void OnLateUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  void UpdatePivotLocalPosition(const kx::Vec3& newPosition);
  void Recoil(float minDeviationY, float maxDeviationY, float deviationX, float shakeForce);
  void ScopeActive() override;
  void ScopeDisactivate() override;

  void FindPlayer();
  void RotatePivot();
  void FollowPlayer();
  void FollowPlayerAiming();
  void CheckWall(uint32_t wallLayers);
  void UpdateCarCamera();
  void Zoom(bool isZooming);

  kx::Routine ShakeBack();
  kx::Routine UpdatePivotPosition();

 private:
  uint32_t NextRandom();
  float RandomRange(float lo, float hi);
  // xorshift turns a state of 0 into 0 again for good; setting the lowest bit rules that out for
  // any seed.
  uint32_t _random = static_cast<uint32_t>(kx::Random::SeedFor(0x9e3779b9u)) | 1u;
};

}  // namespace Korvex
