#include "engine/physics/CharacterCapsule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/detail/HeightField.h"
#include "engine/physics/detail/ShapeTriangles.h"
#include "engine/physics/detail/Sweeps.h"
#include "engine/physics/detail/WorldState.h"

namespace kx {

namespace {

using detail::ObjectKind;
using detail::PhysicsObject;

// Sweeps stop this far short of a surface so the next sweep does not start touching it.
constexpr float kGap = 0.01f;
constexpr int kSlideIterations = 4;
constexpr float kPenetrationSlop = 0.002f;
constexpr int kPenetrationPasses = 3;
// Only surfaces the capsule moves into stop it; ones it slides along or leaves do not.
constexpr float kGrazing = 1e-3f;

bool Blocks(const PhysicsObject* o, const btCollisionObject* self, const btCollisionObject* co, int layer) {
  if (!o || co == self || o->kind == ObjectKind::Trigger) {
    return false;
  }
  if (o->kind == ObjectKind::Body && o->children.empty()) {
    return false;
  }
  return !Physics::GetIgnoreLayerCollision(layer, o->Layer());
}

struct SweepHit {
  float distance = 0.0f;
  Vec3 normal{0.0f};
  Vec3 point{0.0f};
};

// The nearest blocking contact of the objects it is run on, one at a time.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  Vec3 dir;
  SweepHit hit;
  bool found = false;

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Vec3 normal = SafeNormalize(detail::FromBt(n));
    if (glm::dot(normal, dir) > -kGrazing) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    hit.normal = normal;
    hit.point = detail::FromBt(r.m_hitPointLocal);
    found = true;
    return r.m_hitFraction;
  }
};

// Largest push per axis direction, so two contacts along one normal do not add up.
void AddPush(Vec3& push, const Vec3& p) {
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(p[i]) > std::fabs(push[i])) {
      push[i] = p[i];
    }
  }
}

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  Vec3 push{0.0f};
  bool any = false;

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float depth = -cp.getDistance();
    if (depth <= kPenetrationSlop) {
      return 0;
    }
    // The normal points from the second object to the first.
    Vec3 n = detail::FromBt(cp.m_normalWorldOnB);
    if (w0->getCollisionObject() != self) {
      n = -n;
    }
    AddPush(push, n * (depth - kPenetrationSlop * 0.5f));
    any = true;
    return 0;
  }
};

// What one move can meet, found once from the broadphase boxes around the whole move:
// height fields, answered from their grids through the capsule's bottom sphere (the lowest
// part of an upright capsule over any point, so the first part to meet a height field from
// above), and everything else, which Bullet sweeps one object at a time.
class MoveWorld {
 public:
  static constexpr int kMaxFields = 4;

  MoveWorld(detail::WorldState& s, const btCollisionObject* self, int layer,
            std::vector<PhysicsObject*>& others)
      : _state(s), _self(self), _layer(layer), _others(others) {}

