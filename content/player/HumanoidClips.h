#pragma once

#include <memory>

namespace kx {
class AnimationClip;
}

/// The player's and soldiers' clips for HumanoidRig, keyframed in code. Locomotion clips
/// loop and carry root motion at their nominal speed; the upper-body clips key only the
/// spine and arms so that they suit an upper-body layer. Clips carry no events: the
/// animation controllers add the ones their characters need.
namespace content::clips {

/// Nominal root-motion speeds, m/s.
inline constexpr float kWalkSpeed = 1.5f;
inline constexpr float kRunSpeed = 4.0f;
inline constexpr float kStrafeSpeed = 1.5f;
inline constexpr float kWalkBackSpeed = 1.2f;
inline constexpr float kCrouchWalkSpeed = 1.0f;

std::shared_ptr<kx::AnimationClip> Idle();
std::shared_ptr<kx::AnimationClip> Walk();
std::shared_ptr<kx::AnimationClip> Run();
std::shared_ptr<kx::AnimationClip> StrafeLeft();
std::shared_ptr<kx::AnimationClip> StrafeRight();
std::shared_ptr<kx::AnimationClip> WalkBack();
std::shared_ptr<kx::AnimationClip> CrouchIdle();
std::shared_ptr<kx::AnimationClip> CrouchWalk();
/// One jump, 1 s: crouch, take-off at 0.3 s, landing at 0.85 s.
std::shared_ptr<kx::AnimationClip> Jump();
/// Falls on its back, 1.6 s, then lies still.
std::shared_ptr<kx::AnimationClip> Death();
/// Seated on a seat 0.45 m high.
std::shared_ptr<kx::AnimationClip> Sitting();
/// Rifle reload, 2 s, upper body.
std::shared_ptr<kx::AnimationClip> Reload();
/// Grenade throw, 1.2 s, release at 0.7 s, upper body.
std::shared_ptr<kx::AnimationClip> GrenadeThrow();
/// Rifle held to the shoulder, upper body.
std::shared_ptr<kx::AnimationClip> AimPose();
/// Running with the aiming pose off: the rifle low at the right of the chest, 30 degrees
/// down and 12 degrees left, the support hand on the fore-end by IK. Keyed for the gun's
/// pitch in the hand.
std::shared_ptr<kx::AnimationClip> RifleCarry();

}  // namespace content::clips
