#pragma once

#include "engine/math/Math.h"

namespace kx {

class Transform;

/// Analytic solvers run on posed bone transforms.
class IkSolver {
 public:
  /// Bends a chain of three joints (shoulder, elbow, wrist) so that the end reaches target,
  /// keeping the chain's current bend plane; a straight chain bends toward pole (a world
  /// direction). A target out of reach is approached as far as the chain stretches.
  static void SolveTwoBone(Transform& upper, Transform& mid, Transform& end, const Vec3& target,
                           const Vec3& pole);
  /// Turns a bone by a fraction (0..1) of the turn that points its forward axis at target,
  /// limited to maxDegrees.
  static void TurnToward(Transform& bone, const Vec3& target, float fraction, float maxDegrees = 80.0f);
};

}  // namespace kx
