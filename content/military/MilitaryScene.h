#pragma once

namespace kx {
class Scene;
}

namespace content {

/// Build index of the play scene.
inline constexpr int kMilitaryBuildIndex = 1;

/// Build index of the training scene.
inline constexpr int kTrainingBuildIndex = 3;

/// The play scene "Military": the world, the play rig, and the 40 missions, one of which
/// the stored progress picks when the scene starts.
void BuildMilitary(kx::Scene& scene);
/// The scene "Training": the same world with patrols round the base and the village and
/// soldiers that come as the player walks in, outside any mission; the runner's timelines
/// play here.
void BuildTraining(kx::Scene& scene);

}  // namespace content
