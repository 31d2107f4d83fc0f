#pragma once

#include <memory>

namespace kx {
class AnimationController;
class Scene;
struct ObjectTemplate;
}  // namespace kx

namespace content::enemies {

/// The kinds of enemy soldier: what they carry and how they fight.
enum class SoldierKind { Rifleman, Shotgunner, Sniper };

/// The tag of a kind's soldiers ("EnemyRifleman", ...): area markers with it get that kind.
const char* SoldierTag(SoldierKind kind);

/// The soldier's controller: "Forward" and "Strafe" blend idle, walk and the side-steps (all
/// moving the soldier by root motion), "Die" plays the fall; the upper body holds the gun up.
std::shared_ptr<const kx::AnimationController> SoldierAnimationController();

/// A soldier of a kind, tagged with its kind's tag on the layer "EnemyBase": capsule, car trigger,
/// navigation agent, rig and animator, limbs that are hit zones (head x4, torso x1, limbs
/// x0.5) and fall as a ragdoll, eyes, a gun that drops when he dies, blood, a radar dot.
/// Routes are set on the copy's EnemyBehaviour by the scene.
const kx::ObjectTemplate& SoldierTemplate(SoldierKind kind);

/// Pools the rounds of each kind for that many soldiers of each kind, as many as can be in
/// flight at once, so that their shots build nothing while playing: call when the scene is built.
void PrewarmSoldierRounds(kx::Scene& scene, int soldiersPerKind);

/// The layer of the guns soldiers carry: they lie on the ground when dropped, but no
/// character bumps into them and no ray meets them.
inline constexpr int kCarriedLayer = 13;

/// Names the carried-gun layer, and lets soldiers' capsules pass through their own limbs and
/// guns, and the player's capsule through soldiers' limbs and dropped guns: call once when a
/// scene with soldiers is built (the layer matrix is shared).
void SetUpSoldierCollisions();

/// The radar dot of soldiers: a small red disc.
const kx::ObjectTemplate& RadarDotTemplate();

}  // namespace content::enemies
