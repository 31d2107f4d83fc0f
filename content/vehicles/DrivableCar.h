#pragma once

#include "content/vehicles/VehicleModels.h"
#include "engine/math/Math.h"

namespace kx {
class Scene;
class SceneObject;
}  // namespace kx

namespace content::vehicles {

/// A car the player can get into and drive: the model on a body of its weight, four sprung
/// wheels whose visible wheels follow the simulated ones, a seat, an exit point on the
/// driver's side, an engine hum whose pitch follows the speed, and the flame and bang of its
/// explosion. Tagged "Car" on the vehicle layer, standing on the ground at `at`.
kx::SceneObject& BuildDrivableCar(kx::Scene& scene, CarModel model, const kx::Vec3& at, float yaw);

}  // namespace content::vehicles
