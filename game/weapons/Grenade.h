#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
class Collider;
class RigidBody;
class SceneObject;
}  // namespace kx

namespace Korvex {

/// The hand grenade: its fuse runs from the moment it is made (in the hand or not), it
/// bounces as a plain body meanwhile, and when the fuse is out it blows up where it is,
/// pushing loose bodies, killing soldiers and blowing up cars within its radius.
class Grenade : public kx::Component {
 public:
  /// Fuse left, seconds of game time.
  float _delay = 5.0f;
  /// World units.
  float _explosionRadius = 5.0f;
  /// Strength of the push at the centre, fading to nothing at the radius.
  float _explosionForce = 10.0f;
  /// The push is aimed as from this far below the blast, world units: what lies on the
  /// ground beside a grenade is thrown up and away rather than skidding along the ground.
  float _upwardsLift = 2.0f;
  /// Child with the blast's particle effect; it stays in the world when the grenade goes.
  kx::Ref<kx::SceneObject> _explosionEffect;
  /// Child with the blast's audio source and clip; it stays in the world likewise.
  kx::Ref<kx::SceneObject> _explosionSound;

  bool HasExploded() const { return _exploded; }

  /// Clears an effect child without a particle effect and a sound child without an audio
  /// source, with an error line each.
  void OnValidate() override;
  void OnCreate() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// Sets the grenade off at once: effect, sound, the blast, and the grenade is gone.
  void Explode();
  /// The blast on everything within the radius; walls do not shield.
  void ColliderImpact();
  /// The blast's push on one body: away from a point _upwardsLift below the centre, fading
  /// with the body's distance from the centre to nothing at the radius.
  void Push(kx::RigidBody& body, const kx::Vec3& centre) const;

 private:
  bool _exploded = false;
  // Reused by every blast, so going off allocates nothing.
  std::vector<kx::Collider*> _hits;
};

}  // namespace Korvex
