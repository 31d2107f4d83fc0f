/*
 * Fills one scene by running the showcase builders in turn, the world first because later builders
 * look up its terrain.
 */
#include "content/showcase/Showcase.h"

#include "engine/core/Scene.h"

namespace content {

void BuildShowcase(kx::Scene& scene) {
  BuildShowcaseWorld(scene);
  BuildShowcasePhysics(scene);
  BuildShowcaseNavigation(scene);
  BuildShowcaseAnimation(scene);
  BuildShowcaseAudio(scene);
  BuildShowcaseCore(scene);
  BuildShowcaseUi(scene);
}

}  // namespace content
