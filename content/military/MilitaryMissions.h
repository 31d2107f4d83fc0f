#pragma once

namespace kx {
class Scene;
}

namespace content {

struct MilitaryWorld;

/// The 40 missions of the play scene: each a group held inactive, with its soldiers, its
/// trigger script, its finish and props, and the flow that picks one when the scene starts.
/// Build once the player, the traffic and the navmesh exist.
void BuildMilitaryMissions(kx::Scene& scene, const MilitaryWorld& world);

}  // namespace content
