/*
 * OnStart gathers the wheel colliders, gives each a visible wheel if a shape is set, and finds the
 * vehicle and the input controller. OnUpdate turns the input into angle, torque and handBrake and
 * writes them to wheels chosen by the sign of their local z. Brake and DeactivateBrake are called
 * from outside that loop and reach front and rear wheels alike.
 */
#include "game/vehicles/WheelDrive.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WheelCollider.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/vehicles/Vehicle.h"

namespace Korvex {

void WheelDrive::OnStart() {
  std::vector<kx::WheelCollider*> wheels;
  Object().GetComponentsInChildren<kx::WheelCollider>(wheels, true);
  m_Wheels.assign(wheels.begin(), wheels.end());
  if (m_Wheels.empty()) {
    // The sub-steps go on the first wheel; a car without one could never move.
    kx::Log::Error("WheelDrive: " + Object().Name() + " has no wheel colliders.");
  }
  if (wheelShape) {
    for (auto& w : m_Wheels) {
      kx::Transform& t = w->GetTransform();
      GetScene().Create(*wheelShape, t.Position(), t.Rotation(), &t);
    }
  }
  vehicleScirpt = GetComponent<Vehicle>();
  inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
}

void WheelDrive::OnUpdate() {
  // Once the game is finished, the colliders keep the values they last received. VehicleHP relies
  // on this: it zeroes the torque and brakes before it sets the flag.
  if (isGameFinished || m_Wheels.empty()) {
    return;
  }
  m_Wheels.front()->ConfigureVehicleSubsteps(criticalSpeed, stepsBelow, stepsAbove);
  const bool driven = vehicleScirpt && vehicleScirpt->CanBeDriven() && inputController;
  if (driven) {
    angle = maxAngle * inputController->HorizontalCarMovementVar();
    torque = maxTorque * inputController->VerticalCarMovementVar();
    handBrake = inputController->IsBrakePressed() ? brakeTorque : 0.0f;
  } else {
    // Zeros are still written below, which clears the throttle and steering left over from the
    // last driven frame.
    angle = 0.0f;
    torque = 0.0f;
    handBrake = 0.0f;
  }
  for (auto& ref : m_Wheels) {
    kx::WheelCollider* w = ref.Get();
    if (!w) {
      continue;
    }
    const float z = w->GetTransform().LocalPosition().z;
    // A wheel at exactly z = 0 does not steer and gets no brake input, but shares the front
    // wheels' motor branch.
    if (z > 0.0f) {
      w->SetSteerAngle(angle);
    }
    if (z < 0.0f) {
      w->SetBrakeTorque(handBrake);
      // All-wheel drive passes both drive tests, and torque is not split: at 500 per wheel, four
      // wheels get 2000 in total.
      if (driveType != DriveType::FrontWheelDrive) {
        w->SetMotorTorque(torque);
      }
    } else if (driveType != DriveType::RearWheelDrive) {
      w->SetMotorTorque(torque);
    }
    if (wheelShape) {
      kx::Transform& t = w->GetTransform();
      if (!t.Children().empty()) {
        kx::Vec3 p;
        kx::Quat q;
        w->GetWorldPose(p, q);
        // Moves the collider's first child, so the copy created in OnStart has to come first among
        // its children.
        t.Children().front()->SetPositionAndRotation(p, q);
      }
    }
  }
}

void WheelDrive::Brake() {
  for (auto& w : m_Wheels) {
    if (w) {
      w->SetBrakeTorque(brakeTorque);
    }
  }
}

void WheelDrive::DeactivateBrake() {
  for (auto& w : m_Wheels) {
    if (w) {
      w->SetBrakeTorque(0.0f);
    }
  }
}

}  // namespace Korvex