  void Gather(const Vec3& lo, const Vec3& hi) {
    struct Callback : btBroadphaseAabbCallback {
      MoveWorld* m;
      bool process(const btBroadphaseProxy* proxy) override {
        m->Consider(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
      }
    };
    _others.clear();
    _fields = 0;
    Callback cb;
    cb.m = this;
    _state.broadphase.aabbTest(detail::ToBt(lo), detail::ToBt(hi), cb);
  }

  // First blocking contact of the capsule shape moved from a shape position by delta.
  bool Sweep(const btConvexShape& shape, float bottomOffset, float radius, const Vec3& from,
             const Vec3& delta, SweepHit& hit) const {
    const float len = glm::length(delta);
    if (len < 1e-6f) {
      return false;
    }
    const Vec3 dir = delta / len;
    float best = len;
    bool found = false;
    if (_fields > 0) {
      detail::SphereSweep s;
      s.origin = from - kVecUp * bottomOffset;
      s.dir = dir;
      s.maxDistance = len;
      s.radius = radius;
      detail::HeightFieldRules rules;
      rules.reportStart = false;
      rules.grazing = kGrazing;
      for (int i = 0; i < _fields; ++i) {
        detail::SweepContact c;
        if (detail::SweepHeightField(_field[i], s, rules, c) != detail::SweepOutcome::Miss &&
            c.distance < best) {
          best = c.distance;
          s.maxDistance = best;
          hit.distance = c.distance;
          hit.normal = c.normal;
          hit.point = c.point;
          found = true;
        }
      }
    }
    if (!_others.empty()) {
      SweepCallback cb;
      cb.dir = dir;
      cb.m_closestHitFraction = found ? best / len : 1.0f;
      const btTransform a(btQuaternion::getIdentity(), detail::ToBt(from));
      const btTransform b(btQuaternion::getIdentity(), detail::ToBt(from + delta));
      for (PhysicsObject* o : _others) {
        btCollisionObject* co = o->object.get();
        btCollisionWorld::objectQuerySingle(&shape, a, b, co, co->getCollisionShape(),
                                            co->getWorldTransform(), cb, 0.0f);
      }
      if (cb.found) {
        hit = cb.hit;
        hit.distance = cb.m_closestHitFraction * len;
        found = true;
      }
    }
    return found;
  }

  // Normal of the nearest surface a short downward ray meets, or false.
  bool RayDown(const Vec3& from, float length, Vec3& normal) const {
    float best = length;
    bool found = false;
    for (int i = 0; i < _fields; ++i) {
      float h = 0.0f;
      Vec3 n;
      if (detail::SurfaceAt(_field[i], from.x, from.z, h, n) && h <= from.y && from.y - h <= best) {
        best = from.y - h;
        normal = n;
        found = true;
      }
    }
    if (!_others.empty()) {
      const btVector3 a = detail::ToBt(from);
      const btVector3 b = detail::ToBt(from - kVecUp * length);
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      cb.m_closestHitFraction = found ? best / length : 1.0f;
      const btTransform ta(btQuaternion::getIdentity(), a);
      const btTransform tb(btQuaternion::getIdentity(), b);
      for (PhysicsObject* o : _others) {
        btCollisionObject* co = o->object.get();
        btCollisionWorld::rayTestSingle(ta, tb, co, co->getCollisionShape(), co->getWorldTransform(), cb);
      }
      if (cb.hasHit()) {
        normal = SafeNormalize(detail::FromBt(cb.m_hitNormalWorld));
        found = true;
      }
    }
    return found;
  }

  // How far to push the capsule (its object already placed) out of what it overlaps.
  bool Penetration(btCollisionObject& self, const Vec3& bottom, float radius, Vec3& push) const {
    PenetrationCallback cb;
    cb.self = &self;
    for (int i = 0; i < _fields; ++i) {
      const Vec3 reach(radius);
      _field[i].ForEachTriangle(
          bottom - reach, bottom + reach, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
            const Vec3 q = detail::ClosestOnTriangle(bottom, a, b, c);
            const float d = glm::distance(bottom, q);
            const float depth = radius - d;
            if (depth <= kPenetrationSlop) {
              return;
            }
            Vec3 n = d > 1e-6f ? (bottom - q) / d : SafeNormalize(glm::cross(b - a, c - a));
            AddPush(cb.push, n * (depth - kPenetrationSlop * 0.5f));
            cb.any = true;
          });
    }
    for (PhysicsObject* o : _others) {
      // Dynamic bodies are pushed by the capsule, not the other way round.
      if (o->kind == ObjectKind::Body && !o->body->IsKinematic()) {
        continue;
      }
      _state.world.contactPairTest(&self, o->object.get(), cb);
    }
    push = cb.push;
    return cb.any;
  }

