/*
 * Keeps a wheel's settings and derives its visible pose from the suspension length, steering and
 * spin held in its fields. Enabling registers it with the physics world; substep settings are
 * copied to the wheels found under the same body.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace kx {

void WheelCollider::SetRadius(float radius) { _radius = std::max(0.01f, radius); }

void WheelCollider::SetSuspensionDistance(float distance) { _suspensionDistance = std::max(0.0f, distance); }

RigidBody* WheelCollider::AttachedRigidBody() const {
  // Until _body is set, each call searches the hierarchy.
  return _body ? _body : Object().GetComponentInParent<RigidBody>();
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const Transform& t = GetTransform();
  RigidBody* body = AttachedRigidBody();
  Quat bodyRotation = body ? body->GetTransform().Rotation() : t.Rotation();
  position = t.Position() + bodyRotation * Vec3(0.0f, -_suspensionLength, 0.0f);
  // Applied from right to left: the wheel rolls about its axle, then steers, then follows the
  // body. Swapping the first two would tilt the steering axis with the roll. _spin is in radians.
  rotation = bodyRotation * AngleAxis(_steerAngle, kVecUp) * AngleAxis(_spin * kRad2Deg, kVecRight);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  // Called every frame by a car's driver: the list is reused, not allocated.
  static thread_local std::vector<WheelCollider*> wheels;
  wheels.clear();
  RigidBody* body = AttachedRigidBody();
  if (body) {
    body->Object().GetComponentsInChildren<WheelCollider>(wheels, true);
  } else {
    wheels.push_back(this);
  }
  for (WheelCollider* w : wheels) {
    w->_substepThreshold = speedThreshold;
    w->_substepsBelow = std::max(1, stepsBelow);
    w->_substepsAbove = std::max(1, stepsAbove);
  }
}

void WheelCollider::OnEnable() {
  // Starts fully extended, so the pose is sensible before a step has run.
  _suspensionLength = _suspensionDistance;
  _world = &GetScene().System<PhysicsWorld>();
  _world->Add(*this);
}

void WheelCollider::OnDisable() {
  if (PhysicsWorld* w = _world) {
    _world = nullptr;
    w->Remove(*this);
  }
  _grounded = false;
  _rpm = 0.0f;
}

}  // namespace kx
