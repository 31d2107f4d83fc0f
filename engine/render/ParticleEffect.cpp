/*
 * Spawns, moves and retires the particles of one effect on the CPU. Play resets the cycle clock
 * and bursts at once; Simulate ages and moves the live particles first and emits new ones
 * afterwards, so a newborn stays at its start point until the next step. Both spawn through Emit,
 * which stops at maxParticles and drops the rest. From OnEnable to OnDisable the effect is listed
 * in the scene's RenderScene, which calls Simulate.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"

namespace kx {

ParticleEffect::ParticleEffect(const ParticleSettings& settings) : _settings(settings) {
  _settings.maxParticles = std::max(1, _settings.maxParticles);
  _particles.reserve(static_cast<size_t>(_settings.maxParticles));
  // Seeded by creation order, not by address, so that a replayed run draws the same frames.
  static uint32_t effectsMade = 0;
  _rng ^= (++effectsMade) * 0x85ebca6bu;
}

void ParticleEffect::Play() {
  _emitting = true;
  _time = 0.0f;
  _emitDebt = 0.0f;
  Emit(_settings.burst);
}

void ParticleEffect::Stop(bool clear) {
  _emitting = false;
  if (clear) {
    _particles.clear();
  }
}

bool ParticleEffect::IsPlaying() const { return _emitting || !_particles.empty(); }

float ParticleEffect::Random01() {
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  return static_cast<float>(_rng & 0xffffffu) / static_cast<float>(0xffffffu);
}

void ParticleEffect::Emit(int count) {
  const Transform& t = GetTransform();
  Vec3 origin = t.Position();
  Quat rotation = t.Rotation();
  // Directions come out uniform because z, not the angle, is drawn evenly between cosSpread and 1:
  // a spread of 60 degrees gives z from 0.5 to 1.
  float cosSpread = std::cos(std::clamp(_settings.spread, 0.0f, 180.0f) * kDeg2Rad);
  for (int i = 0; i < count && _particles.size() < static_cast<size_t>(_settings.maxParticles); ++i) {
    // A uniform direction inside the cone around +z.
    float z = 1.0f - Random01() * (1.0f - cosSpread);
    float phi = Random01() * 2.0f * kPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vec3 dir = rotation * Vec3(r * std::cos(phi), r * std::sin(phi), z);
    Vec3 offset = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * _settings.area;
    float speed = Lerp(_settings.speedMin, _settings.speedMax, Random01());
    float life = std::max(0.01f, Lerp(_settings.lifetimeMin, _settings.lifetimeMax, Random01()));
    _particles.push_back(Particle{origin + offset, dir * speed, 0.0f, life});
  }
}

void ParticleEffect::Simulate(float dt) {
  if (dt <= 0.0f) {
    return;
  }
  float keep = std::max(0.0f, 1.0f - _settings.drag * dt);
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the one moved here is still aged in
      // this pass.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    p.velocity = (p.velocity + _settings.gravity * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!_emitting) {
    return;
  }
  _time += dt;
  float emitTime = dt;
  if (_time >= _settings.duration) {
    if (_settings.looping) {
      _time = std::fmod(_time, std::max(0.001f, _settings.duration));
      Emit(_settings.burst);
    } else {
      // Only the part of dt inside the cycle emits: with duration 1 and _time going from 0.9 to
      // 1.2, 0.1 s is left.
      emitTime -= _time - _settings.duration;
      _emitting = false;
    }
  }
  _emitDebt += _settings.rate * std::max(0.0f, emitTime);
  // The fraction waits for later steps: rate 30 at dt 0.016 adds up to 0.48, 0.96, then 1.44,
  // which emits one and keeps 0.44.
  int count = static_cast<int>(_emitDebt);
  _emitDebt -= static_cast<float>(count);
  Emit(count);
}

void ParticleEffect::OnStart() {
  if (_settings.playOnStart) {
    Play();
  }
}

void ParticleEffect::OnEnable() { GetScene().System<RenderScene>().Add(*this); }

void ParticleEffect::OnDisable() { GetScene().System<RenderScene>().Remove(*this); }

}  // namespace kx
