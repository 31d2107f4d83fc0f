/*
 * Answers ray casts, sphere casts and sphere overlaps. A cast goes through Aim, which normalises
 * the direction, syncs the scene and cuts the length to the world's bounds; Cast then gathers
 * candidates from the broadphase and sweeps against their shapes one by one, leaving to Bullet the
 * shapes SweepShape does not know. A ray is simply a sweep of radius zero. OverlapSphere uses
 * Bullet's contact test with a probe sphere. The probe and scratch lists belong to WorldState and
 * are shared, so two queries on one world must not run at the same time.
 */
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/ShapeSweeps.h"
#include "engine/physics/detail/Sweeps.h"
#include "engine/physics/detail/WorldState.h"

namespace kx {

namespace detail {

namespace {

// Beyond the world's box there is nothing to hit; casts stop this far past it.
constexpr float kWorldMargin = 1.0f;

bool LayerIn(uint32_t mask, const Collider& c) {
  return (mask & PhysicsLayers::Bit(c.Object().Layer())) != 0;
}

bool ObjectPasses(const btCollisionObject* co, uint32_t mask, QueryTriggers triggers) {
  PhysicsObject* o = ObjectOf(co);
  if (!o || (o->kind == ObjectKind::Trigger && triggers == QueryTriggers::Ignore)) {
    return false;
  }
  if (o->kind == ObjectKind::Body) {
    return !o->children.empty() && (o->layers & mask) != 0;
  }
  return LayerIn(mask, *o->collider);
}

bool IsConcave(const btCollisionShape* s) { return s && s->isConcave(); }

bool IsHeightField(const PhysicsObject& o) {
  return o.kind != ObjectKind::Body && o.shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
}

// A body's own colliders are one Bullet object, so a trigger among them is skipped here.
bool ColliderPasses(const Collider* c, uint32_t mask, QueryTriggers triggers) {
  return c && LayerIn(mask, *c) && !(c->IsTrigger() && triggers == QueryTriggers::Ignore);
}

// Null for an index outside the body's parts, which IsConcave then takes as not concave.
const btCollisionShape* ShapePart(const PhysicsObject& o, int child) {
  if (o.kind != ObjectKind::Body) {
    return o.shape.get();
  }
  if (child >= 0 && child < static_cast<int>(o.childShapes.size())) {
    return o.childShapes[static_cast<size_t>(child)].get();
  }
  return nullptr;
}

void Fill(RaycastHit& hit, Collider& c, const Vec3& point, const Vec3& normal, float distance) {
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = &c;
  hit.object = &c.Object();
  hit.rigidBody = c.AttachedRigidBody();
}

// What a Bullet hit struck: the object, the part of a body's shape, and its collider.
struct HitPart {
  PhysicsObject* object;
  int child;
  Collider* collider;
};

// For a compound, Bullet gives the index of the part in m_triangleIndex. On other objects that
// field counts triangles, so it is not used and -1 is passed, which ColliderAt ignores for them.
HitPart PartOf(const btCollisionObject* hit, const btCollisionWorld::LocalShapeInfo* info) {
  PhysicsObject* o = ObjectOf(hit);
  const int child = info && o->kind == ObjectKind::Body ? info->m_triangleIndex : -1;
  return HitPart{o, child, o->ColliderAt(child)};
}

// Bullet may report the normal in the object's own space; it is then turned by the object's
// rotation.
Vec3 WorldNormal(const btCollisionObject* hit, const btVector3& normal, bool inWorldSpace) {
  return SafeNormalize(FromBt(inWorldSpace ? normal : hit->getWorldTransform().getBasis() * normal));
}

// Collects the closest hit, or every collider's nearest hit.
struct RayCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  QueryTriggers triggers;
  Vec3 origin;
  Vec3 dir;
  float length;
  std::vector<RaycastHit>* all = nullptr;
  RaycastHit best;
  bool found = false;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectPasses(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const HitPart part = PartOf(r.m_collisionObject, r.m_localShapeInfo);
    Collider* c = part.collider;
    // Returning the fraction unchanged tells Bullet to go on as if this hit had not happened.
    if (!ColliderPasses(c, mask, triggers)) {
      return m_closestHitFraction;
    }
    Vec3 normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
    if (IsConcave(ShapePart(*part.object, part.child))) {
      // Surfaces without an inside are hit from either side; the normal faces the ray.
      if (glm::dot(normal, dir) > 0.0f) {
        normal = -normal;
      }
    } else if (glm::dot(normal, dir) >= 0.0f) {
      // Leaving a solid: the ray started inside it.
      return m_closestHitFraction;
    }
    // The fraction is of the clipped ray: 0.25 along a ray of length 40 is a distance of 10.
    float distance = r.m_hitFraction * length;
    Vec3 point = origin + dir * distance;
    if (all) {
      // A mesh can be crossed several times, and a collider gets one entry. If it is reported at 5
      // and then at 2, the entry is rewritten with the hit at 2.
      auto it = std::find_if(all->begin(), all->end(), [c](const RaycastHit& h) { return h.collider == c; });
      if (it == all->end()) {
        all->emplace_back();
        Fill(all->back(), *c, point, normal, distance);
      } else if (distance < it->distance) {
        Fill(*it, *c, point, normal, distance);
      }
      // The closest fraction is left alone here, or Bullet would drop the hits that lie further
      // along.
      return m_closestHitFraction;
    }
    // From now on Bullet passes over what lies beyond this hit.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    Fill(best, *c, point, normal, distance);
    found = true;
    return r.m_hitFraction;
  }
};

// Colliders touching a sphere, with the distance from the centre to their surface.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  uint32_t mask;
  QueryTriggers triggers;
  float radius;
  std::vector<std::pair<Collider*, float>>* out;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectPasses(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Small tolerance: touching at the radius counts.
    if (cp.getDistance() > kTouch) {
      return 0;
    }
    // Bullet may hand over the pair in either order, so the probe is looked for, and the index is
    // taken from the other side.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = probeFirst ? index1 : index0;
    PhysicsObject* o = ObjectOf(other);
    if (!o) {
      return 0;
    }
    Collider* c = o->ColliderAt(o->kind == ObjectKind::Body ? index : -1);
    if (!ColliderPasses(c, mask, triggers)) {
      return 0;
    }
    // Contact distance runs from surface to surface and is negative when they overlap. With radius
    // 2 and a contact of -0.5, the collider's surface is 1.5 from the centre; a contact deeper
    // than the radius gives 0.
    float d = std::max(0.0f, radius + cp.getDistance());
    auto it = std::find_if(out->begin(), out->end(), [c](const auto& e) { return e.first == c; });
    if (it == out->end()) {
      out->emplace_back(c, d);
    } else {
      // Several contacts with one collider keep the smallest distance.
      it->second = std::min(it->second, d);
    }
    return 0;
  }
};

// Keeps the nearest hit of a swept sphere against one object, passing over the colliders in skip,
// which the sphere touched at its start.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  uint32_t mask;
  QueryTriggers triggers;
  Vec3 origin;
  Vec3 dir;
  float length;
  const std::vector<Collider*>* skip;
  RaycastHit best;
  bool found = false;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectPasses(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Collider* c = PartOf(r.m_hitCollisionObject, r.m_localShapeInfo).collider;
    if (!ColliderPasses(c, mask, triggers) || std::find(skip->begin(), skip->end(), c) != skip->end()) {
      return m_closestHitFraction;
    }
    Vec3 normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
    // Turned to face the incoming sphere, whichever side Bullet reported.
    if (glm::dot(normal, dir) > 0.0f) {
      normal = -normal;
    }
    m_closestHitFraction = r.m_hitFraction;
    Fill(best, *c, FromBt(r.m_hitPointLocal), normal, r.m_hitFraction * length);
    found = true;
    return r.m_hitFraction;
  }
};

}  // namespace

