#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"

namespace kx {

/// How an effect emits and moves its particles.
struct ParticleSettings {
  /// Pool size: the most particles alive at once (fixed at creation).
  int maxParticles = 64;
  /// Length of one emission cycle, seconds.
  float duration = 1.0f;
  bool looping = false;
  /// Starts playing when the object starts.
  bool playOnStart = true;
  /// Particles per second over the cycle.
  float rate = 0.0f;
  /// Particles emitted at once when a cycle starts.
  int burst = 0;
  /// Lifetime range, seconds.
  float lifetimeMin = 0.5f;
  float lifetimeMax = 1.0f;
  /// Start speed range along the emission direction, world units per second.
  float speedMin = 1.0f;
  float speedMax = 2.0f;
  /// Half-angle of the emission cone around the object's forward, degrees (180: all round).
  float spread = 30.0f;
  /// Particles start anywhere inside this box around the object (world axes), world units.
  Vec3 area{0.0f};
  /// Size (quad width) at birth and at death, world units.
  float sizeStart = 0.2f;
  float sizeEnd = 0.4f;
  /// Colour at birth and at death, RGBA 0..1.
  Vec4 colorStart{1.0f};
  Vec4 colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
  /// Constant acceleration, world units per second squared.
  Vec3 gravity{0.0f};
  /// Fraction of speed lost per second.
  float drag = 0.0f;
  /// Quads stretched along the velocity (rain, sparks) instead of facing the camera squarely.
  float stretch = 0.0f;
  /// Adds light (fire, flashes) instead of covering what is behind.
  bool additive = false;
};

/// A CPU-simulated billboard particle effect. Particles live in world space in a pool
/// sized at creation; nothing is allocated while it runs.
class ParticleEffect : public Component {
 public:
  /// One live particle.
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
  };

  explicit ParticleEffect(const ParticleSettings& settings);

  /// Starts a new cycle (bursts again).
  void Play();
  /// Stops emitting; live particles fade out unless clear is set.
  void Stop(bool clear = false);
  /// Emitting, or particles still alive.
  bool IsPlaying() const;
  /// Length of one emission cycle, seconds.
  float Duration() const { return _settings.duration; }
  bool Looping() const { return _settings.looping; }
  void SetLooping(bool looping) { _settings.looping = looping; }
  const ParticleSettings& Settings() const { return _settings; }

  /// Live particles, in no particular order.
  const std::vector<Particle>& Particles() const { return _particles; }
  /// Advances emission and motion by dt seconds (the render scene calls this each frame).
  void Simulate(float dt);

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Emit(int count);
  float Random01();

  ParticleSettings _settings;
  std::vector<Particle> _particles;
  float _time = 0.0f;
  float _emitDebt = 0.0f;
  // From the run's seed, kept odd: xorshift never leaves zero.
  uint32_t _rng = static_cast<uint32_t>(Random::SeedFor(0x9e3779b9u)) | 1u;
  bool _emitting = false;
};

}  // namespace kx
