/*
 * Sweeps a sphere against a Bullet shape by reading the shape's type and dimensions and handing
 * them to the matching routine for spheres, capsules, boxes, triangles or height fields. Triangle
 * meshes go through Bullet's own tree, which feeds candidate triangles to MeshSweep, and the best
 * contact is turned back to world space. The return value says whether the shape was handled at
 * all; whether anything was hit is in outcome, which is not set when the result is false.
 */
#include "engine/physics/detail/ShapeSweeps.h"

#include <algorithm>
#include <limits>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/TerrainCollider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/HeightField.h"
#include "engine/physics/detail/Sweeps.h"

namespace kx::detail {

namespace {

// The triangles of a mesh along the sweep, in the mesh's frame; a triangle the sphere starts
// touching makes the whole mesh one the sweep starts in.
struct MeshSweep : btTriangleCallback {
  SphereSweep sweep;
  SweepOutcome outcome = SweepOutcome::Miss;
  SweepContact best;

  void processTriangle(btVector3* t, int, int) override {
    // The callback cannot stop Bullet's traversal, so triangles that arrive after a start contact
    // are ignored here.
    if (outcome == SweepOutcome::StartsInside) {
      return;
    }
    SweepContact c;
    const SweepOutcome o = SweepTriangle(sweep, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]), c);
    if (o == SweepOutcome::StartsInside) {
      outcome = o;
      best = c;
    } else if (o == SweepOutcome::Hit && (outcome == SweepOutcome::Miss || c.distance < best.distance)) {
      outcome = o;
      best = c;
      // Triangles arrive in no order of distance; the shorter sweep lets the farther ones be
      // rejected cheaply.
      sweep.maxDistance = c.distance;
    }
  }
};

}  // namespace

bool SweepShape(const btCollisionShape& shape, const btTransform& pose, const Collider& collider,
                const SphereSweep& sweep, SweepOutcome& outcome, SweepContact& out) {
  // A ray has no start inside a surface without an inside: it passes a triangle it starts on.
  SphereSweep s = sweep;
  if (s.radius <= 0.0f && shape.isConcave()) {
    // The start tests compare a distance with radius + touch; at -1 or below no distance passes.
    s.touch = -1.0f;
  }
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      outcome =
          SweepSphere(s, FromBt(pose.getOrigin()), static_cast<const btSphereShape&>(shape).getRadius(), out);
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      // The basis column is the capsule's own axis in world space, so capsules along x, y and z
      // share this code.
      const Vec3 axis = FromBt(pose.getBasis().getColumn(capsule.getUpAxis())) * capsule.getHalfHeight();
      const Vec3 centre = FromBt(pose.getOrigin());
      outcome = SweepCapsule(s, centre - axis, centre + axis, capsule.getRadius(), out);
      return true;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      // Bullet keeps a box's extents reduced by its margin; adding it back gives the full size.
      outcome = SweepBox(s, FromBt(pose.getOrigin()), FromBt(pose.getRotation()),
                         FromBt(box.getHalfExtentsWithMargin()), out);
      return true;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      auto& mesh = const_cast<btBvhTriangleMeshShape&>(static_cast<const btBvhTriangleMeshShape&>(shape));
      // Under scaling a sphere would not stay a sphere in the mesh's frame, so scaled meshes are
      // left to the caller.
      if (mesh.getLocalScaling() != btVector3(1, 1, 1)) {
        return false;
      }
      // In the mesh's frame, where the tree of its triangles is.
      const btTransform inv = pose.inverse();
      MeshSweep cb;
      cb.sweep = s;
      cb.sweep.origin = FromBt(inv * ToBt(s.origin));
      // A direction takes the rotation only, without the translation. The pose is rigid, so
      // lengths and the contact distance are the same in both frames.
      cb.sweep.dir = FromBt(inv.getBasis() * ToBt(s.dir));
      const btVector3 from = ToBt(cb.sweep.origin);
      const btVector3 to = ToBt(cb.sweep.origin + cb.sweep.dir * s.maxDistance);
      const float reach = std::max(0.0f, s.radius + s.touch);
      if (reach > 0.0f) {
        // The box of half size reach encloses the sphere, so the tree may offer triangles that the
        // exact test then misses.
        mesh.performConvexcast(&cb, from, to, btVector3(-reach, -reach, -reach),
                               btVector3(reach, reach, reach));
      } else {
        mesh.performRaycast(&cb, from, to);
      }
      outcome = cb.outcome;
      if (outcome != SweepOutcome::Miss) {
        out.distance = cb.best.distance;
        out.normal = FromBt(pose.getBasis() * ToBt(cb.best.normal));
        out.point = FromBt(pose * ToBt(cb.best.point));
      }
      return true;
    }
    case TERRAIN_SHAPE_PROXYTYPE: {
      HeightFieldView view;
      if (!ViewOf(static_cast<const TerrainCollider&>(collider), view)) {
        return false;
      }
      outcome = SweepHeightField(view, s, HeightFieldRules{}, out);
      return true;
    }
    case EMPTY_SHAPE_PROXYTYPE:
      outcome = SweepOutcome::Miss;
      return true;
    default:
      return false;
  }
}

}  // namespace kx::detail
