#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// A point on the road of the traffic mission: the first car that reaches it speeds the
/// three traffic cars up, once; then the point is gone.
class Level1Hareke : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> car1;
  kx::Ref<kx::SceneObject> car2;
  kx::Ref<kx::SceneObject> car3;

  /// What the cars are set to.
  static constexpr float kMaxSpeed = 12.0f;
  static constexpr float kSpeed = 6.0f;

  void OnTriggerEnter(kx::Collider& other) override;
};
