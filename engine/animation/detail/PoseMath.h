#pragma once

#include <cmath>

#include "engine/math/Math.h"

namespace kx::detail {

// Slerp for the pose blender: a normalised lerp whose factor is bent so that the angle grows
// evenly (within 0.05 degrees of it), without the acos and sines of an exact slerp.
// Shortest path; t is not clamped (callers pass 0..1).
inline Quat FastSlerp(const Quat& a, const Quat& b, float t) {
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const float sign = cosine < 0.0f ? -1.0f : 1.0f;
  const float d = std::fabs(cosine);
  const float ka = 1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f));
  const float kb = 0.848013f + d * (-1.06021f + d * 0.215638f);
  const float k = ka * (t - 0.5f) * (t - 0.5f) + kb;
  const float u = t + t * (t - 0.5f) * (t - 1.0f) * k;
  const float wa = 1.0f - u;
  const float wb = u * sign;
  Quat q(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
  const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  const float inv = 1.0f / std::sqrt(len2);
  return Quat(q.w * inv, q.x * inv, q.y * inv, q.z * inv);
}

}  // namespace kx::detail
