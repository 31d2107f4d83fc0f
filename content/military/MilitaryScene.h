#pragma once

namespace kx {
class Scene;
}

namespace content {

/// Build index of the play scene.
inline constexpr int kMilitaryBuildIndex = 1;

/// The play scene "Military": the world, then the play rig at the mission's start point.
void BuildMilitary(kx::Scene& scene);

}  // namespace content
