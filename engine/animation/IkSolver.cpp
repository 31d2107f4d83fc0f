/*
 * Poses bones in closed form, without iterating: one solver bends a two-segment chain by the law
 * of cosines, the other turns a single bone part of the way toward a point. Both leave the bones
 * untouched when a length or direction is degenerate.
 */
#include "engine/animation/IkSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace kx {

void IkSolver::SolveTwoBone(Transform& upper, Transform& mid, Transform& end, const Vec3& target,
                            const Vec3& pole) {
  const Vec3 u = upper.Position();
  const Vec3 m = mid.Position();
  const Vec3 e = end.Position();
  const float a = glm::length(m - u);
  const float b = glm::length(e - m);
  if (a < kEpsilon || b < kEpsilon) {
    return;
  }
  Vec3 toTarget = target - u;
  float dist = glm::length(toTarget);
  Vec3 dir = dist > kEpsilon ? toTarget / dist : SafeNormalize(e - u);
  // A unit vector has a squared length of 1 and a failed normalisation 0, so 0.5 tells them apart.
  if (glm::dot(dir, dir) < 0.5f) {
    return;
  }
  // Stop just short of full stretch so that the bend plane stays defined.
  const float c = std::clamp(dist, std::fabs(a - b) + 1e-4f, a + b - 1e-4f);

  Vec3 side = (m - u) - dir * glm::dot(m - u, dir);
  if (glm::dot(side, side) < 1e-6f) {
    side = pole - dir * glm::dot(pole, dir);
  }
  side = SafeNormalize(side);
  if (glm::dot(side, side) < 0.5f) {
    return;
  }
  // With a = 3, b = 4 and c = 5, x is 1.8 along dir and h is 2.4 to the side.
  const float x = (a * a - b * b + c * c) / (2.0f * c);
  const float h = std::sqrt(std::max(a * a - x * x, 0.0f));
  const Vec3 newMid = u + dir * x + side * h;

  upper.SetRotation(FromToRotation(m - u, newMid - u) * upper.Rotation());
  // Turning upper has carried its descendants along, so m and e are out of date here.
  const Vec3 midNow = mid.Position();
  const Vec3 endNow = end.Position();
  mid.SetRotation(FromToRotation(endNow - midNow, u + dir * c - midNow) * mid.Rotation());
}

void IkSolver::TurnToward(Transform& bone, const Vec3& target, float fraction, float maxDegrees) {
  if (fraction <= 0.0f) {
    return;
  }
  Vec3 to = SafeNormalize(target - bone.Position());
  if (glm::dot(to, to) < 0.5f) {
    return;
  }
  const Vec3 forward = bone.Forward();
  Quat full = FromToRotation(forward, to);
  float angle = Angle(forward, to);
  float allowed = std::min(angle, maxDegrees) * Clamp01(fraction);
  if (angle < 1e-3f) {
    return;
  }
  // At an angle of 40, a limit of 30 and a fraction of 0.5, allowed is 15 and the factor 0.375.
  Quat turn = Slerp(kQuatIdentity, full, allowed / angle);
  bone.SetRotation(turn * bone.Rotation());
}

}  // namespace kx
