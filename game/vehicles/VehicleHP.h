#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class AudioSource;
class ParticleEffect;
}  // namespace kx

namespace Korvex {

class WheelDrive;

/// The car's damage: bullets wear its health down, and at zero (or when a grenade calls
/// Explode) it blows up into a burnt wreck that nobody can drive again.
class VehicleHP : public kx::Component {
 public:
  kx::Ref<kx::AudioSource> _explosionSound;
  kx::Ref<kx::ParticleEffect> _flameEffect;
  kx::Ref<WheelDrive> _wheelDrive;
  bool _wasExplode = false;
  /// Bullet damage the car takes before it explodes.
  float _hp = 300.0f;
  /// Health a player sitting in the car loses when it explodes.
  float _damageToDriver = 40.0f;
  /// Colour factor of the burnt wreck's surfaces, 0..1.
  float _burntShade = 0.2f;

  bool WasExplode() const { return _wasExplode; }
  float HP() const { return _hp; }

  void OnStart() override;
  /// Bullet damage; the car explodes when its health reaches 0.
  void ApplyDamage(float damage);
  /// Blows the car up once: sound, flame, stop, wreck, and the driver thrown out.
  void Explode();
  void OnTrace(kx::TraceWriter& trace) const override;

 private:
  void EjectDriver();
  void Burn();
};

}  // namespace Korvex
