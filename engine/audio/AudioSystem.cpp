/*
 * Collects the frame's time, device, listener and kind volumes once, after the late updates, and
 * hands that one snapshot to every registered source in turn, so they all work from the same
 * values. Registering twice has no effect.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Listener.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace kx {

AudioSystem::AudioSystem() {
  _sources.reserve(64);
  _listeners.reserve(2);
}

void AudioSystem::Add(AudioSource& s) {
  if (std::find(_sources.begin(), _sources.end(), &s) == _sources.end()) {
    _sources.push_back(&s);
  }
}

void AudioSystem::Remove(AudioSource& s) { std::erase(_sources, &s); }

void AudioSystem::Add(AudioListener& l) {
  if (std::find(_listeners.begin(), _listeners.end(), &l) == _listeners.end()) {
    _listeners.push_back(&l);
  }
}

void AudioSystem::Remove(AudioListener& l) { std::erase(_listeners, &l); }

void AudioSystem::OnAfterLateUpdate() {
  AudioSource::Frame frame{};
  frame.dt = Time::DeltaTime();
  frame.frozen = Time::TimeScale() == 0.0f;
  frame.device = AudioSource::Device();
  for (int k = 0; k < static_cast<int>(SoundKind::Count); ++k) {
    frame.kindGain[k] = Listener::KindGain(static_cast<SoundKind>(k));
  }
  if (AudioListener* l = ActiveListener()) {
    const Transform& t = l->GetTransform();
    frame.listener = t.Position();
    frame.hasListener = true;
    if (frame.device) {
      frame.device->SetListener(frame.listener, t.Forward(), t.Up(), Listener::Volume());
    }
  } else if (frame.device) {
    // hasListener stays false here, so sources skip the distance fall-off; the device is still
    // given the volume.
    frame.device->SetListener(kVecZero, kVecForward, kVecUp, Listener::Volume());
  }
  // Advance must not register or remove sources: changing the vector would invalidate this loop.
  for (AudioSource* s : _sources) {
    s->Advance(frame);
  }
}

}  // namespace kx
