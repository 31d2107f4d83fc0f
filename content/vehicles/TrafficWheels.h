#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

class Waypoints;

namespace content::vehicles {

/// Rolls a traffic car's wheels at the speed its waypoint driver moves it.
class TrafficWheels : public kx::Component {
 public:
  std::array<kx::Ref<kx::SceneObject>, 4> wheels;
  /// Wheel radius, m.
  float radius = 0.4f;
  kx::Ref<Waypoints> driver;

  void OnUpdate() override;
};

/// Turns its object about a local axis at a steady rate in game time.
class Spinner : public kx::Component {
 public:
  kx::Vec3 axis{1.0f, 0.0f, 0.0f};
  /// Degrees per second.
  float rate = 1200.0f;

  void OnUpdate() override;
};

}  // namespace content::vehicles
