#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// Drives a traffic car round a closed loop of waypoints, kinematically: it speeds up to a
/// top speed, steers smoothly to the next waypoint, and brakes to a stop while another car
/// or the player stands in the trigger volume it carries.
class Waypoints : public kx::Component {
 public:
  /// Braking now; copied from hizEvet in every physics step.
  bool hiz = false;
  /// The loop, in driving order.
  std::vector<kx::Ref<kx::SceneObject>> waypoints;
  /// Index of the waypoint being driven to.
  int current = 0;
  /// Acceleration, metres per second squared.
  float hizArtis = 2.0f;
  /// Top speed, metres per second.
  float maxSpeed = 20.0f;
  /// Current speed, metres per second.
  float speed = 0.0f;
  /// A waypoint counts as reached inside this distance, metres.
  float WPradius = 3.0f;
  /// Turning rate factor, per second.
  float DonusHizi = 3.0f;
  /// Something the car yields to is inside its trigger volume.
  bool hizEvet = false;
  bool hasPlayed = false;

  /// True for the tags a traffic car yields to.
  static bool YieldsTo(std::string_view tag);

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerStay(kx::Collider& other) override;
  void OnTriggerExit(kx::Collider& other) override;
  void OnUpdate() override;

 private:
  void SpeedStep(float dt);
  // The waypoint being driven to, or nullptr (and one error line) when the loop is broken.
  kx::SceneObject* Target();
  bool _reported = false;
};
