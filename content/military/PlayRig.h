#pragma once

#include "content/player/PlayerTemplate.h"

namespace kx {
class Scene;
}

namespace content {

/// What the play scene holds besides its world: the input controller, the player, the
/// camera rig, the flow controller with its panels, the HUD and the pause adapters.
void BuildPlayRig(kx::Scene& scene, const PlayerPose& start);

}  // namespace content
