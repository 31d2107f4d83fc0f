#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class UiImage;
}

namespace Korvex {

class PlayerHP;
class PlayerHits;

/// A player option: the screen answers hits. A red frame flashes round the screen when the
/// player is hit and fades; a white tick shows at the crosshair when his round strikes a
/// soldier.
class PlayerHitFeedback : public kx::Component {
 public:
  /// Stored setting: 1 on (the default), 0 off.
  static constexpr const char* kStoredKey = "OptHitFeedback";

  /// Watched: a drop in health is a hit taken.
  kx::Ref<PlayerHP> _playerHP;
  /// The red frame round the screen; its colour's alpha is driven.
  kx::Ref<kx::UiImage> _edgeFlash;
  /// The white tick at the crosshair; its colour's alpha is driven.
  kx::Ref<kx::UiImage> _hitTick;
  /// Seconds of real time each takes to fade out.
  float _flashSeconds = 0.35f;
  float _tickSeconds = 0.2f;
  /// Alpha of the red frame right after a hit.
  float _flashAlpha = 0.55f;

  /// The option's switch; off hides both at once.
  bool IsOn() const { return _on; }
  void SetOn(bool on);

  void OnStart() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// Seconds left of the red frame's and the tick's fade.
  float FlashLeft() const { return _flashLeft; }
  float TickLeft() const { return _tickLeft; }

 private:
  void Show(kx::UiImage* image, float left, float length, float alpha);

  bool _on = true;
  PlayerHits* _hits = nullptr;
  float _lastHp = 0.0f;
  int _lastHits = 0;
  float _flashLeft = 0.0f;
  float _tickLeft = 0.0f;
};

}  // namespace Korvex
