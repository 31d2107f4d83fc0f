#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// Shows a hint object while any collider stays in the trigger volume; hides it when one
/// leaves (a collider still inside shows it again in the next physics step).
class ArabaBin : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> bin;

  void OnTriggerStay(kx::Collider& other) override;
  void OnTriggerExit(kx::Collider& other) override;
};
