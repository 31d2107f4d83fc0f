#include "engine/audio/Listener.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

namespace kx {

namespace {
struct ListenerState {
  float volume = 1.0f;
};
float& ListenerVolume() { return EngineContext::Current().Slot<ListenerState>().volume; }
}  // namespace

void Listener::SetVolume(float volume) { ListenerVolume() = std::clamp(volume, 0.0f, 1.0f); }
float Listener::Volume() { return ListenerVolume(); }

}  // namespace kx