 private:
  void Consider(btCollisionObject* co) {
    PhysicsObject* o = detail::ObjectOf(co);
    if (!Blocks(o, _self, co, _layer)) {
      return;
    }
    if (o->kind != ObjectKind::Body && o->shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
        _fields < kMaxFields &&
        detail::ViewOf(static_cast<const TerrainCollider&>(*o->collider), _field[_fields])) {
      ++_fields;
      return;
    }
    _others.push_back(o);
  }

  detail::WorldState& _state;
  const btCollisionObject* _self;
  int _layer;
  std::vector<PhysicsObject*>& _others;
  detail::HeightFieldView _field[kMaxFields];
  int _fields = 0;
};

}  // namespace

CharacterCapsule::CharacterCapsule() = default;

void CharacterCapsule::SetHeight(float height) {
  _height = std::max(0.0f, height);
  ShapeChanged();
}

void CharacterCapsule::SetRadius(float radius) {
  _radius = std::max(1e-3f, radius);
  ShapeChanged();
}

void CharacterCapsule::SetDetectCollisions(bool detect) {
  if (_detectCollisions != detect) {
    _detectCollisions = detect;
    ShapeChanged();
  }
}

btCollisionShape* CharacterCapsule::CreateShape(const Vec3& scale) const {
  (void)scale;
  float h = std::max(_height, 2.0f * _radius);
  return new btCapsuleShape(_radius, h - 2.0f * _radius);
}

void CharacterCapsule::LocalBox(Vec3& min, Vec3& max) const {
  Vec3 half(_radius, std::max(_radius, _height * 0.5f), _radius);
  min = Center() - half;
  max = Center() + half;
}

void CharacterCapsule::ShapePose(Vec3& position, Quat& rotation) const {
  position = GetTransform().Position() + Center();
  rotation = kQuatIdentity;
}

void CharacterCapsule::AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                                       std::vector<int>& indices) const {
  (void)bounds;
  Vec3 p;
  Quat q;
  ShapePose(p, q);
  float h = std::max(_height, 2.0f * _radius);
  detail::AppendCapsule(glm::translate(Mat4(1.0f), p), _radius, h * 0.5f - _radius, vertices, indices);
}

