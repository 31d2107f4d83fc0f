#pragma once

namespace kx {
class Scene;
struct ObjectTemplate;
}  // namespace kx

namespace Korvex {
class PlayerBehaviour;
}

namespace content::weapons {

/// The round gun index (0..GunCount()-1) fires: a small tracer with a kinematic body, a trigger
/// collider and a PlayerBullet with the gun's speed, damage and mass, leaving the ground,
/// metal and concrete impacts and bullet holes. The player's own layer is not hit.
const kx::ObjectTemplate& PlayerRound(int gunIndex);
/// Loads each of the player's guns with its round.
void LoadPlayerRounds(Korvex::PlayerBehaviour& player);
/// Fills the scene's pools with rounds, impacts and holes for a fire fight, so that
/// shooting builds nothing while playing.
void PrewarmShotPools(kx::Scene& scene);

}  // namespace content::weapons
