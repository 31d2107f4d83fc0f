#pragma once

#include <memory>

namespace kx {
class AnimationController;
class Scene;
class SceneObject;
}  // namespace kx

namespace content {

/// The player's animation controller: a base layer of locomotion (walk, run, strafe, back,
/// crouch), jump, death and sitting, and an upper-body layer for aiming, reload and throws,
/// with the twelve parameters the player drives.
std::shared_ptr<const kx::AnimationController> PlayerAnimationController();

/// Where the player starts: world position and yaw, degrees.
struct PlayerPose {
  float x, y, z;
  float yaw;
};

/// Builds the player character at a pose: rig, character capsule, animator, sound source
/// and PlayerBehaviour (its camera and HUD references are wired by the scene).
kx::SceneObject& CreatePlayer(kx::Scene& scene, const PlayerPose& pose);

}  // namespace content
