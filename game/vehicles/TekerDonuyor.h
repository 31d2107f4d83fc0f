#pragma once

#include "engine/core/Component.h"

/// A scene prop that starts spinning about its vertical axis once any car touches any such
/// prop; from then on every one of them spins, in every scene.
class TekerDonuyor : public kx::Component {
 public:
  static inline bool tekerok = false;

  void OnTriggerEnter(kx::Collider& other) override;
  void OnUpdate() override;
};
