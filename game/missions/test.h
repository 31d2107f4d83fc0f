#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

/// Turns the player character to the start facing of the mission to be played. It runs on
/// creation, so the facing is set before the mission set-up moves the player.
class test : public kx::Component {
 public:
  kx::Ref<kx::Transform> karakter;

  void OnCreate() override;
};
