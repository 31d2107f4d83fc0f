#pragma once

#include <vector>

#include "engine/core/SceneSystem.h"

namespace kx {

class AudioListener;
class AudioSource;

/// The scene's sounds: advances every enabled source on game time after the late updates
/// and hands their positions and gains to the audio service's device, if there is one.
class AudioSystem : public SceneSystem {
 public:
  AudioSystem();
  /// Advances every source by the frame's game time and updates the device voices.
  void OnAfterLateUpdate() override;

  /// Registration (from the components' OnEnable / OnDisable).
  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  void Add(AudioListener& l);
  void Remove(AudioListener& l);
  /// The listener in use (the first enabled one), or nullptr.
  AudioListener* ActiveListener() const { return _listeners.empty() ? nullptr : _listeners.front(); }
  /// The enabled sources, in the order they were enabled.
  const std::vector<AudioSource*>& Sources() const { return _sources; }

 private:
  std::vector<AudioSource*> _sources;
  std::vector<AudioListener*> _listeners;
};

}  // namespace kx
