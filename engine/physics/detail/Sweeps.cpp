/*
 * Finds the first contact of a moving sphere with a sphere, capsule, box or triangle. Each sweep
 * first tests whether the sphere already touches at its origin, within touch, and then reports
 * StartsInside at distance 0. Otherwise the target is grown by the sphere's radius, so that the
 * moving centre becomes a ray for RayBall, RayCapsule or a plane or slab test. Directions must be
 * of unit length, since ray parameters are used as distances. The contact is written only when the
 * outcome is not Miss.
 */
#include "engine/physics/detail/Sweeps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::detail {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();

// Entry distance of a ray (unit direction) into a ball it starts outside of. Doubles: a
// long cast past a small ball loses the ball in float round-off.
bool RayBall(const Vec3& o, const Vec3& d, const Vec3& centre, float radius, float& t) {
  const double mx = o.x - centre.x;
  const double my = o.y - centre.y;
  const double mz = o.z - centre.z;
  // With a unit direction the hit solves t² + 2bt + c = 0. A centre 5 ahead and radius 1 give b =
  // -5, c = 24, disc = 1 and t = 4.
  const double b = mx * d.x + my * d.y + mz * d.z;
  const double c = mx * mx + my * my + mz * mz - static_cast<double>(radius) * radius;
  if (c <= 0.0) {
    t = 0.0f;
    return true;
  }
  // The start is outside here, so a ray heading away from the centre cannot enter.
  if (b > 0.0) {
    return false;
  }
  const double disc = b * b - c;
  if (disc < 0.0) {
    return false;
  }
  t = static_cast<float>(-b - std::sqrt(disc));
  return true;
}

// Entry distance of a ray into a capsule (segment a-b, radius) it starts outside of: the
// side of the cylinder within the segment, or either end ball.
bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float radius, float& t) {
  float best = kNone;
  const double bax = b.x - a.x;
  const double bay = b.y - a.y;
  const double baz = b.z - a.z;
  const double oax = o.x - a.x;
  const double oay = o.y - a.y;
  const double oaz = o.z - a.z;
  const double baba = bax * bax + bay * bay + baz * baz;
  // A segment of almost no length has no side to hit; the end balls below stand for the whole
  // capsule.
  if (baba > 1e-12) {
    const double bard = bax * d.x + bay * d.y + baz * d.z;
    const double baoa = bax * oax + bay * oay + baz * oaz;
    const double rdoa = d.x * oax + d.y * oay + d.z * oaz;
    const double oaoa = oax * oax + oay * oay + oaz * oaz;
    const double qa = baba - bard * bard;
    const double qb = baba * rdoa - baoa * bard;
    const double qc = baba * oaoa - baoa * baoa - static_cast<double>(radius) * radius * baba;
    // qa nears zero as the ray runs parallel to the axis. Such a ray can only enter through an end
    // ball, so the division is skipped.
    if (qa > 1e-9 * baba) {
      const double h = qb * qb - qa * qc;
      if (h >= 0.0) {
        const double tc = (-qb - std::sqrt(h)) / qa;
        // The hit's place along the axis, scaled by the squared length, so 0 to baba is the span
        // between the ends. With a = (0,0,0), b = (0,2,0), radius 1 and a ray from (5,1,0) along
        // -x: qa = 4, qb = -20, qc = 96, so tc = 4 and y = 2 out of 4.
        const double y = baoa + tc * bard;
        if (tc >= 0.0 && y >= 0.0 && y <= baba) {
          best = static_cast<float>(tc);
        }
      }
    }
  }
  float ts = 0.0f;
  if (RayBall(o, d, a, radius, ts)) {
    best = std::min(best, ts);
  }
  if (RayBall(o, d, b, radius, ts)) {
    best = std::min(best, ts);
  }
  if (best == kNone) {
    return false;
  }
  t = best;
  return true;
}

// A contact at the start: the nearest point q of the shape to the origin at distance dist.
SweepOutcome StartContact(const SphereSweep& s, const Vec3& q, float dist, const Vec3& fallback,
                          SweepContact& out) {
  out.distance = 0.0f;
  out.point = q;
  // At almost zero distance the difference has no usable direction, so the caller's normal stands
  // in.
  out.normal = dist > 1e-6f ? (s.origin - q) / dist : fallback;
  return SweepOutcome::StartsInside;
}