// Shortens a cast to the part that lies within the broadphase's box and returns false if it misses
// the box. Callers build an end point from the length, so a huge maxDistance must become a usable
// number: from x = 0 along +X, with the box ending at x = 50 and no inflation, 1000 becomes 51.
bool WorldState::ClipCast(const Vec3& origin, const Vec3& dir, float maxDistance, float inflate,
                          float& length) const {
  btVector3 bmin;
  btVector3 bmax;
  broadphase.getBroadphaseAabb(bmin, bmax);
  // Grown by the sphere's radius as well, since a sphere can touch something at the edge while its
  // centre is still outside.
  Vec3 lo = FromBt(bmin) - Vec3(kWorldMargin + inflate);
  Vec3 hi = FromBt(bmax) + Vec3(kWorldMargin + inflate);
  if (lo.x > hi.x) {
    return false;
  }
  // Slab test: where the ray leaves the world's box.
  float tNear = 0.0f;
  float tFar = maxDistance;
  for (int i = 0; i < 3; ++i) {
    // The ray runs parallel to this pair of planes. Dividing by such a small number is no use, so
    // it is enough that the origin lies between them.
    if (std::fabs(dir[i]) < 1e-12f) {
      if (origin[i] < lo[i] || origin[i] > hi[i]) {
        return false;
      }
      continue;
    }
    float t0 = (lo[i] - origin[i]) / dir[i];
    float t1 = (hi[i] - origin[i]) / dir[i];
    // With a negative direction the ray meets the high plane first.
    if (t0 > t1) {
      std::swap(t0, t1);
    }
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) {
      return false;
    }
  }
  // Only the far end is cut; the cast still starts at its origin, even when that lies outside the
  // box.
  length = tFar;
  return length > 0.0f;
}

