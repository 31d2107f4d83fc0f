#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
class SceneObject;
}

namespace Korvex {

class RadarableObject;

/// The heading-up minimap: moves one dot per tracked object inside its image every frame,
/// straight ahead of the player up, his right to the right; farther than the range, on the rim.
class Radar : public kx::Component {
 public:
  float _radarRadius = 50.0f;
  kx::Ref<kx::SceneObject> _player;
  std::vector<kx::Ref<RadarableObject>> _radarableObjects;
  float _radarImageHalfHeight = 0.0f;

  void OnStart() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// Tracks one more object (no check for duplicates).
  void AddDot(RadarableObject& obj);
  /// Stops tracking the first entry of obj.
  void RemoveDot(RadarableObject& obj);

  /// Where a dot of half height h goes for an offset from the player and his yaw (degrees):
  /// local position in the radar image, its units.
  kx::Vec2 DotPosition(const kx::Vec3& offset, float playerYaw, float h) const;

 private:
  // Entries whose object went without DestroyDot (removed with its area, say) lose their dot.
  void DropGoneEntries();
  bool _missingPlayerReported = false;
};

}  // namespace Korvex
