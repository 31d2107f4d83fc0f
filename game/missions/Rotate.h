#pragma once

#include "engine/core/Component.h"

/// A prop that spins about its own up axis.
class Rotate : public kx::Component {
 public:
  /// Degrees per second.
  float speed = 0.0f;

  void OnUpdate() override;
};
