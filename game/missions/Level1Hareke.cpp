/*
 * Gives the assigned traffic cars new speeds when a tagged car enters, then removes its own
 * object.
 */
#include "game/missions/Level1Hareke.h"

#include <array>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/flow/Tags.h"
#include "game/vehicles/Waypoints.h"

namespace {
// A car field left unset, or a car without its driver, is passed over.
Waypoints* Driver(const kx::Ref<kx::SceneObject>& car) {
  kx::SceneObject* o = car.Get();
  return o ? o->GetComponent<Waypoints>() : nullptr;
}
}  // namespace

void Level1Hareke::OnTriggerEnter(kx::Collider& other) {
  // The object can still be entered while its removal is pending, so a second car arriving then is
  // turned away here.
  if (!other.Object().CompareTag(Korvex::Tags::Car) || Object().RemovePending()) {
    return;
  }
  const std::array<Waypoints*, 3> cars = {Driver(car1), Driver(car2), Driver(car3)};
  for (Waypoints* w : cars) {
    if (w) {
      w->maxSpeed = kMaxSpeed;
    }
  }
  for (Waypoints* w : cars) {
    if (w) {
      w->speed = kSpeed;
    }
  }
  GetScene().Remove(Object());
}
