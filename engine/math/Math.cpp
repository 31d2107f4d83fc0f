/*
 * Scalar easing, angle wrapping, quaternion building and camera projection as free functions that
 * keep no state; the velocity of the damping functions belongs to the caller, who passes it back
 * on the next call. Angles are in degrees and become radians at the trigonometric calls. The
 * formulas take x as right, y as up and z as forward. Zero-length directions get a fallback:
 * SafeNormalize returns a zero vector, which the rotation builders test for and answer with the
 * identity.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace kx {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float v) {
  // An empty range has no fraction. A reversed one works: (10, 0, 2.5) gives -7.5 / -10 = 0.75.
  if (a == b) {
    return 0.0f;
  }
  return Clamp01((v - a) / (b - a));
}

// floor keeps negative input in range: Repeat(-1, 3) is -1 + 3 = 2. Clamp catches rounding past
// the ends; length must be above 0.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float WrapAngle360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) {
    r += 360.0f;
  }
  // fmod of a tiny negative number can round up to exactly 360.
  return r >= 360.0f ? 0.0f : r;
}

float WrapAngle180(float degrees) {
  float r = WrapAngle360(degrees);
  return r > 180.0f ? r - 360.0f : r;
}

float DeltaAngle(float current, float target) { return WrapAngle180(target - current); }

// Takes the short way round and does not wrap the result: from 350 to 10, halfway is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) {
    return target;
  }
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) {
    return target;
  }
  return MoveTowards(current, current + delta, maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len == 0.0f) {
    return target;
  }
  return current + d / len * maxDistance;
}

bool Approximately(float a, float b) {
  // The tolerance is 8e-6 for magnitudes up to 8 and grows in proportion beyond: 0.001 at 1000.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Critically damped spring solved with a rational approximation of exp(-omega * dt).
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // With smoothTime 2 and deltaTime 1, omega and x are 1 and decay is 1 / 2.715 = 0.368; from 0 at
  // rest towards 10, with no speed limit in play, output is 10 - 20 * 0.368 = 2.63 and velocity
  // 3.68.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  // Limiting the gap limits the speed: at maxSpeed 5 and smoothTime 2 the spring sees a gap of 10
  // units at most.
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    // output now equals the target, so the velocity becomes 0 and the next call starts from rest;
    // the test on deltaTime avoids 0 / 0.
    velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 originalTarget = target;
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  Vec3 clampedTarget = current - change;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 output = clampedTarget + (change + temp) * decay;
  // For a vector, past the target means that the leftover points the same way as the travel.
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : Vec3(0.0f);
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
  // Moves the target to the turn nearest current, so 350 to 10 runs up to 370 and the result can
  // pass 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axis));
}

Quat Euler(float pitch, float yaw, float roll) {
  // Quaternion products act from right to left: roll first, yaw last.
  return AngleAxis(yaw, kVecUp) * AngleAxis(pitch, kVecRight) * AngleAxis(roll, kVecForward);
}

Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }

Vec3 ToEuler(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  Vec3 f = q * kVecForward;
  Vec3 r = q * kVecRight;
  Vec3 u = q * kVecUp;
  // Positive pitch tips forward downwards, so its sine is -f.y; rounding past 1 would make asin
  // return NaN, hence the clamp.
  float sinPitch = Clamp(-f.y, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  // From about 89.7 degrees of pitch, f.x and f.z are too small to give a yaw.
  if (std::fabs(sinPitch) < 0.99999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
    roll = 0.0f;
    yaw = std::atan2(-r.z, r.x);
  }
  return Vec3(WrapAngle360(pitch * kRad2Deg), WrapAngle360(yaw * kRad2Deg), WrapAngle360(roll * kRad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = SafeNormalize(forward);
  if (glm::dot(f, f) == 0.0f) {
    return kQuatIdentity;
  }
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Forward parallel to up: pick any right axis perpendicular to forward.
    r = glm::cross(std::fabs(f.x) < 0.9f ? kVecRight : kVecForward, f);
    r = glm::cross(glm::cross(f, r), f);
  }
  r = glm::normalize(r);
  // Rebuilt from f and r, so the basis is orthonormal even when up is not perpendicular to
  // forward.
  Vec3 u = glm::cross(f, r);
  Mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = SafeNormalize(from);
  Vec3 b = SafeNormalize(to);
  if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) {
    return kQuatIdentity;
  }
  float d = glm::dot(a, b);
  if (d < -0.999999f) {
    // Opposite vectors: half a turn about any axis perpendicular to from.
    Vec3 axis = glm::cross(kVecRight, a);
    if (glm::dot(axis, axis) < 1e-12f) {
      axis = glm::cross(kVecUp, a);
    }
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 c = glm::cross(a, b);
  // (1 + cos, sin * axis) is the half-angle quaternion before scaling: at 90 degrees, (1, axis)
  // normalises to w = 0.707, the cosine of 45.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

namespace {
// q and -q are the same rotation; flipping the sign when the dot product is negative makes the
// blend take the shorter arc.
Quat Shortest(const Quat& a, const Quat& b) { return glm::dot(a, b) < 0.0f ? -b : b; }
}  // namespace

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return glm::normalize(glm::slerp(a, Shortest(a, b), Clamp01(t)));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  Quat bb = Shortest(a, b);
  float k = Clamp01(t);
  Quat r(a.w + (bb.w - a.w) * k, a.x + (bb.x - a.x) * k, a.y + (bb.y - a.y) * k, a.z + (bb.z - a.z) * k);
  return glm::normalize(r);
}

float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // The cut-off makes angles under about 0.16 degrees read as 0, and RotateTowards then finishes
  // on its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) {
    return to;
  }
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) {
    return 0.0f;
  }
  float c = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float unsignedAngle = Angle(from, to);
  // Parallel vectors count as positive, since Sign(0) is 1.
  float s = Sign(glm::dot(axis, glm::cross(from, to)));
  return unsignedAngle * s;
}

Vec3 SafeNormalize(const Vec3& v) {
  float len2 = glm::dot(v, v);
  if (len2 < 1e-20f) {
    return Vec3(0.0f);
  }
  return v / std::sqrt(len2);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
  float n2 = glm::dot(n, n);
  if (n2 < 1e-20f) {
    return v;
  }
  // n need not be unit length: v (1, 2, 3) with n (0, 2, 0) takes off n * (4 / 4) and leaves (1,
  // 0, 3).
  return v - n * (glm::dot(v, n) / n2);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float len2 = glm::dot(v, v);
  if (len2 > maxLength * maxLength && len2 > 0.0f) {
    return v / std::sqrt(len2) * maxLength;
  }
  return v;
}

Ray ScreenPointToRay(const CameraView& c, const Vec2& p) {
  float aspect = c.screenWidth / std::max(1.0f, c.screenHeight);
  float tanHalf = std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
  float ndcX = (p.x / std::max(1.0f, c.screenWidth)) * 2.0f - 1.0f;
  float ndcY = (p.y / std::max(1.0f, c.screenHeight)) * 2.0f - 1.0f;
  // A point on the plane one unit ahead, whose half height is tanHalf, so fieldOfView is the full
  // vertical angle. Screen (0, 0) maps to the lower left corner, and half the width and height to
  // the centre of the view.
  Vec3 local(ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f);
  Vec3 dir = glm::normalize(c.rotation * local);
  return Ray{c.position + dir * c.nearPlane, dir};
}

Vec3 WorldToScreenPoint(const CameraView& c, const Vec3& w) {
  Vec3 local = glm::inverse(c.rotation) * (w - c.position);
  float aspect = c.screenWidth / std::max(1.0f, c.screenHeight);
  float tanHalf = std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
  if (std::fabs(local.z) < 1e-9f) {
    return Vec3(0.0f, 0.0f, local.z);
  }
  float ndcX = local.x / (local.z * tanHalf * aspect);
  float ndcY = local.y / (local.z * tanHalf);
  // The returned z is the depth along the view axis: negative means behind the camera, where x and
  // y come out mirrored, so test it before using them.
  return Vec3((ndcX + 1.0f) * 0.5f * c.screenWidth, (ndcY + 1.0f) * 0.5f * c.screenHeight, local.z);
}

Mat4 ViewMatrix(const Vec3& position, const Quat& rotation) {
  // Camera space looks down +z; flipping z turns it into GL's right-handed eye space.
  Mat4 worldToCamera = glm::mat4_cast(glm::inverse(rotation));
  // The translation acts first, then the inverse rotation.
  worldToCamera = worldToCamera * glm::translate(Mat4(1.0f), -position);
  Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  return flipZ * worldToCamera;
}

Mat4 PerspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspective(fovDegrees * kDeg2Rad, aspect, nearPlane, farPlane);
}

}  // namespace kx
