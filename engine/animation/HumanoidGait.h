#pragma once

#include <memory>

#include "engine/math/Math.h"

namespace kx {

class AnimationClip;

/// The shape of a two-step locomotion cycle for HumanoidRig; angles in degrees.
struct GaitShape {
  /// Length of the two steps, seconds.
  float period = 1.0f;
  /// Thigh swing either way of its base; negative swings the other way round (walking back).
  float legSwing = 25.0f;
  /// Extra knee bend of the leg swinging through.
  float kneeLift = 35.0f;
  /// Upper-arm swing either way.
  float armSwing = 20.0f;
  /// Hip rise and fall over a step, metres.
  float bob = 0.02f;
  /// Forward lean of the spine.
  float lean = 3.0f;
  /// How far the hips sink below standing height, metres; above 0.1 the legs stay folded.
  float hipDrop = 0.0f;
  /// Legs swing sideways (strafing) instead of forwards.
  bool sideways = false;
  /// Standing hip height of the rig, metres.
  float hipHeight = 0.95f;
};

/// A looping two-step cycle: the left leg forward at the start, the right at half time,
/// with root motion at a constant velocity (x right, z forward, m/s).
std::shared_ptr<AnimationClip> GaitCycle(const char* name, const GaitShape& shape, const Vec2& velocity);

}  // namespace kx