// Each term is twice the signed area that p makes with one edge, so n must be the unit normal of
// the winding a, b, c; the opposite normal would turn inside into outside. The slack is an area
// too.
bool InTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, float slack) {
  return glm::dot(glm::cross(b - a, p - a), n) >= -slack && glm::dot(glm::cross(c - b, p - b), n) >= -slack &&
         glm::dot(glm::cross(a - c, p - c), n) >= -slack;
}

}  // namespace

// Clamping the projection keeps the result between the ends; a segment of almost no length yields
// a instead of a division by zero.
Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) {
    return a;
  }
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Voronoi regions of the vertices, the edges and the face, in turn.
  const Vec3 ab = b - a;
  const Vec3 ac = c - a;
  const Vec3 ap = p - a;
  const float d1 = glm::dot(ab, ap);
  const float d2 = glm::dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) {
    return a;
  }
  const Vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp);
  const float d4 = glm::dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) {
    return b;
  }
  // vc, vb and va are the unnormalised weights of c, b and a. One that is not positive puts p
  // beyond the opposite edge, and the two dot signs confirm that it projects between that edge's
  // ends.
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
    return a + ab * (d1 / (d1 - d3));
  }
  const Vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp);
  const float d6 = glm::dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) {
    return c;
  }
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
    return a + ac * (d2 / (d2 - d6));
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  // For a = (0,0,0), b = (2,0,0), c = (0,2,0) and p = (0.5,0.5,3), the weights are va = 8, vb = 4,
  // vc = 4, which gives (0.5,0.5,0).
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

SweepOutcome SweepSphere(const SphereSweep& s, const Vec3& centre, float radius, SweepContact& out) {
  // The centres are this far apart at contact: radii 0.5 and 1 with centres 5 apart head on give a
  // hit at 3.5.
  const float reach = s.radius + radius;
  const float dist = glm::distance(s.origin, centre);
  if (dist <= reach + s.touch) {
    out.distance = 0.0f;
    // With coinciding centres the normal points back along the sweep.
    out.normal = dist > 1e-6f ? (s.origin - centre) / dist : -s.dir;
    out.point = centre + out.normal * radius;
    return SweepOutcome::StartsInside;
  }
  float t = 0.0f;
  if (!RayBall(s.origin, s.dir, centre, reach, t) || t > s.maxDistance) {
    return SweepOutcome::Miss;
  }
  const Vec3 n = SafeNormalize(s.origin + s.dir * t - centre);
  out.distance = t;
  out.normal = n;
  out.point = centre + n * radius;
  return SweepOutcome::Hit;
}

SweepOutcome SweepCapsule(const SphereSweep& s, const Vec3& a, const Vec3& b, float radius,
                          SweepContact& out) {
  const float reach = s.radius + radius;
  const Vec3 q0 = ClosestOnSegment(s.origin, a, b);
  const float dist = glm::distance(s.origin, q0);
  if (dist <= reach + s.touch) {
    out.distance = 0.0f;
    out.normal = dist > 1e-6f ? (s.origin - q0) / dist : -s.dir;
    out.point = q0 + out.normal * radius;
    return SweepOutcome::StartsInside;
  }
  float t = 0.0f;
  if (!RayCapsule(s.origin, s.dir, a, b, reach, t) || t > s.maxDistance) {
    return SweepOutcome::Miss;
  }
  const Vec3 p = s.origin + s.dir * t;
  // At contact the normal runs from the nearest axis point to the sphere's centre, which covers
  // the side and the round ends alike.
  const Vec3 q = ClosestOnSegment(p, a, b);
  const Vec3 n = SafeNormalize(p - q);
  out.distance = t;
  out.normal = n;
  out.point = q + n * radius;
  return SweepOutcome::Hit;
}

