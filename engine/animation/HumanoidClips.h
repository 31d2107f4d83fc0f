#pragma once

#include <memory>

namespace kx {

class AnimationClip;

/// A small kit of humanoid clips for HumanoidRig, keyframed in code. Locomotion clips loop
/// and carry root motion at their nominal speed; the upper-body clips key only the spine
/// and arms so that they suit an upper-body layer. Clips carry no events: callers add the
/// ones their game needs (AnimationClip::AddEvent).
class HumanoidClips {
 public:
  /// Nominal root-motion speeds, m/s.
  static constexpr float kWalkSpeed = 1.5f;
  static constexpr float kRunSpeed = 4.0f;
  static constexpr float kStrafeSpeed = 1.5f;
  static constexpr float kWalkBackSpeed = 1.2f;
  static constexpr float kCrouchWalkSpeed = 1.0f;

  static std::shared_ptr<AnimationClip> Idle();
  static std::shared_ptr<AnimationClip> Walk();
  static std::shared_ptr<AnimationClip> Run();
  static std::shared_ptr<AnimationClip> StrafeLeft();
  static std::shared_ptr<AnimationClip> StrafeRight();
  static std::shared_ptr<AnimationClip> WalkBack();
  static std::shared_ptr<AnimationClip> CrouchIdle();
  static std::shared_ptr<AnimationClip> CrouchWalk();
  /// One jump, 1 s: crouch, take-off at 0.3 s, landing at 0.85 s.
  static std::shared_ptr<AnimationClip> Jump();
  /// Falls on its back, 1.6 s, then lies still.
  static std::shared_ptr<AnimationClip> Death();
  /// Seated on a seat 0.45 m high.
  static std::shared_ptr<AnimationClip> Sitting();
  /// Rifle reload, 2 s, upper body.
  static std::shared_ptr<AnimationClip> Reload();
  /// Grenade throw, 1.2 s, release at 0.7 s, upper body.
  static std::shared_ptr<AnimationClip> GrenadeThrow();
  /// Rifle held to the shoulder, upper body.
  static std::shared_ptr<AnimationClip> AimPose();
};

}  // namespace kx
