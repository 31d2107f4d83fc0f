#pragma once

class btCollisionShape;
class btTransform;

namespace kx {
class Collider;
}

namespace kx::detail {

enum class SweepOutcome;
struct SphereSweep;
struct SweepContact;

/// A sphere sweep against one Bullet shape at a world pose (spheres, capsules, boxes,
/// triangle meshes, height fields; empty shapes are missed). False when the shape is of
/// another kind and the caller must ask Bullet. The collider is the shape's (a terrain
/// collider for a height field).
bool SweepShape(const btCollisionShape& shape, const btTransform& pose, const Collider& collider,
                const SphereSweep& sweep, SweepOutcome& outcome, SweepContact& out);

}  // namespace kx::detail
