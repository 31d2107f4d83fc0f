#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace kx {
class ClipPlayer;
}

/// The helicopter boarding of its mission: a prompt while someone stands at the door, and
/// on boarding a scripted flight that fades to black and ends the mission.
class Level2Heli : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> bin;
  kx::Ref<kx::ClipPlayer> heli;
  kx::Ref<kx::SceneObject> level2BlackScreen;
  kx::Ref<kx::SceneObject> Finish;

  /// Seconds of game time from boarding to the black screen, and from it to the finish.
  static constexpr float kFlight = 10.0f;
  static constexpr float kFade = 5.0f;

  void OnTriggerStay(kx::Collider& other) override;
  void OnTriggerExit(kx::Collider& other) override;
  /// The boarding control's action.
  void heliAnimOynat();
  kx::Routine Example();
};
