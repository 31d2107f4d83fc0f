/*
 * Answers a bullet hit with an image turned towards the place the shot came from. ShowHitMarker
 * checks template, parent and bullet, logs and gives up if one is missing, then has MarkerRoll
 * work out the angle from the shot's origin and the player's position and yaw. Each hit makes its
 * own marker, so several can be on screen at once.
 */
#include "game/player/PlayerHitMarker.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/weapons/EnemyBullet.h"

namespace Korvex {

void PlayerHitMarker::OnValidate() {
  if (_damageImgParent && !_damageImgParent->Object().GetComponent<kx::UiRect>()) {
    _damageImgParent = nullptr;
    kx::Log::Error("PlayerHitMarker: DamageImgParent has to be a UI element.");
  }
  if (_damageImgPrefab) {
    // A template is a recipe: build a copy to see whether it makes a UI image.
    kx::Scene probe("Validate", -1);
    kx::SceneObject& copy = probe.Create(*_damageImgPrefab, kx::Vec3(0.0f), kx::kQuatIdentity);
    if (!copy.GetComponentInChildren<kx::UiImage>(true)) {
      _damageImgPrefab = nullptr;
      kx::Log::Error("PlayerHitMarker: DamageImgPrefab has to carry a UI image.");
    }
  }
}

// Height plays no part. The sine and cosine steps reduce to bearing minus yaw, wrapped to within
// 180 degrees either way, with the sign turned round. With a yaw of 350 and a shooter at bearing
// 10, the difference of -340 wraps to 20 and the roll is -20.
float PlayerHitMarker::MarkerRoll(const kx::Vec3& shooter, const kx::Vec3& player, float playerYaw) {
  kx::Vec3 d = shooter - player;
  float b = std::atan2(d.x, d.z);
  float phi = (b * 57.29578f - 270.0f - playerYaw) * 0.017453292f;
  float psi = std::atan2(-std::cos(phi), std::sin(phi));
  return psi * -57.29578f;
}

void PlayerHitMarker::ShowHitMarker(kx::Transform& bullet) {
  // Editor validation clears a wrong template or parent; hits then show no marker.
  if (!_damageImgPrefab) {
    kx::Log::Error("PlayerHitMarker: DamageImgPrefab is not set; no hit marker is shown.");
    return;
  }
  kx::Transform* parent = _damageImgParent.Get();
  if (!parent) {
    kx::Log::Error("PlayerHitMarker: DamageImgParent is not set; no hit marker is shown.");
    return;
  }
  const auto* shot = bullet.Object().GetComponent<EnemyBullet>();
  if (!shot) {
    kx::Log::Error("PlayerHitMarker: " + bullet.Object().Name() +
                   " is no enemy bullet; no hit marker is shown.");
    return;
  }
  const float roll =
      MarkerRoll(shot->ShotOrigin(), GetTransform().Position(), GetTransform().EulerAngles().y);
  kx::SceneObject& marker =
      GetScene().Create(*_damageImgPrefab, parent->Position(), kx::kQuatIdentity, parent);
  marker.GetTransform().SetEulerAngles(kx::Vec3(0.0f, 0.0f, roll));
  GetScene().Remove(marker, 1.0f);
}

}  // namespace Korvex
