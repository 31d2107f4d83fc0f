/*
 * Converts vectors, quaternions and poses between the engine's types and Bullet's; the component
 * order matters, as Quat's constructor takes w first and btQuaternion's takes it last.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/math/Math.h"

namespace kx::detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace kx::detail
