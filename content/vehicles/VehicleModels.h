#pragma once

#include <array>

#include "engine/math/Math.h"

namespace kx {
class Scene;
class SceneObject;
struct ObjectTemplate;
}  // namespace kx

/// Low-poly vehicle models made in code. Every model faces +z and is built under a root
/// object the caller owns, so traffic, drivable cars and props can share one look.
namespace content::vehicles {

enum class CarModel { Jeep, Pickup, Truck };

/// What a car model gives its user: the wheels to turn and steer and a box for the body.
struct CarParts {
  /// Front left, front right, rear left, rear right; each spins about its local x axis.
  std::array<kx::SceneObject*, 4> wheels{};
  float wheelRadius = 0.0f;
  /// Box around the body above the wheels, root's local units.
  kx::Vec3 bodyCenter{0.0f};
  kx::Vec3 bodySize{0.0f};
};

/// Builds a car's body and its four wheel objects under root, wheels resting on root's y = 0.
/// With a lift, the root stands that far above the ground the wheels touch (the parts sit
/// lower by it): a body's centre of mass is its root, and a car whose mass sits at road level
/// cannot be rolled over.
CarParts BuildCarModel(kx::Scene& scene, kx::SceneObject& root, CarModel model, float lift = 0.0f);
/// One visible wheel of a model, its axle along x, for a driver that places a copy on each
/// simulated wheel.
const kx::ObjectTemplate& WheelTemplate(CarModel model);

/// The helicopter's moving parts.
struct HelicopterParts {
  /// The main rotor, spinning about its own y axis at the mast's top.
  kx::SceneObject* rotor = nullptr;
  /// The tail rotor, spinning about its own x axis.
  kx::SceneObject* tailRotor = nullptr;
};

/// Builds a patrol helicopter under root: fuselage, tail boom and fin, skids resting on
/// root's y = 0, and its two rotors as their own objects.
HelicopterParts BuildHelicopterModel(kx::Scene& scene, kx::SceneObject& root);

}  // namespace content::vehicles
