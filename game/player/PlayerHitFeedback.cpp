/*
 * Watches health and the PlayerHits count and turns changes between frames into two fading images.
 * Each image has a countdown: OnUpdate runs it down, refills it on a new hit and lets Show turn
 * the time left into alpha. OnStart takes the first readings, which later frames are compared
 * with.
 */
#include "game/player/PlayerHitFeedback.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/ui/UiImage.h"
#include "game/player/PlayerHP.h"
#include "game/player/PlayerHits.h"
#include "game/player/PlayerOptions.h"

namespace Korvex {

void PlayerHitFeedback::SetOn(bool on) {
  _on = on;
  if (!on) {
    _flashLeft = _tickLeft = 0.0f;
    Show(_edgeFlash.Get(), 0.0f, _flashSeconds, _flashAlpha);
    Show(_hitTick.Get(), 0.0f, _tickSeconds, 1.0f);
  }
}

void PlayerHitFeedback::OnStart() {
  _hits = &GetScene().System<PlayerHits>();
  _lastHits = _hits->Count();
  if (PlayerHP* hp = _playerHP.Get()) {
    _lastHp = hp->_hp;
  } else {
    kx::Log::Error("PlayerHitFeedback: no PlayerHP is set; hits taken do not flash.");
  }
  SetOn(StoredOptionOn("PlayerHitFeedback", kStoredKey));
  Show(_edgeFlash.Get(), 0.0f, _flashSeconds, _flashAlpha);
  Show(_hitTick.Get(), 0.0f, _tickSeconds, 1.0f);
}

void PlayerHitFeedback::OnUpdate() {
  const PlayerHP* hp = _playerHP.Get();
  // Without a PlayerHP the last value is compared with itself, so no flash starts.
  const float health = hp ? hp->_hp : _lastHp;
  const int hits = _hits ? _hits->Count() : _lastHits;
  // Real time: the fade runs on while the game stands still for the game-over panel.
  const float dt = kx::Time::UnscaledDeltaTime();
  // Run down before the refill below, so a new hit shows at full strength in its first frame.
  _flashLeft = std::max(0.0f, _flashLeft - dt);
  _tickLeft = std::max(0.0f, _tickLeft - dt);
  if (_on && health < _lastHp) {
    _flashLeft = _flashSeconds;
  }
  if (_on && hits > _lastHits) {
    _tickLeft = _tickSeconds;
  }
  // The readings are kept up while the option is off, so switching it on does not flash for
  // earlier hits.
  _lastHp = health;
  _lastHits = hits;
  Show(_edgeFlash.Get(), _flashLeft, _flashSeconds, _flashAlpha);
  Show(_hitTick.Get(), _tickLeft, _tickSeconds, 1.0f);
}

void PlayerHitFeedback::Show(kx::UiImage* image, float left, float length, float alpha) {
  if (!image) {
    return;
  }
  const bool shown = left > 0.0f && length > 0.0f;
  image->SetEnabled(shown);
  if (shown) {
    kx::Vec4 c = image->Color();
    // Halfway through a 0.35 s flash, 0.55 * 0.175 / 0.35 gives 0.275; the test above has ruled
    // out a zero length.
    c.w = alpha * left / length;
    image->SetColor(c);
  }
}

void PlayerHitFeedback::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("on", _on);
  trace.Field("flash", _flashLeft);
  trace.Field("tick", _tickLeft);
}

}  // namespace Korvex