SweepOutcome SweepBox(const SphereSweep& s, const Vec3& centre, const Quat& rotation, const Vec3& e,
                      SweepContact& out) {
  // The conjugate inverts a unit rotation. In the box's own frame its faces lie on the axes, and
  // distances are unchanged.
  const Quat inv = glm::conjugate(rotation);
  const Vec3 o = inv * (s.origin - centre);
  const Vec3 d = inv * s.dir;
  const float r = s.radius;

  const Vec3 q0 = glm::clamp(o, -e, e);
  const float dist = glm::distance(o, q0);
  if (dist <= r + s.touch) {
    Vec3 n(0.0f);
    Vec3 q = q0;
    if (dist > 1e-6f) {
      n = (o - q0) / dist;
    } else {
      // Inside: out through the nearest face.
      int axis = 0;
      // With e = (1,2,3) and o = (0.9,0,0) the gaps are 0.1, 2 and 3, so the contact is on the +x
      // face at (1,0,0).
      float least = kNone;
      for (int i = 0; i < 3; ++i) {
        float gap = e[i] - std::fabs(o[i]);
        if (gap < least) {
          least = gap;
          axis = i;
        }
      }
      n[axis] = o[axis] < 0.0f ? -1.0f : 1.0f;
      q[axis] = n[axis] * e[axis];
    }
    out.distance = 0.0f;
    out.normal = rotation * n;
    out.point = centre + rotation * q;
    return SweepOutcome::StartsInside;
  }

  // The ray of the centre against the box grown by the radius.
  float tmin = 0.0f;
  float tmax = s.maxDistance;
  int enter = -1;
  for (int i = 0; i < 3; ++i) {
    // The grown box has sharp edges where the true reach of the sphere is rounded, so its entry
    // can come too early near edges and corners; the masks below pick those cases out.
    const float grown = e[i] + r;
    // Parallel to this pair of faces the ray never crosses them: it is either between them
    // throughout or misses.
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(o[i]) > grown) {
        return SweepOutcome::Miss;
      }
      continue;
    }
    const float invD = 1.0f / d[i];
    float t0 = (-grown - o[i]) * invD;
    float t1 = (grown - o[i]) * invD;
    if (t0 > t1) {
      std::swap(t0, t1);
    }
    if (t0 > tmin) {
      tmin = t0;
      // Remembers which face pair is crossed last on the way in; a ray has no other source for its
      // normal.
      enter = i;
    }
    tmax = std::min(tmax, t1);
    if (tmin > tmax) {
      return SweepOutcome::Miss;
    }
  }
  const Vec3 p = o + d * tmin;
  int low = 0;
  int high = 0;
  for (int i = 0; i < 3; ++i) {
    if (p[i] < -e[i]) {
      low |= 1 << i;
    }
    if (p[i] > e[i]) {
      high |= 1 << i;
    }
  }
  // A ray meets the box itself: its entry is always on a face.
  const int mask = r > 0.0f ? (low | high) : 0;
  float t = tmin;
  auto cornerOf = [&](int flip) {
    Vec3 c;
    for (int i = 0; i < 3; ++i) {
      bool up = (high >> i) & 1;
      if ((flip >> i) & 1) {
        up = !up;
      }
      c[i] = up ? e[i] : -e[i];
    }
    return c;
  };
  const int outside = ((mask >> 0) & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1);
  if (outside == 2) {
    // Near an edge: the rounded edge is a capsule along the free axis.
    const int free = 7 & ~mask;
    Vec3 a = cornerOf(0);
    Vec3 b = a;
    // Turns the single free bit (1, 2 or 4) into its axis index; a and b then span that whole
    // edge.
    const int k = free == 1 ? 0 : free == 2 ? 1 : 2;
    a[k] = -e[k];
    b[k] = e[k];
    if (!RayCapsule(o, d, a, b, r, t) || t > s.maxDistance) {
      return SweepOutcome::Miss;
    }
  } else if (outside == 3) {
    // Near a corner: the three rounded edges that meet there.
    const Vec3 v = cornerOf(0);
    float best = kNone;
    for (int i = 0; i < 3; ++i) {
      float te = 0.0f;
      // Flipping one axis of the corner gives the other end of an edge, so i runs over the edges
      // that meet at v.
      if (RayCapsule(o, d, v, cornerOf(1 << i), r, te)) {
        best = std::min(best, te);
      }
    }
    if (best > s.maxDistance) {
      return SweepOutcome::Miss;
    }
    t = best;
  }
  const Vec3 hit = o + d * t;
  const Vec3 q = glm::clamp(hit, -e, e);
  Vec3 n = hit - q;
  const float len = glm::length(n);
  // For a ray the hit lies on the box itself and the difference vanishes; the normal then comes
  // from the entered face, against the travel.
  if (len > 1e-6f) {
    n /= len;
  } else {
    n = Vec3(0.0f);
    const int axis = enter < 0 ? 0 : enter;
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  }
  out.distance = t;
  out.normal = rotation * n;
  out.point = centre + rotation * q;
  return SweepOutcome::Hit;
}

