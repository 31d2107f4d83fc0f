#include "content/showcase/Showcase.h"

#include "engine/core/Scene.h"

namespace content {

void BuildShowcaseAudio(kx::Scene& scene) { (void)scene; }

}  // namespace content
