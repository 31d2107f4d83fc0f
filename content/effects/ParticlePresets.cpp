/*
 * Builds the settings that particle effects are made with, one plain value per look. Each function
 * fills a fresh ParticleSettings and returns it by value, so a caller may alter its copy, as the
 * soldier code does when it clears playOnStart. Fields left unset keep the struct's defaults.
 * One-shot looks pair a burst with a short duration, looping ones a rate whose live particles have
 * to fit in maxParticles.
 */
#include "content/effects/ParticlePresets.h"

namespace content::effects {

kx::ParticleSettings MuzzleFlash() {
  kx::ParticleSettings s;
  s.maxParticles = 12;
  s.duration = 0.06f;
  // Half the cap, so two bursts fit at once when shots follow closely.
  s.burst = 6;
  s.lifetimeMin = 0.04f;
  s.lifetimeMax = 0.08f;
  s.speedMin = 2.0f;
  s.speedMax = 6.0f;
  s.spread = 12.0f;
  s.sizeStart = 0.25f;
  s.sizeEnd = 0.05f;
  s.colorStart = {1.0f, 0.85f, 0.4f, 1.0f};
  s.colorEnd = {1.0f, 0.4f, 0.1f, 0.0f};
  s.additive = true;
  return s;
}

kx::ParticleSettings Sparks() {
  kx::ParticleSettings s;
  s.maxParticles = 32;
  s.duration = 0.1f;
  s.burst = 16;
  s.lifetimeMin = 0.2f;
  s.lifetimeMax = 0.45f;
  s.speedMin = 3.0f;
  s.speedMax = 8.0f;
  s.spread = 60.0f;
  s.sizeStart = 0.04f;
  s.sizeEnd = 0.02f;
  s.colorStart = {1.0f, 0.9f, 0.5f, 1.0f};
  s.colorEnd = {1.0f, 0.5f, 0.1f, 0.0f};
  s.gravity = {0.0f, -9.8f, 0.0f};
  s.stretch = 0.04f;
  s.additive = true;
  return s;
}

kx::ParticleSettings Dust() {
  kx::ParticleSettings s;
  s.maxParticles = 24;
  s.duration = 0.2f;
  s.burst = 10;
  s.lifetimeMin = 0.6f;
  s.lifetimeMax = 1.2f;
  s.speedMin = 0.5f;
  s.speedMax = 1.5f;
  s.spread = 70.0f;
  s.sizeStart = 0.25f;
  s.sizeEnd = 0.9f;
  s.colorStart = {0.6f, 0.55f, 0.45f, 0.85f};
  s.colorEnd = {0.6f, 0.55f, 0.45f, 0.0f};
  s.gravity = {0.0f, -0.5f, 0.0f};
  s.drag = 2.0f;
  return s;
}

kx::ParticleSettings Blood() {
  kx::ParticleSettings s;
  s.maxParticles = 24;
  s.duration = 0.1f;
  s.burst = 14;
  s.lifetimeMin = 0.25f;
  s.lifetimeMax = 0.5f;
  s.speedMin = 1.0f;
  s.speedMax = 3.5f;
  s.spread = 45.0f;
  s.sizeStart = 0.08f;
  s.sizeEnd = 0.14f;
  s.colorStart = {0.55f, 0.02f, 0.02f, 1.0f};
  s.colorEnd = {0.35f, 0.0f, 0.0f, 0.0f};
  s.gravity = {0.0f, -9.8f, 0.0f};
  return s;
}

kx::ParticleSettings Smoke() {
  kx::ParticleSettings s;
  s.maxParticles = 60;
  s.duration = 4.0f;
  s.looping = true;
  // At 12 a second and at most 4.5 s of life about 54 puffs are alive together, just under the cap
  // of 60.
  s.rate = 12.0f;
  s.lifetimeMin = 3.0f;
  s.lifetimeMax = 4.5f;
  s.speedMin = 0.6f;
  s.speedMax = 1.2f;
  s.spread = 15.0f;
  s.area = {0.4f, 0.0f, 0.4f};
  s.sizeStart = 0.6f;
  s.sizeEnd = 2.6f;
  s.colorStart = {0.45f, 0.45f, 0.47f, 0.6f};
  s.colorEnd = {0.6f, 0.6f, 0.62f, 0.0f};
  // Serves as wind: a push sideways and slightly up, so the column leans as it rises.
  s.gravity = {0.3f, 0.25f, 0.0f};
  s.drag = 0.3f;
  return s;
}

kx::ParticleSettings Explosion() {
  kx::ParticleSettings s;
  s.maxParticles = 64;
  s.duration = 0.3f;
  s.burst = 48;
  s.lifetimeMin = 0.4f;
  s.lifetimeMax = 1.1f;
  s.speedMin = 3.0f;
  s.speedMax = 10.0f;
  s.spread = 180.0f;
  s.sizeStart = 0.8f;
  s.sizeEnd = 2.2f;
  s.colorStart = {1.0f, 0.62f, 0.2f, 0.95f};
  s.colorEnd = {0.22f, 0.2f, 0.19f, 0.0f};
  // Points up, so the smoke climbs while drag eats the speed of the burst.
  s.gravity = {0.0f, 1.0f, 0.0f};
  s.drag = 2.5f;
  // Blended, not added: the fire turns into dark smoke instead of burning out to white.
  return s;
}

kx::ParticleSettings Rain() {
  kx::ParticleSettings s;
  s.maxParticles = 1500;
  s.duration = 1.0f;
  s.looping = true;
  // 1500 a second living up to 1 s just fills the cap; raise maxParticles along with the rate or
  // the lifetime.
  s.rate = 1500.0f;
  s.lifetimeMin = 0.9f;
  s.lifetimeMax = 1.0f;
  s.speedMin = 14.0f;
  s.speedMax = 16.0f;
  s.spread = 3.0f;
  s.area = {40.0f, 0.0f, 40.0f};
  s.sizeStart = 0.02f;
  s.sizeEnd = 0.02f;
  s.colorStart = {0.7f, 0.75f, 0.85f, 0.45f};
  s.colorEnd = {0.7f, 0.75f, 0.85f, 0.45f};
  s.stretch = 0.04f;
  return s;
}

kx::ParticleSettings Snow() {
  kx::ParticleSettings s;
  s.maxParticles = 1200;
  s.duration = 1.0f;
  s.looping = true;
  // Flakes live up to 6 s, so 200 a second comes to 1200, again exactly the cap.
  s.rate = 200.0f;
  s.lifetimeMin = 5.0f;
  s.lifetimeMax = 6.0f;
  s.speedMin = 1.0f;
  s.speedMax = 1.5f;
  s.spread = 20.0f;
  s.area = {40.0f, 0.0f, 40.0f};
  s.sizeStart = 0.07f;
  s.sizeEnd = 0.07f;
  s.colorStart = {1.0f, 1.0f, 1.0f, 0.9f};
  s.colorEnd = {1.0f, 1.0f, 1.0f, 0.6f};
  s.gravity = {0.2f, 0.0f, 0.1f};
  return s;
}

}  // namespace content::effects
