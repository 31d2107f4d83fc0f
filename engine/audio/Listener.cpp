/*
 * Holds the volume settings in a slot of the current EngineContext, reached anew on each call, so
 * the values belong to that context.
 */
#include "engine/audio/Listener.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

namespace kx {

namespace {
struct ListenerState {
  float volume = 1.0f;
  float master = 1.0f;
  // One value per kind: a kind added without its own 1.0f here would start at 0, silent.
  float kinds[static_cast<int>(SoundKind::Count)] = {1.0f, 1.0f};
};
ListenerState& State() { return EngineContext::Current().Slot<ListenerState>(); }
float& ListenerVolume() { return State().volume; }
}  // namespace

void Listener::SetVolume(float volume) { ListenerVolume() = std::clamp(volume, 0.0f, 1.0f); }
float Listener::Volume() { return ListenerVolume(); }
void Listener::SetMasterVolume(float volume) { State().master = std::clamp(volume, 0.0f, 1.0f); }
float Listener::MasterVolume() { return State().master; }
void Listener::SetKindVolume(SoundKind kind, float volume) {
  State().kinds[static_cast<int>(kind)] = std::clamp(volume, 0.0f, 1.0f);
}
float Listener::KindVolume(SoundKind kind) { return State().kinds[static_cast<int>(kind)]; }
// Listener volume is left out: master 0.5 and kind 0.8 give 0.4.
float Listener::KindGain(SoundKind kind) { return State().master * KindVolume(kind); }

}  // namespace kx
