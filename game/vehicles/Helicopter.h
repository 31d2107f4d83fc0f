#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace Korvex {

/// A scenery helicopter on a fixed patrol: straight legs of a set length, each followed by a
/// turn on the spot a little past a half turn. It spins its rotor all the while.
class Helicopter : public kx::Component {
 public:
  /// The rotor; may be empty.
  kx::Ref<kx::SceneObject> _rotor;
  /// Length of a straight leg, metres.
  float _distance = 300.0f;
  /// Flying speed in metres per second, and turning speed in degrees per second.
  float _velocity = 40.0f;
  /// Where the current straight leg began.
  kx::Vec3 _startPoint{0.0f};
  /// Heading when the current turn began, degrees.
  float _rotationY = 0.0f;
  /// Rotor spin, degrees per second.
  float _rotorSpeed = 440.0f;
  /// True while flying straight, false while turning.
  bool canGoForward = true;

  void OnStart() override;
  void OnUpdate() override;

 private:
  void RotorStep(float dt);
  void FlightStep(float dt);
};

}  // namespace Korvex
