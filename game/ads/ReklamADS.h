#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// The house advert: shown on every third start of its scene; its control opens the store page.
class ReklamADS : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> reklamGoster;

  void OnStart() override;
  void ReklamURL();
};
