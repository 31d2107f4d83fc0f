/*
 * Keeps the audio system found on enabling, so that disabling takes the listener out of that same
 * one.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace kx {

void AudioListener::OnEnable() {
  _system = &GetScene().System<AudioSystem>();
  _system->Add(*this);
}

void AudioListener::OnDisable() {
  if (_system) {
    _system->Remove(*this);
    _system = nullptr;
  }
}

}  // namespace kx
