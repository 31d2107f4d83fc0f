#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

namespace {

// Grip of a normal tyre on a dry road: the friction stiffness 1 stands for this.
constexpr float kDryGrip = 1.6f;

// The grip of the painted layers under a point of a height field; 1 off one.
float SurfaceGrip(const btCollisionObject* ground, const btVector3& point) {
  const PhysicsObject* o = ground ? ObjectOf(ground) : nullptr;
  if (!o || o->kind != ObjectKind::Static || !o->collider || !o->shape ||
      o->shape->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) {
    return 1.0f;
  }
  const auto& terrain = static_cast<const TerrainCollider&>(*o->collider);
  const TerrainData* data = terrain.Data().get();
  if (!data) {
    return 1.0f;
  }
  const Vec3 corner = terrain.GetTransform().Position();
  const Vec4 w = data->WeightsAt(point.x() - corner.x, point.z() - corner.z);
  const float sum = w.x + w.y + w.z + w.w;
  return sum > 1e-4f ? glm::dot(w, data->layerGrip) / sum : 1.0f;
}

// Wheel rays: the nearest solid surface that is not the car itself. The vehicle casts its
// wheels' rays in wheel order every step, so what each wheel stands on is kept by that order.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  VehicleRaycaster(btCollisionWorld& world, btRigidBody& chassis, int layer)
      : _world(world), _chassis(chassis), _layer(layer) {}

  void SetWheelCount(int count) {
    _grip.assign(static_cast<size_t>(count), 1.0f);
    _next = 0;
  }
  /// The grip of the ground under wheel i at its last ray (1 off a height field). A value,
  /// not the object: what a wheel stood on may be gone by the next step.
  float Grip(int i) const {
    return i >= 0 && static_cast<size_t>(i) < _grip.size() ? _grip[static_cast<size_t>(i)] : 1.0f;
  }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, const btCollisionObject* self, int layer)
          : ClosestRayResultCallback(f, t), self(self), layer(layer) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        PhysicsObject* o = ObjectOf(co);
        if (co == self || !o || o->kind == ObjectKind::Trigger || o->kind == ObjectKind::Capsule) {
          return false;
        }
        if (o->kind == ObjectKind::Body && o->children.empty()) {
          return false;
        }
        return !Physics::GetIgnoreLayerCollision(layer, o->Layer());
      }
      const btCollisionObject* self;
      int layer;
    };
    Callback cb(from, to, &_chassis, _layer);
    _world.rayTest(from, to, cb);
    if (!_grip.empty()) {
      _grip[_next] = cb.hasHit() ? SurfaceGrip(cb.m_collisionObject, cb.m_hitPointWorld) : 1.0f;
      _next = (_next + 1) % _grip.size();
    }
    if (!cb.hasHit()) {
      return nullptr;
    }
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btCollisionWorld& _world;
  btRigidBody& _chassis;
  int _layer;
  std::vector<float> _grip;
  size_t _next = 0;
};

}  // namespace

Vehicle* WorldState::FindVehicle(const RigidBody& b) {
  for (auto& v : vehicles) {
    if (v->body.GetUnchecked() == &b) {
      return v.get();
    }
  }
  return nullptr;
}

void WorldState::RebuildVehicle(Vehicle& v) {
  v.dirty = false;
  if (v.vehicle) {
    world.removeAction(v.vehicle.get());
    v.vehicle.reset();
  }
  v.raycaster.reset();
  for (WheelCollider* w : v.wheels) {
    w->_index = -1;
  }
  RigidBody* body = v.body.Get();
  if (!body || !body->_object || v.wheels.empty()) {
    return;
  }
  btRigidBody* rb = body->_object->Rigid();
  v.raycaster = std::make_unique<VehicleRaycaster>(world, *rb, body->Object().Layer());
  btRaycastVehicle::btVehicleTuning tuning;
  v.vehicle = std::make_unique<btRaycastVehicle>(tuning, rb, v.raycaster.get());
  v.vehicle->setCoordinateSystem(0, 1, 2);
  // A parked car may sleep like any body: it wakes when it is driven (below) or hit.
  rb->activate(true);
  const Transform& bt = body->GetTransform();
  Quat inv = glm::inverse(bt.Rotation());
  for (WheelCollider* w : v.wheels) {
    Vec3 local = inv * (w->GetTransform().Position() - bt.Position());
    btWheelInfo& info = v.vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            w->SuspensionDistance(), w->Radius(), tuning, false);
    info.m_maxSuspensionForce = 1e7f;
    // Bullet sets the load only once the wheel has touched the ground; the drive and brake
    // limits read it before that.
    info.m_wheelsSuspensionForce = 0.0f;
    w->_index = v.vehicle->getNumWheels() - 1;
    w->_body = body;
  }
  static_cast<VehicleRaycaster&>(*v.raycaster).SetWheelCount(v.vehicle->getNumWheels());
  world.addAction(v.vehicle.get());
}

