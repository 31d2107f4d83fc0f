#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/IGameNotifier.h"

namespace Korvex {

/// Silences the helicopter's rotor during a pause and plays it again on resume.
class HelicopterGN : public kx::Component, public IGameNotifier {
 public:
  /// The rotor sound, set in the scene.
  kx::Ref<kx::AudioSource> _motorSound;

  void OnStart() override;
  void GameResumed() override;
  void GameStopped() override;
  void GameEnded() override;
};

}  // namespace Korvex
