#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"

namespace kx {

ParticleEffect::ParticleEffect(ParticlePreset preset) : ParticleEffect(Preset(preset)) {}

ParticleEffect::ParticleEffect(const ParticleSettings& settings) : _settings(settings) {
  _settings.maxParticles = std::max(1, _settings.maxParticles);
  _particles.reserve(static_cast<size_t>(_settings.maxParticles));
  // Seeded by creation order, not by address, so that a replayed run draws the same frames.
  static uint32_t effectsMade = 0;
  _rng ^= (++effectsMade) * 0x85ebca6bu;
}

ParticleSettings ParticleEffect::Preset(ParticlePreset preset) {
  ParticleSettings s;
  switch (preset) {
    case ParticlePreset::MuzzleFlash:
      s.maxParticles = 12;
      s.duration = 0.06f;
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
      break;
    case ParticlePreset::Sparks:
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
      break;
    case ParticlePreset::Dust:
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
      break;
    case ParticlePreset::Blood:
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
      break;
    case ParticlePreset::Smoke:
      s.maxParticles = 60;
      s.duration = 4.0f;
      s.looping = true;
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
      s.gravity = {0.3f, 0.25f, 0.0f};
      s.drag = 0.3f;
      break;
    case ParticlePreset::Explosion:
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
      s.gravity = {0.0f, 1.0f, 0.0f};
      s.drag = 2.5f;
      // Blended, not added: the fire turns into dark smoke instead of burning out to white.
      break;
    case ParticlePreset::Rain:
      s.maxParticles = 1500;
      s.duration = 1.0f;
      s.looping = true;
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
      break;
    case ParticlePreset::Snow:
      s.maxParticles = 1200;
      s.duration = 1.0f;
      s.looping = true;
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
      break;
  }
  return s;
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
      emitTime -= _time - _settings.duration;
      _emitting = false;
    }
  }
  _emitDebt += _settings.rate * std::max(0.0f, emitTime);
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