SweepOutcome SweepTriangle(const SphereSweep& s, const Vec3& a, const Vec3& b, const Vec3& c,
                           SweepContact& out) {
  const float r = s.radius;
  const Vec3 cross = glm::cross(b - a, c - a);
  const float area2 = glm::length(cross);
  // Slivers have no reliable plane normal; they skip the plane tests and are handled by their
  // edges alone.
  if (area2 > 1e-12f) {
    // A path that never comes within reach of the plane misses: the face test below would
    // say so too, after the costlier ones.
    float side = glm::dot(s.origin - a, cross / area2);
    float approach = glm::dot(s.dir, cross / area2);
    if (side < 0.0f) {
      side = -side;
      approach = -approach;
    }
    // Distance to the plane is made positive for either side, so approach must be negative to
    // close in; testing that first also keeps the division from a zero.
    if (side > r + s.touch && (approach >= 0.0f || (side - r) / -approach > s.maxDistance)) {
      return SweepOutcome::Miss;
    }
  }
  const Vec3 q0 = ClosestOnTriangle(s.origin, a, b, c);
  const float dist = glm::distance(s.origin, q0);
  if (dist <= r + s.touch) {
    Vec3 fallback = area2 > 0.0f ? cross / area2 : -s.dir;
    // A centre lying on the surface gives no side, so the face normal is turned against the
    // motion.
    if (glm::dot(fallback, s.dir) > 0.0f) {
      fallback = -fallback;
    }
    return StartContact(s, q0, dist, fallback, out);
  }
  // Far from the path altogether: the ball around the triangle is not reached.
  {
    const Vec3 mid = (a + b + c) / 3.0f;
    // The farthest corner from the centroid sets the ball; grown by r it holds any centre that
    // could touch the triangle.
    const float bound = std::sqrt(std::max(std::max(glm::dot(a - mid, a - mid), glm::dot(b - mid, b - mid)),
                                           glm::dot(c - mid, c - mid)));
    float tb = 0.0f;
    if (!RayBall(s.origin, s.dir, mid, bound + r, tb) || tb > s.maxDistance) {
      return SweepOutcome::Miss;
    }
  }
  if (area2 > 1e-12f) {
    Vec3 n = cross / area2;
    float side = glm::dot(s.origin - a, n);
    // Turning n towards the start makes the triangle block from both sides.
    if (side < 0.0f) {
      n = -n;
      side = -side;
    }
    // A sphere already cutting the plane without touching the triangle can only meet an edge or
    // corner first, so the face test is left out.
    if (side > r) {
      const float approach = glm::dot(s.dir, n);
      if (approach >= 0.0f) {
        return SweepOutcome::Miss;
      }
      // With side 3, r = 0.5 and approach -0.5 the sphere reaches the plane at t = 5.
      const float t = (side - r) / -approach;
      if (t > s.maxDistance) {
        return SweepOutcome::Miss;
      }
      const Vec3 p = s.origin + s.dir * t - n * r;
      // Uses the unturned normal, as InTriangle's signs depend on the winding. The slack grows
      // with the area, so large and small triangles are treated alike.
      if (InTriangle(p, a, b, c, cross / area2, 1e-6f * area2)) {
        out.distance = t;
        out.normal = n;
        out.point = p;
        return SweepOutcome::Hit;
      }
    }
  }
  // The first touch is on an edge or a corner; a ray that misses the face misses the triangle.
  if (r <= 0.0f) {
    return SweepOutcome::Miss;
  }
  float best = kNone;
  const Vec3* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
  int which = -1;
  for (int i = 0; i < 3; ++i) {
    float t = 0.0f;
    // Each edge is a capsule of radius r whose end balls also cover the corners, so no separate
    // corner test is needed.
    if (RayCapsule(s.origin, s.dir, *edges[i][0], *edges[i][1], r, t) && t < best) {
      best = t;
      which = i;
    }
  }
  if (which < 0 || best > s.maxDistance) {
    return SweepOutcome::Miss;
  }
  const Vec3 p = s.origin + s.dir * best;
  const Vec3 q = ClosestOnSegment(p, *edges[which][0], *edges[which][1]);
  out.distance = best;
  // The normal leads from the touched edge point to the sphere's centre, so it can lean away from
  // the face normal.
  out.normal = SafeNormalize(p - q);
  out.point = q;
  return SweepOutcome::Hit;
}

}  // namespace kx::detail