uint32_t CharacterCapsule::Move(const Vec3& motion) {
  Transform& t = GetTransform();
  const Vec3 start = t.Position();
  const float dt = Time::DeltaTime();
  PhysicsWorld* world = World();
  if (world) {
    // Only what the capsule can bump into needs its current pose.
    world->State().Sync(Physics::CollisionMask(Object().Layer()), false);
  }
  PhysicsObject* self = BuiltObject();
  if (!world || !self || !_detectCollisions || !self->inWorld) {
    t.SetPosition(start + motion);
    _velocity = dt > 0.0f ? motion / dt : kVecZero;
    _grounded = false;
    _flags = 0;
    if (self) {
      Vec3 p;
      Quat q;
      ShapePose(p, q);
      self->object->setWorldTransform(detail::ToBt(p, q));
      self->position = t.Position();
      self->rotation = t.Rotation();
    }
    return 0;
  }
  detail::WorldState& s = world->State();
  auto* shape = static_cast<btConvexShape*>(self->shape.get());
  const btCollisionObject* selfObject = self->object.get();
  const int layer = Object().Layer();
  const float cosLimit = std::cos(_slopeLimit * kDeg2Rad);
  MoveWorld moveWorld(s, selfObject, layer, s.moveCandidates);

  Vec3 shapeStart;
  Quat unused;
  ShapePose(shapeStart, unused);
  const float halfHeight = std::max(_height * 0.5f, _radius);
  // From the shape's centre down to the centre of its bottom sphere.
  const float bottomOffset = halfHeight - _radius;

  // Everything the move can reach: up by the step and the rise, across, down by the step,
  // the fall and the snap, the slide down a steep slope, the look at the tread past a step.
  {
    const Vec3 horizontalReach(std::fabs(motion.x), 0.0f, std::fabs(motion.z));
    const float fallReach = std::max(-motion.y, 0.0f);
    const float margin = 0.1f;
    const Vec3 side =
        horizontalReach + Vec3(_radius + fallReach + margin, 0.0f, _radius + fallReach + margin);
    const float up = halfHeight + _stepOffset + std::max(motion.y, 0.0f) + margin;
    const float down = halfHeight + 2.0f * _stepOffset + fallReach + _skinWidth + 0.3f + margin;
    moveWorld.Gather(shapeStart - Vec3(side.x, down, side.z), shapeStart + Vec3(side.x, up, side.z));
  }
  auto sweep = [&](const Vec3& from, const Vec3& delta, SweepHit& hit) {
    return moveWorld.Sweep(*shape, bottomOffset, _radius, from, delta, hit);
  };
  // Normal of the surface under a contact, seen from slightly past it along the move:
  // on a stair edge that is the tread, on a slope the slope itself.
  auto surfaceNormal = [&](const SweepHit& contact, const Vec3& along) {
    Vec3 n;
    return moveWorld.RayDown(contact.point + along * 0.02f + kVecUp * 0.1f, 0.3f, n) ? n : contact.normal;
  };

  const Vec3 horizontal(motion.x, 0.0f, motion.z);
  const float rise = std::max(motion.y, 0.0f);
  const float fall = std::max(-motion.y, 0.0f);
  const Vec3 moveDir = SafeNormalize(horizontal);
  const float footStart = shapeStart.y - std::max(_height * 0.5f, _radius);

  struct Attempt {
    Vec3 end{0.0f};
    uint32_t flags = 0;
    bool grounded = false;
    bool blocked = false;
  };
  // One try at the move; with useStep the capsule first rises by the step offset. False
  // when a stepped try ends on something it may not stand on.
  auto attempt = [&](bool useStep, Attempt& out) {
    const float stepUp = useStep ? _stepOffset : 0.0f;
    Vec3 pos = shapeStart;
    uint32_t flags = 0;

    // Up: the step offset plus any upward motion.
    float raised = 0.0f;
    if (stepUp + rise > 0.0f) {
      SweepHit hit;
      raised = stepUp + rise;
      if (sweep(pos, kVecUp * raised, hit)) {
        raised = std::max(0.0f, hit.distance - kGap);
        if (rise > 0.0f) {
          flags |= static_cast<uint32_t>(CapsuleContact::Above);
        }
      }
      pos += kVecUp * raised;
    }
    const float stepPart = std::min(raised, stepUp);

    // Across: collide and slide.
    Vec3 remaining = horizontal;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = glm::length(remaining);
      if (len < 1e-5f) {
        break;
      }
      Vec3 dir = remaining / len;
      SweepHit hit;
      if (!sweep(pos, remaining, hit)) {
        pos += remaining;
        break;
      }
      float advance = std::max(0.0f, hit.distance - kGap);
      pos += dir * advance;
      Vec3 rest = dir * (len - advance);
      Vec3 n = hit.normal;
      if (n.y < cosLimit) {
        flags |= static_cast<uint32_t>(CapsuleContact::Sides);
        out.blocked = true;
        // Too steep to walk: slide along it as if it were a vertical wall.
        n = SafeNormalize(Vec3(n.x, 0.0f, n.z));
        if (n == kVecZero) {
          break;
        }
      }
      remaining = rest - n * glm::dot(rest, n);
      if (useStep) {
        remaining.y = std::max(remaining.y, 0.0f);
      }
    }

    // Down: back by the step, by the fall, and onto ground within the step offset when the
    // capsule was standing and is not jumping.
    const float snap = (_grounded && motion.y <= 0.0f) ? _stepOffset : 0.0f;
    const float allowed = stepPart + fall + snap;
    const float probe = stepPart + fall + std::max(snap, _skinWidth);
    SweepHit ground;
    bool landed = sweep(pos, -kVecUp * probe, ground);
    if (landed) {
      float advance = std::max(0.0f, ground.distance - kGap);
      float moved = std::min(advance, allowed);
      if (advance > allowed && advance - allowed > _skinWidth) {
        landed = false;
        moved = stepPart + fall;
      }
      pos -= kVecUp * moved;
    } else {
      pos -= kVecUp * (stepPart + fall);
    }
    bool grounded = false;
    if (landed) {
      flags |= static_cast<uint32_t>(CapsuleContact::Below);
      bool rose = useStep && pos.y > shapeStart.y + 1e-3f;
      Vec3 n = rose ? surfaceNormal(ground, moveDir) : ground.normal;
      if (!rose && n.y < cosLimit - 1e-3f) {
        // A steep contact may be the edge of a tread (the capsule stepped onto a stair and
        // rests on its nosing): judged by the surface just past the contact, as a step is,
        // so the next fall does not slide it back down the stair.
        const Vec3 bottom = pos - kVecUp * bottomOffset;
        const Vec3 toward = SafeNormalize(Vec3(ground.point.x - bottom.x, 0.0f, ground.point.z - bottom.z));
        if (toward != kVecZero) {
          n = surfaceNormal(ground, toward);
        }
      }
      grounded = n.y >= cosLimit - 1e-3f;
      // Stepped onto something too steep, or onto an edge higher than a step.
      if (rose && (!grounded || ground.point.y - footStart > _stepOffset + kGap)) {
        return false;
      }
      if (!grounded && fall > 0.0f) {
        // On a steep slope the fall turns into a slide down it.
        Vec3 slide = -kVecUp * fall;
        slide -= ground.normal * glm::dot(slide, ground.normal);
        SweepHit hit;
        if (sweep(pos, slide, hit)) {
          pos += SafeNormalize(slide) * std::max(0.0f, hit.distance - kGap);
        } else {
          pos += slide;
        }
      }
    }
    out.end = pos;
    out.flags = flags;
    out.grounded = grounded;
    return true;
  };

  // Plain first; only when something steep blocked the way is a step over it tried, and it
  // is kept if it got further.
  Attempt plain;
  attempt(false, plain);
  const bool mayStep = glm::length(horizontal) > 1e-6f && (_grounded || motion.y <= 0.0f);
  if (plain.blocked && mayStep) {
    Attempt stepped;
    auto across = [&](const Attempt& a) {
      return glm::length(Vec3(a.end.x - shapeStart.x, 0.0f, a.end.z - shapeStart.z));
    };
    if (attempt(true, stepped) && across(stepped) > across(plain) + 1e-4f) {
      plain = stepped;
    }
  }
  Vec3 end = plain.end;
  uint32_t flags = plain.flags;
  bool grounded = plain.grounded;

  // Push out of anything the capsule still overlaps (moved colliders, a taller capsule).
  for (int i = 0; i < kPenetrationPasses; ++i) {
    self->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::ToBt(end)));
    Vec3 push;
    if (!moveWorld.Penetration(*self->object, end - kVecUp * bottomOffset, _radius, push)) {
      break;
    }
    end += push;
    if (push.y > 0.0f) {
      grounded = grounded || push.y > glm::length(push) * cosLimit;
    }
  }

  t.SetPosition(start + (end - shapeStart));
  Vec3 p;
  Quat q;
  ShapePose(p, q);
  self->object->setWorldTransform(detail::ToBt(p, q));
  s.world.updateSingleAabb(self->object.get());
  self->position = t.Position();
  self->rotation = t.Rotation();
  // A capsule that moved up has left the ground even while still within the skin of it, so
  // the next move does not snap it back down.
  _grounded = grounded && motion.y <= 0.0f;
  _flags = flags;
  _velocity = dt > 0.0f ? (t.Position() - start) / dt : kVecZero;
  return flags;
}

}  // namespace kx
