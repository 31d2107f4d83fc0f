#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// Shows the mission-select screen's text once the screen is up.
class LevelsYazi : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> levelYazi;

  void OnStart() override;
};
