#pragma once

#include "content/player/PlayerTemplate.h"

namespace kx {
class Scene;
}

namespace content {

/// How the player plays: keyboard and mouse (a pad too), or the touch screen.
enum class ControlScheme { KeyboardMouse, Touch };
/// The scheme the play scenes are built with from now on (the game's --touch, or the offer
/// of the touch controls once a finger touches the screen).
void SetControlScheme(ControlScheme scheme);
ControlScheme CurrentControlScheme();

/// What the play scene holds besides its world: the input controller, the player, the
/// camera rig, the flow controller with its panels, the HUD and the pause adapters.
void BuildPlayRig(kx::Scene& scene, const PlayerPose& start);

}  // namespace content