namespace {

// Objects whose broadphase boxes a box swept along a segment meets.
struct AlongCallback : btBroadphaseRayCallback {
  uint32_t mask;
  QueryTriggers triggers;
  std::vector<PhysicsObject*>* out;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // Only bounding boxes have been compared so far, so what is gathered may still be missed by
    // the real sweep.
    if (ObjectPasses(co, mask, triggers)) {
      out->push_back(ObjectOf(co));
    }
    // True asks for the next proxy.
    return true;
  }
};

}  // namespace

// Fills out with the objects whose boxes lie along the segment, widened by inflate on each side.
// The broadphase gives them in no useful order, so Cast has to compare distances itself.
void WorldState::GatherAlong(const Vec3& from, const Vec3& to, float inflate, uint32_t mask,
                             QueryTriggers triggers, std::vector<PhysicsObject*>& out) {
  out.clear();
  AlongCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.out = &out;
  // Set up as Bullet's own sweeps do: a unit direction and the length as the far limit.
  const btVector3 a = ToBt(from);
  const btVector3 b = ToBt(to);
  btVector3 dir = b - a;
  const btScalar length = dir.length();
  // A segment of no length gets an arbitrary axis; the far limit of zero keeps the test at the
  // start.
  dir = length > 0.0f ? dir / length : btVector3(1, 0, 0);
  for (int i = 0; i < 3; ++i) {
    // An axis the ray does not move along gets a very large inverse in place of a division by
    // zero.
    cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
  }
  // The signs tell the box test which corner the ray meets first on each axis.
  cb.m_signs[0] = cb.m_rayDirectionInverse[0] < 0.0f;
  cb.m_signs[1] = cb.m_rayDirectionInverse[1] < 0.0f;
  cb.m_signs[2] = cb.m_rayDirectionInverse[2] < 0.0f;
  cb.m_lambda_max = length;
  const btVector3 grow(inflate, inflate, inflate);
  broadphase.rayTest(a, b, cb, -grow, grow);
}

// Sweeps the sphere against one object with Bullet in two passes: a contact test at the origin
// finds the colliders it already touches, then the cast runs with those left out. Writes hit only
// when it returns true, and uses overlapScratch, as OverlapSphere does.
bool WorldState::SweepWithBullet(PhysicsObject& o, const SphereSweep& s, uint32_t mask,
                                 QueryTriggers triggers, RaycastHit& hit) {
  // What the sphere starts in is left out, as in every cast.
  probeSphere.setUnscaledRadius(s.radius);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(s.origin)));
  overlapScratch.clear();
  OverlapCallback overlap;
  overlap.probe = &probe;
  overlap.mask = mask;
  overlap.triggers = triggers;
  overlap.radius = s.radius;
  overlap.out = &overlapScratch;
  world.contactPairTest(&probe, o.object.get(), overlap);
  // The cast needs just the colliders, without the distances kept beside them.
  startOverlaps.clear();
  for (const auto& f : overlapScratch) {
    startOverlaps.push_back(f.first);
  }
  SweepCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.origin = s.origin;
  cb.dir = s.dir;
  cb.length = s.maxDistance;
  cb.skip = &startOverlaps;
  const btTransform from(btQuaternion::getIdentity(), ToBt(s.origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(s.origin + s.dir * s.maxDistance));
  // The fractions Bullet returns are of this segment, which is why cb.length is the same
  // s.maxDistance.
  btCollisionWorld::objectQuerySingle(&probeSphere, from, to, o.object.get(), o.object->getCollisionShape(),
                                      o.object->getWorldTransform(), cb, 0.0f);
  if (cb.found) {
    hit = cb.best;
  }
  return cb.found;
}

}  // namespace detail

