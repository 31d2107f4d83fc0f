/*
 * Turns wheels by a driver's speed, and other objects at a fixed rate, scaled by frame time.
 */
#include "content/vehicles/TrafficWheels.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/vehicles/Waypoints.h"

namespace content::vehicles {

void TrafficWheels::OnUpdate() {
  if (!driver || radius <= 0.0f) {
    return;
  }
  // Distance over radius is an angle in radians: speed 8 on radius 0.4 gives 20 a second.
  float degrees = driver->speed * kx::Time::DeltaTime() / radius * kx::kRad2Deg;
  for (auto& wheel : wheels) {
    if (wheel) {
      wheel->GetTransform().Rotate(kx::kVecRight, degrees, kx::Space::Self);
    }
  }
}

void Spinner::OnUpdate() { GetTransform().Rotate(axis, rate * kx::Time::DeltaTime(), kx::Space::Self); }

}  // namespace content::vehicles
