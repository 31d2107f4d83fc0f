#pragma once

// The engine's math conventions on top of GLM. The world is left-handed: +x right, +y up,
// +z forward. Angles are degrees. An Euler triple is (pitch about x, yaw about y, roll
// about z), composed roll first, then pitch, then yaw; a positive pitch tilts forward down.

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kx {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline const Vec3 kVecZero{0.0f, 0.0f, 0.0f};
inline const Vec3 kVecOne{1.0f, 1.0f, 1.0f};
inline const Vec3 kVecRight{1.0f, 0.0f, 0.0f};
inline const Vec3 kVecUp{0.0f, 1.0f, 0.0f};
inline const Vec3 kVecForward{0.0f, 0.0f, 1.0f};
inline const Quat kQuatIdentity{1.0f, 0.0f, 0.0f, 0.0f};

/// A half-line: origin and unit direction.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  /// The point at a distance along the ray, world units.
  Vec3 At(float distance) const { return origin + direction * distance; }
};

/// Clamp to [lo, hi].
float Clamp(float v, float lo, float hi);
/// Clamp to [0, 1].
float Clamp01(float v);
/// Linear interpolation; the factor is clamped to 0..1.
float Lerp(float a, float b, float t);
/// Linear interpolation with no clamp.
float LerpUnclamped(float a, float b, float t);
/// Vector lerp; the factor is clamped to 0..1.
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
/// Where v lies between a and b, clamped to 0..1 (0 when a == b).
float InverseLerp(float a, float b, float v);
/// Angle lerp along the shortest way, degrees; the factor is clamped.
float LerpAngle(float a, float b, float t);
/// Shortest signed difference from current to target, degrees in (-180, 180].
float DeltaAngle(float current, float target);
/// Wraps t into [0, length).
float Repeat(float t, float length);
/// Wraps an angle into [0, 360), degrees.
float WrapAngle360(float degrees);
/// Wraps an angle into (-180, 180], degrees.
float WrapAngle180(float degrees);
/// Moves current toward target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);
/// Moves an angle toward a target angle by at most maxDelta degrees, the short way.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Moves a point toward a target by at most maxDistance.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
/// True when a and b differ by less than a relative tolerance.
bool Approximately(float a, float b);
/// Sign of v: 1 for v >= 0, else -1.
float Sign(float v);

/// Critically damped smoothing toward a target; velocity is carried between calls.
/// smoothTime is roughly the time to reach the target, seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
/// Vector form of SmoothDamp.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
/// SmoothDamp for angles, degrees, the short way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = 1e30f);

/// Rotation from Euler angles, degrees: roll (z) first, then pitch (x), then yaw (y).
Quat Euler(float pitch, float yaw, float roll);
/// Rotation from an Euler triple (x = pitch, y = yaw, z = roll), degrees.
Quat Euler(const Vec3& euler);
/// Euler angles of a rotation, each in [0, 360), degrees.
Vec3 ToEuler(const Quat& q);
/// Rotation of angle degrees about an axis.
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward (+z) is forward and whose up is as close to up as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = kVecUp);
/// The rotation that turns from onto to.
Quat FromToRotation(const Vec3& from, const Vec3& to);
/// Spherical interpolation, shortest path; the factor is clamped.
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Normalised quaternion lerp, shortest path; the factor is clamped.
Quat Nlerp(const Quat& a, const Quat& b, float t);
/// Rotates from toward to by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle between two rotations, degrees.
float Angle(const Quat& a, const Quat& b);

/// Unsigned angle between two vectors, degrees (0 for a zero vector).
float Angle(const Vec3& from, const Vec3& to);
/// Signed angle from one vector to another about an axis, degrees.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
/// Unit vector, or zero for a vector too short to normalise.
Vec3 SafeNormalize(const Vec3& v);
/// The vector with its component along the plane normal removed.
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
/// The vector shortened to at most maxLength.
Vec3 ClampMagnitude(const Vec3& v, float maxLength);

/// A camera's view of the world, enough to map screen points to rays and back.
struct CameraView {
  Vec3 position{0.0f};
  Quat rotation{kQuatIdentity};
  /// Field of view, vertical, degrees.
  float fieldOfView = 60.0f;
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  /// Screen size in pixels.
  float screenWidth = 1920.0f;
  float screenHeight = 1080.0f;
};

/// The ray from the camera through a screen point (pixels, origin bottom left).
Ray ScreenPointToRay(const CameraView& camera, const Vec2& screenPoint);
/// Screen point (pixels, origin bottom left) and depth along the view (z) of a world point.
Vec3 WorldToScreenPoint(const CameraView& camera, const Vec3& worldPoint);
/// The view matrix of a camera in the engine's left-handed world.
Mat4 ViewMatrix(const Vec3& position, const Quat& rotation);
/// Left-handed perspective projection to GL clip space.
Mat4 PerspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane);

}  // namespace kx
