#pragma once

namespace kx {
class Scene;
class Transform;
}  // namespace kx

namespace Korvex {
class PlayerBehaviour;
}  // namespace Korvex

namespace content::weapons {

/// The parts of the first-person scope rig that the reticle follows.
struct ScopeRig {
  /// Where the camera sits in the rig; it bobs while the player walks scoped.
  kx::Transform* eye = nullptr;
  /// The mount that sways against the look and carries the hands and the gun.
  kx::Transform* sway = nullptr;
};

/// Builds the first-person scope rig under the camera pivot and gives each scoped gun of the
/// player its hands, its pose on them and the rig's eye as its camera position. Guns must
/// be equipped first.
ScopeRig BuildScopeRig(Korvex::PlayerBehaviour& player, kx::Transform& pivot);

/// The whole scope view of the play scene: the rig, and on a canvas beneath the HUD the
/// picture of each scoped gun's sight (a duplex cross on the strongest, range ticks on the
/// rest), shown while looking through it.
void BuildScopeView(kx::Scene& scene, Korvex::PlayerBehaviour& player, kx::Transform& pivot);

}  // namespace content::weapons
