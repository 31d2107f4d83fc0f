#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// A finish zone: anything that enters its trigger volume opens the finish menu.
class Finish : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> finishMenu;

  void OnTriggerEnter(kx::Collider& other) override;
};
