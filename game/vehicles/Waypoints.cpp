/*
 * Trigger callbacks and the frame update work through two flags. The callbacks set and clear
 * hizEvet, the physics step copies it to hiz, and SpeedStep reads hiz each frame to brake or
 * accelerate. OnUpdate then moves the car towards the current waypoint and turns it to face that
 * way. Target guards each access to the loop, so an empty loop or a missing waypoint leaves the
 * car in place.
 */
#include "game/vehicles/Waypoints.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace {
constexpr float kHardBrake = 25.0f;
constexpr float kSoftBrake = 15.0f;
constexpr float kSoftBrakeBelow = 10.0f;
}  // namespace

bool Waypoints::YieldsTo(std::string_view tag) {
  return tag == "BotCar" || tag == "Oyuncu" || tag == "Player" || tag == "SucluCar";
}

void Waypoints::OnStart() {
  if (waypoints.empty()) {
    kx::Log::Error("Waypoints: " + Object().Name() + " has no waypoints; it stays where it is.");
    // Keeps Target from logging a second error for the same empty loop.
    _reported = true;
  }
}

void Waypoints::OnPhysicsStep() { hiz = hizEvet; }

void Waypoints::OnTriggerStay(kx::Collider& other) {
  if (YieldsTo(other.Object().Tag())) {
    hizEvet = true;
  }
}

void Waypoints::OnTriggerExit(kx::Collider& other) {
  // Cleared even if another such collider is still inside; its next stay sets it again.
  if (YieldsTo(other.Object().Tag())) {
    hizEvet = false;
  }
}

void Waypoints::OnUpdate() {
  float dt = kx::Time::DeltaTime();
  SpeedStep(dt);
  kx::SceneObject* target = Target();
  if (!target) {
    return;
  }
  kx::Transform& t = GetTransform();
  if (glm::length(t.Position() - target->GetTransform().Position()) < WPradius) {
    // Wraps round to the start: with four waypoints, index 3 is followed by 0. The size cannot be
    // zero here, because Target has just returned a waypoint.
    current = (current + 1) % static_cast<int>(waypoints.size());
    if (!(target = Target())) {
      return;
    }
  }
  kx::Vec3 goal = target->GetTransform().Position();
  t.SetPosition(kx::MoveTowards(t.Position(), goal, dt * speed));
  kx::Vec3 flat = goal - t.Position();
  // Height is left out of the direction, so the car does not pitch towards a higher or lower
  // waypoint.
  flat.y = 0.0f;
  // Directly above, below or on the waypoint there is no level direction to normalize, so the
  // heading stays.
  if (glm::length(flat) < kx::kEpsilon) {
    return;
  }
  t.SetRotation(kx::Slerp(t.Rotation(), kx::LookRotation(glm::normalize(flat)), dt * DonusHizi));
}

void Waypoints::SpeedStep(float dt) {
  if (hiz) {
    // From 20 m/s the hard rate reaches 10 m/s in 0.4 s, and the soft rate then needs about 0.67 s
    // more to stop.
    speed -= dt * (speed >= kSoftBrakeBelow ? kHardBrake : kSoftBrake);
    if (speed <= 0.0f) {
      speed = 0.0f;
    }
  } else if (speed >= maxSpeed) {
    speed = maxSpeed;
  } else {
    speed += dt * hizArtis;
  }
}

kx::SceneObject* Waypoints::Target() {
  kx::SceneObject* target = nullptr;
  if (current >= 0 && current < static_cast<int>(waypoints.size())) {
    target = waypoints[static_cast<size_t>(current)].Get();
  }
  if (!target && !_reported) {
    kx::Log::Error("Waypoints: waypoint " + std::to_string(current) + " of " + Object().Name() +
                   " is missing; the car stops there.");
    _reported = true;
  }
  return target;
}
