/*
 * Keeps the player's health and turns damage into sound, health bar and death. Bullet hits come in
 * through ApplyDamage, which only looks up the damage and hands it to TakeDamage, where _hp is
 * lowered. OnStart finds the behaviour that death is passed to; without it the damage still
 * counts, but no Die call is made.
 */
#include "game/player/PlayerHP.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "game/ads/BannerAdsNew.h"
#include "game/flow/Shown.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/AbstractBullet.h"

namespace Korvex {

void PlayerHP::OnStart() {
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("PlayerHP: no PlayerBehaviour found in the game.");
  }
}

void PlayerHP::OnValidate() {
  for (size_t i = 0; i < _disappearingUI.size(); ++i) {
    kx::SceneObject* o = _disappearingUI[i].Get();
    if (o && !o->GetComponent<kx::UiRect>()) {
      _disappearingUI[i] = nullptr;
      kx::Log::Error("PlayerHP: DisappearingUI element " + std::to_string(i) + " has to be a UI element.");
    }
  }
}

void PlayerHP::ApplyDamage(kx::Transform& bullet) {
  const auto* shot = bullet.Object().GetComponent<AbstractBullet>();
  if (!shot) {
    kx::Log::Error("PlayerHP: " + bullet.Object().Name() + " is no bullet; it does no damage.");
    return;
  }
  TakeDamage(shot->Damage());
}

void PlayerHP::TakeDamage(float damage) {
  // The sound, bar, banner and listed interface are scene content (validation may have
  // cleared some): a missing one is skipped, the damage is still taken.
  if (_painSound && !_painSound->IsPlaying()) {
    _painSound->Play();
  }
  _hp -= damage;
  // With 100 health and hits of 30 the values run 70, 40, 10, -20, so the fourth hit kills.
  if (_hp <= 0.0f) {
    if (_playerBehaviour) {
      _playerBehaviour->Die();
    }
    SetAllShown(_disappearingUI, false);
    if (script) {
      script->hideAd();
    }
  }
  if (_healthBarSlider) {
    // The slider gets the health itself, not a share of it, so its range has to fit _hp.
    _healthBarSlider->SetValue(_hp);
  }
}

void PlayerHP::OnTrace(kx::TraceWriter& t) const { t.Field("hp", _hp); }

}  // namespace Korvex
