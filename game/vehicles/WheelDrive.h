#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
struct ObjectTemplate;
class WheelCollider;
}  // namespace kx

namespace Korvex {

class InputController;
class Vehicle;

enum class DriveType { RearWheelDrive = 0, FrontWheelDrive = 1, AllWheelDrive = 2 };

/// Turns the input model's throttle, steering and brake into the car's wheel colliders'
/// motor torque, steering angle and brake torque while the car can be driven, and keeps
/// the visible wheels on the simulated ones. Wheels with local z > 0 are front wheels.
class WheelDrive : public kx::Component {
 public:
  /// Degrees at full steering input.
  float maxAngle = 30.0f;
  /// N·m per driven wheel at full throttle.
  float maxTorque = 500.0f;
  /// N·m of the full brake and of the brake input.
  float brakeTorque = 30000.0f;
  /// The visible wheel, one copy per wheel collider; may be empty.
  const kx::ObjectTemplate* wheelShape = nullptr;
  /// m/s separating the two sub-step counts.
  float criticalSpeed = 5.0f;
  int stepsBelow = 5;
  int stepsAbove = 1;
  DriveType driveType = DriveType::RearWheelDrive;
  std::vector<kx::Ref<kx::WheelCollider>> m_Wheels;
  kx::Ref<InputController> inputController;
  kx::Ref<Vehicle> vehicleScirpt;
  float angle = 0.0f;
  float torque = 0.0f;
  float handBrake = 0.0f;
  bool isGameFinished = false;

  void SetIsGameFinished(bool value) { isGameFinished = value; }

  void OnStart() override;
  void OnUpdate() override;
  /// Full brake on every wheel.
  void Brake();
  /// Releases every wheel's brake.
  void DeactivateBrake();
};

}  // namespace Korvex
