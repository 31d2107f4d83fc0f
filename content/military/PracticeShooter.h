#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace kx {
class AudioSource;
class Scene;
struct ObjectTemplate;
}  // namespace kx

namespace content {

/// A fixed practice shooter (an "Enemy" post with a gun) that fires enemy rounds at the
/// player while the player is in range and in sight, so that health, hit markers and the
/// end of the game can be played before soldiers patrol the map.
class PracticeShooter : public kx::Component {
 public:
  /// The round it fires.
  const kx::ObjectTemplate* round = nullptr;
  /// The muzzle: rounds start here, turned at the target.
  kx::Ref<kx::Transform> muzzle;
  kx::Ref<kx::AudioSource> shot;
  /// Seconds between shots.
  float interval = 2.5f;
  /// Farthest the shooter sees, world units.
  float range = 45.0f;
  /// Seconds a round lives.
  float roundLife = 2.0f;

  void OnStart() override;
  void OnTrace(kx::TraceWriter& trace) const override;
  int Shots() const { return _shots; }

 private:
  kx::Routine Watch();
  bool PlayerInSight(kx::Vec3& aim) const;
  kx::Ref<kx::SceneObject> _player;
  int _shots = 0;
};

/// A practice shooter post at a world point, facing a yaw (degrees).
PracticeShooter& CreatePracticeShooter(kx::Scene& scene, const kx::Vec3& position, float yaw);

}  // namespace content
