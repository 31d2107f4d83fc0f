#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace kx {
class AudioSource;
class UiSlider;
}  // namespace kx

class BannerAdsNew;

namespace Korvex {

class PlayerBehaviour;

/// The player's health: takes the damage of enemy bullets, plays the pain sound, drives the
/// health bar, and kills the character at zero.
class PlayerHP : public kx::Component {
 public:
  kx::Ref<kx::UiSlider> _healthBarSlider;
  kx::Ref<kx::AudioSource> _painSound;
  std::vector<kx::Ref<kx::SceneObject>> _disappearingUI;
  float _hp = 100.0f;
  kx::Ref<BannerAdsNew> script;
  kx::Ref<PlayerBehaviour> _playerBehaviour;

  void OnStart() override;
  void OnValidate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// bullet: the transform of the enemy bullet that hit.
  void ApplyDamage(kx::Transform& bullet);
  /// Health lost to anything but a bullet (a car blowing up under the player).
  void TakeDamage(float damage);
};

}  // namespace Korvex
