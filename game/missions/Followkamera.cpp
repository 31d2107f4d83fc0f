/*
 * Eases the camera's yaw and height toward the target's each late update, then places it behind
 * the target and aims it there.
 */
#include "game/missions/Followkamera.h"

#include "engine/core/Time.h"

void Followkamera::OnLateUpdate() {
  kx::Transform* t = target.Get();
  if (!t) {
    return;
  }
  kx::Transform& self = GetTransform();
  const float dt = kx::Time::DeltaTime();
  const kx::Vec3 targetPosition = t->Position();
  const float wantedYaw = t->EulerAngles().y;
  const float wantedHeight = targetPosition.y + height;
  const float yaw = kx::LerpAngle(self.EulerAngles().y, wantedYaw, rotationDamping * dt);
  const float newHeight = kx::Lerp(self.Position().y, wantedHeight, heightDamping * dt);
  // Only yaw enters the offset, so the target's pitch never changes the distance; the eased height
  // then replaces y.
  kx::Vec3 p = targetPosition - (kx::Euler(0.0f, yaw, 0.0f) * kx::kVecForward) * distance;
  p.y = newHeight;
  self.SetPosition(p);
  self.LookAt(targetPosition);
}
