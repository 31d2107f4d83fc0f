/*
 * Restarts a shot's sound and flash by stopping each one given before playing it, skipping nulls.
 */
#include "game/weapons/ShotEffects.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleEffect.h"

namespace Korvex {

void RestartShotEffects(kx::AudioSource* sound, kx::ParticleEffect* flash) {
  if (sound) {
    sound->Stop();
    sound->Play();
  }
  if (flash) {
    flash->Stop();
    flash->Play();
  }
}

}  // namespace Korvex
