#include "engine/audio/Listener.h"

#include <algorithm>

namespace kx {

namespace {
float gVolume = 1.0f;
}  // namespace

void Listener::SetVolume(float volume) { gVolume = std::clamp(volume, 0.0f, 1.0f); }
float Listener::Volume() { return gVolume; }

}  // namespace kx
