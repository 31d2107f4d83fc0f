#include "game/player/PlayerHP.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "game/ads/BannerAdsNew.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/EnemyBullet.h"

namespace Korvex {

void PlayerHP::OnStart() {
  if (kx::SceneObject* player = GetScene().FindWithTag(Tags::Player)) {
    _playerBehaviour = player->GetComponent<PlayerBehaviour>();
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
  if (!_painSound->IsPlaying()) {
    _painSound->Play();
  }
  _hp -= bullet.Object().GetComponent<EnemyBullet>()->Damage();
  if (_hp <= 0.0f) {
    _playerBehaviour->Die();
    for (auto& o : _disappearingUI) {
      o->SetActive(false);
    }
    script->hideAd();
  }
  _healthBarSlider->SetValue(_hp);
}

void PlayerHP::OnTrace(kx::TraceWriter& t) const { t.Field("hp", _hp); }

}  // namespace Korvex
