#pragma once

namespace kx {
class AudioSource;
class ParticleEffect;
}  // namespace kx

namespace Korvex {

/// A shot cuts off the previous shot's sound and flash and starts them again (either may be
/// missing).
void RestartShotEffects(kx::AudioSource* sound, kx::ParticleEffect* flash);

}  // namespace Korvex
