#pragma once

#include "engine/core/Component.h"

namespace kx {

class AudioSystem;

/// Where the player hears from: its object's position and orientation (usually the
/// camera). The first enabled one in the scene is used.
class AudioListener : public Component {
 public:
  /// Registers with the scene's audio system while enabled.
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioSystem* _system = nullptr;
};

}  // namespace kx
