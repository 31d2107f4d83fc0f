#include "game/vehicles/Helicopter.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Korvex {

void Helicopter::OnStart() {
  kx::Transform& t = GetTransform();
  _startPoint = t.Position();
  _rotationY = t.EulerAngles().y;
  if (!_rotor) {
    kx::Log::Error("Helicopter: no rotor is set on " + Object().Name() + "; it flies with its rotor still.");
  }
}

void Helicopter::OnUpdate() {
  float dt = kx::Time::DeltaTime();
  RotorStep(dt);
  FlightStep(dt);
}

void Helicopter::RotorStep(float dt) {
  if (!_rotor) {
    return;
  }
  // About the rotor's own hub, along the airframe's up axis, so a tilted mast still spins true.
  _rotor->GetTransform().Rotate(GetTransform().Up(), _rotorSpeed * dt, kx::Space::World);
}

void Helicopter::FlightStep(float dt) {
  kx::Transform& t = GetTransform();
  if (canGoForward) {
    if (glm::length(t.Position() - _startPoint) > _distance) {
      _rotationY = t.EulerAngles().y;
      canGoForward = false;
    }
    t.SetPosition(t.Position() + t.Forward() * (_velocity * dt));
    return;
  }
  // Measured past the wrap from 360 to 0, so every turn is as long as any other.
  float turned = kx::WrapAngle360(t.EulerAngles().y - _rotationY);
  if (turned > 180.0f) {
    _startPoint = t.Position();
    canGoForward = true;
  }
  t.Rotate(kx::kVecUp, _velocity * dt, kx::Space::Self);
}

}  // namespace Korvex