namespace detail {

namespace {

// A cast along a unit direction clipped to the world's bounds; false when it reaches nothing.
bool Aim(WorldState& state, const Vec3& origin, const Vec3& direction, float maxDistance, float radius,
         uint32_t mask, QueryTriggers triggers, SphereSweep& sweep) {
  sweep.origin = origin;
  sweep.dir = SafeNormalize(direction);
  sweep.radius = radius;
  // A zero direction has no unit vector. The negated comparison also turns away a maxDistance that
  // is not a number.
  if (sweep.dir == kVecZero || !(maxDistance > 0.0f)) {
    return false;
  }
  // Synced after the cheap refusals and before ClipCast, which reads the broadphase's bounds and
  // would otherwise cut the cast to an old world.
  state.Sync(mask, triggers == QueryTriggers::Collide);
  return state.ClipCast(origin, sweep.dir, maxDistance, radius, sweep.maxDistance);
}

}  // namespace

bool WorldState::Cast(SphereSweep& s, uint32_t mask, QueryTriggers triggers, RaycastHit& best,
                      std::vector<RaycastHit>* all) {
  GatherAlong(s.origin, s.origin + s.dir * s.maxDistance, s.radius, mask, triggers, castCandidates);
  bool found = false;
  auto keep = [&](Collider& c, const SweepContact& contact) {
    Vec3 normal = contact.normal;
    // The reported normal always faces against the cast, as from the Bullet callbacks.
    if (glm::dot(normal, s.dir) > 0.0f) {
      normal = -normal;
    }
    found = true;
    if (all) {
      all->emplace_back();
      Fill(all->back(), c, contact.point, normal, contact.distance);
    } else if (contact.distance < best.distance || best.collider == nullptr) {
      Fill(best, c, contact.point, normal, contact.distance);
      // Later shapes need testing only up to here: after a hit at 12 on a cast of 50, the rest are
      // swept over 12. In the list case the length stays whole, because further hits count too.
      s.maxDistance = contact.distance;
    }
  };
  auto against = [&](PhysicsObject& o) {
    const btTransform& pose = o.object->getWorldTransform();
    bool known = true;
    SweepOutcome outcome;
    SweepContact contact;
    if (o.kind == ObjectKind::Body) {
      const auto* compound = static_cast<const btCompoundShape*>(o.shape.get());
      // SweepShape returns false for a shape it can't handle. The loop stops there, and Bullet
      // takes the whole object over, parts already swept included.
      for (size_t i = 0; i < o.children.size() && known; ++i) {
        Collider* c = o.children[i];
        if (!ColliderPasses(c, mask, triggers)) {
          continue;
        }
        // Part i of the compound, childShapes[i] and children[i] are the same part, in the order
        // BuildBody added them.
        known = SweepShape(*o.childShapes[i], pose * compound->getChildTransform(static_cast<int>(i)), *c, s,
                           outcome, contact);
        if (known && outcome == SweepOutcome::Hit) {
          keep(*c, contact);
        }
      }
    } else {
      known = SweepShape(*o.shape, pose, *o.collider, s, outcome, contact);
      if (known && outcome == SweepOutcome::Hit) {
        keep(*o.collider, contact);
      }
    }
    if (known) {
      return;
    }
    // Shapes of other kinds (convex hulls) go through Bullet's own cast.
    if (s.radius > 0.0f) {
      RaycastHit other;
      if (SweepWithBullet(o, s, mask, triggers, other)) {
        keep(*other.collider, SweepContact{other.distance, other.normal, other.point});
      }
      return;
    }
    RayCallback cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.origin = s.origin;
    cb.dir = s.dir;
    // The length as shortened so far, matching the end point below, so that fractions turn into
    // true distances.
    cb.length = s.maxDistance;
    // With a list, the callback writes into it directly. It looks the collider up first, so parts
    // kept before the loop gave up are not entered twice.
    cb.all = all;
    // Chooses Bullet's GJK convex cast for rays against convex shapes over its default method.
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const btTransform from(btQuaternion::getIdentity(), ToBt(s.origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(s.origin + s.dir * s.maxDistance));
    btCollisionWorld::rayTestSingle(from, to, o.object.get(), o.object->getCollisionShape(), pose, cb);
    if (all) {
      found = found || !all->empty();
    } else if (cb.found) {
      keep(*cb.best.collider, SweepContact{cb.best.distance, cb.best.normal, cb.best.point});
    }
  };
  // A null collider means no hit yet, so whatever distance best came with does not count.
  best.collider = nullptr;
  // Height fields last: the nearest hit among the rest cuts short their walk over the cells.
  for (PhysicsObject* o : castCandidates) {
    if (!IsHeightField(*o)) {
      against(*o);
    }
  }
  for (PhysicsObject* o : castCandidates) {
    if (IsHeightField(*o)) {
      against(*o);
    }
  }
  return found;
}

}  // namespace detail

// On a miss hit is left as it was; it may be null when the caller wants just a yes or no.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t mask, QueryTriggers triggers) {
  detail::SphereSweep ray;
  if (!detail::Aim(*_state, origin, direction, maxDistance, 0.0f, mask, triggers, ray)) {
    return false;
  }
  RaycastHit best;
  if (!_state->Cast(ray, mask, triggers, best, nullptr)) {
    return false;
  }
  if (hit) {
    *hit = best;
  }
  return true;
}

