#include "content/Content.h"

#include "content/showcase/Showcase.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterScenes(kx::Engine& engine) {
  engine.RegisterScene("Showcase", kShowcaseBuildIndex, BuildShowcase);
}

const char* FirstScene() { return "Showcase"; }

}  // namespace content