void WorldState::PreStepVehicles(float step) {
  for (auto& v : vehicles) {
    if (!v->vehicle) {
      continue;
    }
    float mass = std::max(v->body->Mass(), 1.0f);
    btRigidBody* chassis = v->vehicle->getRigidBody();
    for (WheelCollider* w : v->wheels) {
      if (w->_index < 0) {
        continue;
      }
      // Throttle, steering or a brake let off wake a car that fell asleep parked.
      const btWheelInfo& was = v->vehicle->getWheelInfo(w->_index);
      if (!chassis->isActive() &&
          (w->MotorTorque() != 0.0f || w->SteerAngle() * kDeg2Rad != was.m_steering ||
           (w->Radius() > 0.0f ? w->BrakeTorque() / w->Radius() * step : 0.0f) < was.m_brake * 0.999f)) {
        chassis->activate(true);
      }
      btWheelInfo& info = v->vehicle->getWheelInfo(w->_index);
      info.m_wheelsRadius = w->Radius();
      info.m_suspensionRestLength1 = w->SuspensionDistance();
      info.m_maxSuspensionTravelCm = w->SuspensionDistance() * 100.0f;
      // Bullet's suspension rates are per kilogram of chassis.
      info.m_suspensionStiffness = w->SuspensionSpring() / mass;
      info.m_wheelsDampingCompression = w->SuspensionDamper() / mass;
      info.m_wheelsDampingRelaxation = w->SuspensionDamper() / mass;
      // Bullet's slip limit holds the tyre across; along it, drive and brake are held to
      // the forward grip times the load of the last step here, because Bullet leaves a
      // wheel without side slip (straight braking on even ground) unlimited and stops the
      // car like a wall.
      // Both grips follow the ground under the wheel at its last step (grass, road, snow).
      const float ground = info.m_raycastInfo.m_isInContact
                               ? static_cast<const VehicleRaycaster&>(*v->raycaster).Grip(w->_index)
                               : 1.0f;
      info.m_frictionSlip = kDryGrip * ground * w->SidewaysFriction();
      info.m_rollInfluence = 0.1f;
      const float forwardLimit =
          std::max(0.0f, kDryGrip * ground * w->ForwardFriction() * info.m_wheelsSuspensionForce);
      const float drive = w->Radius() > 0.0f ? w->MotorTorque() / w->Radius() : 0.0f;
      const float brake = w->Radius() > 0.0f ? w->BrakeTorque() / w->Radius() : 0.0f;
      v->vehicle->setSteeringValue(w->SteerAngle() * kDeg2Rad, w->_index);
      v->vehicle->applyEngineForce(std::clamp(drive, -forwardLimit, forwardLimit), w->_index);
      // Bullet brakes with a friction impulse per step.
      v->vehicle->setBrake(std::min(brake, forwardLimit) * step, w->_index);
    }
  }
}

void WorldState::PostStepVehicles(float substep) {
  for (auto& v : vehicles) {
    if (!v->vehicle) {
      continue;
    }
    for (WheelCollider* w : v->wheels) {
      if (w->_index < 0) {
        continue;
      }
      const btWheelInfo& info = v->vehicle->getWheelInfo(w->_index);
      w->_grounded = info.m_raycastInfo.m_isInContact;
      w->_spin = info.m_rotation;
      w->_suspensionLength = info.m_raycastInfo.m_suspensionLength;
      w->_rpm = info.m_deltaRotation / 0.99f / substep * 60.0f / (2.0f * kPi);
    }
  }
}

int WorldState::VehicleSubsteps() const {
  int n = 1;
  for (const auto& v : vehicles) {
    if (!v->vehicle || v->wheels.empty()) {
      continue;
    }
    const WheelCollider* w = v->wheels.front();
    // A car at rest asks for none: its sub-steps would step the whole world.
    if (!v->vehicle->getRigidBody()->isActive()) {
      continue;
    }
    float speed = v->vehicle->getRigidBody()->getLinearVelocity().length();
    n = std::max(n, speed < w->_substepThreshold ? w->_substepsBelow : w->_substepsAbove);
  }
  return std::clamp(n, 1, 8);
}

}  // namespace kx::detail
