/*
 * Tells the engine which builder fills each scene, under a name and a build index. The two scenes
 * wrapped in lambdas get the options applier as well, after their own builder has run.
 */
#include "content/Content.h"

#include "content/menu/MenuScene.h"
#include "content/military/MilitaryScene.h"
#include "content/showcase/Showcase.h"
#include "content/ui/OptionsApplier.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterScenes(kx::Engine& engine) {
  engine.RegisterScene("Menu", kMenuBuildIndex, BuildMenu);
  // The player's options come last, once the scene's controllers, camera and HUD exist.
  engine.RegisterScene("Military", kMilitaryBuildIndex, [](kx::Scene& scene) {
    BuildMilitary(scene);
    AddOptionsApplier(scene);
  });
  engine.RegisterScene("Showcase", kShowcaseBuildIndex, BuildShowcase);
  engine.RegisterScene("Training", kTrainingBuildIndex, [](kx::Scene& scene) {
    BuildTraining(scene);
    AddOptionsApplier(scene);
  });
}

// Has to stay equal to a name registered above.
const char* FirstScene() { return "Menu"; }

}  // namespace content
