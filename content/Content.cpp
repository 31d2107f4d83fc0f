#include "content/Content.h"

#include "content/military/MilitaryScene.h"
#include "content/showcase/Showcase.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterScenes(kx::Engine& engine) {
  engine.RegisterScene("Military", kMilitaryBuildIndex, BuildMilitary);
  engine.RegisterScene("Showcase", kShowcaseBuildIndex, BuildShowcase);
  engine.RegisterScene("Training", kTrainingBuildIndex, BuildTraining);
}

// The menu scene comes later; until then the game opens on the play scene.
const char* FirstScene() { return "Military"; }

}  // namespace content
