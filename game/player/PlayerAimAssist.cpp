#include "game/player/PlayerAimAssist.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Tags.h"
#include "game/input/MobileInputController.h"
#include "game/player/PlayerOptions.h"

namespace Korvex {

namespace {
float Yaw(const kx::Vec3& d) { return std::atan2(d.x, d.z) * kx::kRad2Deg; }
// The camera's pitch, positive looking down, as the camera rig counts it.
float Pitch(const kx::Vec3& d) { return -std::asin(kx::Clamp(d.y, -1.0f, 1.0f)) * kx::kRad2Deg; }
}  // namespace

void PlayerAimAssist::OnStart() {
  SetOn(StoredOptionOn("PlayerAimAssist", kStoredKey));
  // The mouse aims by itself: with the desktop controller there is nothing to assist.
  _touch = GetScene().FindComponentWithTag<MobileInputController>(Tags::InputController);
}

void PlayerAimAssist::OnUpdate() {
  _target = nullptr;
  MobileInputController* touch = _touch.Get();
  if (!_on || !touch || kx::Input::LastDevice() == kx::InputDevice::Pad) {
    return;
  }
  const float h = touch->HorizontalRotationVar(), v = touch->VerticalRotationVar();
  // Only a turning finger is helped: a view at rest is never dragged about by itself.
  if (h == 0.0f && v == 0.0f) {
    return;
  }
  kx::Camera* camera = kx::Camera::Main();
  if (!camera) {
    return;
  }
  const kx::Transform& eye = camera->GetTransform();
  const kx::Vec3 forward = eye.Forward();
  EnemyBehaviour* target = FindTarget(eye.Position(), forward);
  if (!target) {
    return;
  }
  _target = target;
  const kx::Vec3 to = kx::SafeNormalize(target->GetTransform().Position() +
                                        kx::Vec3(0.0f, _centreHeight, 0.0f) - eye.Position());
  // The same share of the angle goes in the same time at any frame rate.
  const float share = 1.0f - std::exp(-_pullRate * kx::Time::DeltaTime());
  const float yaw = kx::DeltaAngle(Yaw(forward), Yaw(to));
  const float pitch = Pitch(to) - Pitch(forward);
  // The rig adds the horizontal turn to its yaw and takes the vertical one off its pitch.
  touch->SetHorizontalRotationVar(h * _slowdown + yaw * share);
  touch->SetVerticalRotationVar(v * _slowdown - pitch * share);
}

EnemyBehaviour* PlayerAimAssist::FindTarget(const kx::Vec3& eye, const kx::Vec3& forward) const {
  kx::RaycastHit hit;
  if (!kx::Physics::SphereCast(eye, _radius, forward, hit, _reach, _targetLayers)) {
    return nullptr;
  }
  auto* soldier = hit.object->GetComponentInParent<EnemyBehaviour>();
  if (!soldier || !soldier->IsAlive()) {
    return nullptr;
  }
  // In plain sight: nothing solid between the eye and his middle.
  const kx::Vec3 centre = soldier->GetTransform().Position() + kx::Vec3(0.0f, _centreHeight, 0.0f);
  if (kx::Physics::Linecast(eye, centre, _wallLayers)) {
    return nullptr;
  }
  return soldier;
}

void PlayerAimAssist::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("on", _on);
  trace.Field("assisting", _target.Get() != nullptr);
}

}  // namespace Korvex
