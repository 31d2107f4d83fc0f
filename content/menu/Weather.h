#pragma once

namespace kx {
class Scene;
}

class HavaDurumu;

namespace content {

/// The weather kinds a scene may ask for.
namespace weather {
inline constexpr int kClear = 0;
inline constexpr int kRain = 2;
inline constexpr int kBluish = 4;
}  // namespace weather

/// Builds the weather of a scene: the component with its kind, a rain effect that follows the
/// main camera, the rain sound and the thunder. Call it while the scene is built; the weather
/// is applied before the first frame.
HavaDurumu& BuildWeather(kx::Scene& scene, int kind);

}  // namespace content
