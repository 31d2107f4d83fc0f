#pragma once

namespace kx {
class Scene;
class SceneObject;
class Transform;
}  // namespace kx

namespace Korvex {
class PlayerBehaviour;
}

namespace content::weapons {

/// Index of the gun the player starts with (the assault rifle).
inline constexpr int kStartingGun = 3;

/// Adds the support hand's goal ("LeftHandIk") to a gun object: where the wrist goes to hold
/// the fore-end (or cup a handgun), in the gun's frame.
kx::Transform& SupportHandGoal(kx::Scene& scene, kx::SceneObject& gun, bool handgun);

/// Puts the nine guns in the player's hand (under the rig's weapon socket), each with its
/// row's magazine, reserve, rate, recoil numbers, sounds, muzzle flash, grip point and
/// scope; gives the player its grenade and reload sound.
void EquipPlayerGuns(Korvex::PlayerBehaviour& player, kx::Transform& weaponSocket, kx::Transform& leftHand);

}  // namespace content::weapons