// Appends to out, nearest first, and returns how many were added. What the caller already had in
// the list keeps its place, as sorting starts at first.
int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                             float maxDistance, uint32_t mask, QueryTriggers triggers) {
  const size_t first = out.size();
  detail::SphereSweep ray;
  if (!detail::Aim(*_state, origin, direction, maxDistance, 0.0f, mask, triggers, ray)) {
    return 0;
  }
  RaycastHit unused;
  _state->Cast(ray, mask, triggers, unused, &out);
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) {
              // Equal distances fall back on the serial number, so that the order does not depend
              // on how the broadphase is arranged.
              return a.distance != b.distance ? a.distance < b.distance
                                              : a.collider->Serial() < b.collider->Serial();
            });
  return static_cast<int>(out.size() - first);
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, uint32_t mask, QueryTriggers triggers) {
  detail::SphereSweep sweep;
  // Zero, negative and not-a-number radii are refused; a ray is what Raycast is for.
  if (!(radius > 0.0f) ||
      !detail::Aim(*_state, origin, direction, maxDistance, radius, mask, triggers, sweep)) {
    return false;
  }
  // Touching at the start counts as starting inside, as for OverlapSphere.
  sweep.touch = detail::kTouch;
  RaycastHit best;
  if (!_state->Cast(sweep, mask, triggers, best, nullptr)) {
    return false;
  }
  if (hit) {
    *hit = best;
  }
  return true;
}

// Replaces the contents of out, unlike RaycastAll, with the colliders the sphere touches, ordered
// by the distance from the centre to their surface. A radius that is not above zero gives an empty
// list.
int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, uint32_t mask,
                                QueryTriggers triggers) {
  out.clear();
  if (!(radius > 0.0f)) {
    return 0;
  }
  // Triggers need to be current only when the caller asks for them.
  _state->Sync(mask, triggers == QueryTriggers::Collide);
  auto& found = _state->overlapScratch;
  found.clear();
  // The probe is resized and moved for each query, so nothing may rely on the pose or radius a
  // former one left.
  _state->probeSphere.setUnscaledRadius(radius);
  _state->probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::ToBt(center)));
  detail::OverlapCallback cb;
  cb.probe = &_state->probe;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.radius = radius;
  cb.out = &found;
  _state->world.contactTest(&_state->probe, cb);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // Several colliders can hold the centre and share a distance of 0; the serial number then
    // settles their order.
    return a.second != b.second ? a.second < b.second : a.first->Serial() < b.first->Serial();
  });
  for (const auto& f : found) {
    out.push_back(f.first);
  }
  return static_cast<int>(out.size());
}

}  // namespace kx
