#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// Switches from one camera to another on a control's action.
class Script : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> cam1;
  kx::Ref<kx::SceneObject> cam2;

  /// Hides the first camera and shows the second.
  void IcCamera();
};
