#include "content/Content.h"

#include "content/menu/MenuScene.h"
#include "content/military/MilitaryScene.h"
#include "content/showcase/Showcase.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterScenes(kx::Engine& engine) {
  engine.RegisterScene("Menu", kMenuBuildIndex, BuildMenu);
  engine.RegisterScene("Military", kMilitaryBuildIndex, BuildMilitary);
  engine.RegisterScene("Showcase", kShowcaseBuildIndex, BuildShowcase);
  engine.RegisterScene("Training", kTrainingBuildIndex, BuildTraining);
}

const char* FirstScene() { return "Menu"; }

}  // namespace content
