#pragma once

#include "engine/math/Math.h"

namespace kx::detail {

/// Where a moving sphere first touches a shape.
struct SweepContact {
  /// Distance the centre travelled along the unit direction, world units.
  float distance = 0.0f;
  /// Surface normal at the contact, pointing from the shape to the sphere's centre.
  Vec3 normal{0.0f};
  /// The contact point on the shape's surface.
  Vec3 point{0.0f};
};

enum class SweepOutcome { Miss, Hit, StartsInside };

/// A sphere moving from origin along a unit direction for up to maxDistance. A sphere that
/// starts within `touch` of the shape (or inside it) gives StartsInside, with the contact
/// of its start: the nearest surface point and the direction out of the shape.
struct SphereSweep {
  Vec3 origin{0.0f};
  Vec3 dir{0.0f};
  float maxDistance = 0.0f;
  float radius = 0.0f;
  float touch = 0.0f;
};

/// Against a sphere of a centre and radius.
SweepOutcome SweepSphere(const SphereSweep& s, const Vec3& centre, float radius, SweepContact& out);
/// Against a capsule: the points within radius of the segment a-b.
SweepOutcome SweepCapsule(const SphereSweep& s, const Vec3& a, const Vec3& b, float radius,
                          SweepContact& out);
/// Against a box of half extents turned by rotation about its centre.
SweepOutcome SweepBox(const SphereSweep& s, const Vec3& centre, const Quat& rotation, const Vec3& halfExtents,
                      SweepContact& out);
/// Against a triangle, from either side.
SweepOutcome SweepTriangle(const SphereSweep& s, const Vec3& a, const Vec3& b, const Vec3& c,
                           SweepContact& out);

/// The point of the segment a-b nearest to p.
Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);
/// The point of the triangle abc nearest to p.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace kx::detail
