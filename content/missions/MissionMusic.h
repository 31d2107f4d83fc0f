#pragma once

#include <memory>

namespace kx {
class AudioClip;
}

namespace content::missions {

/// The snow missions' music: a slow, cold loop of pads and bells (four bars), seamless.
std::shared_ptr<kx::AudioClip> SnowMusic();

}  // namespace content::missions
