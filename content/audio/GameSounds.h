#pragma once

#include <memory>
#include <string_view>

namespace kx {
class AudioClip;
}

/// The game's sounds, made in code from the engine's synthesis blocks: the same samples
/// every time. Clips are made once and shared.
namespace content::sounds {

/// The surfaces footsteps know.
enum class FootstepSurface { Dirt, Metal, Concrete, Snow, Wood, Grass };
/// Footstep variants of each surface.
inline constexpr int kFootstepVariants = 4;

/// The four gun presets: short and light up to long and booming.
std::shared_ptr<kx::AudioClip> Pistol();
std::shared_ptr<kx::AudioClip> Rifle();
std::shared_ptr<kx::AudioClip> Shotgun();
std::shared_ptr<kx::AudioClip> Sniper();
/// Trigger pulled on an empty gun.
std::shared_ptr<kx::AudioClip> EmptyClick();
/// Magazine out and in.
std::shared_ptr<kx::AudioClip> ReloadClick();
/// Car engine, a seamless loop.
std::shared_ptr<kx::AudioClip> EngineHum();
/// Helicopter blades, a seamless loop.
std::shared_ptr<kx::AudioClip> Rotor();
/// One step on a surface; variants 0..kFootstepVariants-1 differ a little (others wrap).
std::shared_ptr<kx::AudioClip> Footstep(FootstepSurface surface, int variant = 0);
/// The surface of a tag ("Dirt" or "Ground", "Grass", "Metal", "Concrete", "Snow", "Wood");
/// others are Dirt.
FootstepSurface SurfaceFromName(std::string_view name);
/// A grenade or car blast with a long rumble.
std::shared_ptr<kx::AudioClip> Explosion();
/// A crack and a rolling rumble.
std::shared_ptr<kx::AudioClip> Thunder();
/// Steady rain, a seamless loop.
std::shared_ptr<kx::AudioClip> Rain();
/// A short hurt voice.
std::shared_ptr<kx::AudioClip> PainGrunt();
/// A button press.
std::shared_ptr<kx::AudioClip> UiClick();
/// A short music loop (four bars), seamless.
std::shared_ptr<kx::AudioClip> MusicLoop();

}  // namespace content::sounds
