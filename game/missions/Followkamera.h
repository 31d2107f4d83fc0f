#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

/// A camera that trails its target from behind and above, easing into the target's
/// heading and height.
class Followkamera : public kx::Component {
 public:
  kx::Ref<kx::Transform> target;
  /// Horizontal distance behind the target, world units.
  float distance = 10.0f;
  /// Height above the target, world units.
  float height = 5.0f;
  /// How fast the height and the heading catch up, per second.
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;

  void OnLateUpdate() override;
};
