#include "engine/navigation/NavAgent.h"

#include <DetourPathCorridor.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TraceWriter.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/navigation/detail/NavMeshImpl.h"

namespace kx {

namespace {
constexpr int kMaxCorners = 64;
// How far below or beside the mesh an agent's object may stand and still be placed on it.
const Vec3 kPlaceExtents{2.0f, 2.0f, 2.0f};
// A destination further than this from the mesh has no path.
const Vec3 kDestinationExtents{2.0f, 4.0f, 2.0f};
// Moves of the object smaller than this are the agent's own writes, world units.
constexpr float kTrackSlack = 1e-4f;

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

struct NavAgent::State {
  dtPathCorridor corridor;
  const NavMesh* mesh = nullptr;
  float cornerVerts[kMaxCorners * 3];
  unsigned char cornerFlags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];
};

NavAgent::NavAgent() : _state(std::make_unique<State>()) {
  _state->corridor.init(detail::kMaxPathPolys);
  _corners.reserve(kMaxCorners + 1);
}

NavAgent::~NavAgent() = default;

NavMeshScene* NavAgent::Navigation() const { return _nav ? _nav : GetScene().FindSystem<NavMeshScene>(); }

void NavAgent::OnEnable() {
  _nav = &GetScene().System<NavMeshScene>();
  _nav->Register(*this);
}

void NavAgent::OnDisable() {
  if (_nav) {
    _nav->Unregister(*this);
    _nav = nullptr;
  }
  // The object may be moved while the agent is off: place and plan again when it is back.
  if (_hasPath) {
    _pathPending = true;
  }
  _hasPath = false;
  _placed = false;
  _velocity = Vec3(0.0f);
  _desiredVelocity = Vec3(0.0f);
}

bool NavAgent::IsOnNavMesh() const {
  const NavMeshScene* nav = Navigation();
  return _placed && nav && nav->Generation() == _generation;
}

bool NavAgent::Place(const Vec3& point) {
  _placed = false;
  NavMeshScene* nav = Navigation();
  if (!nav || !nav->Mesh()) {
    return false;
  }
  Vec3 onMesh;
  dtPolyRef ref = nav->Mesh()->Impl().Nearest(point, kPlaceExtents, onMesh);
  if (!ref) {
    return false;
  }
  _state->corridor.reset(ref, &onMesh.x);
  _state->mesh = nav->Mesh();
  _generation = nav->Generation();
  _position = onMesh;
  _written = GetTransform().Position();
  _placed = true;
  _reportedOffMesh = false;
  return true;
}

bool NavAgent::Plan() {
  ++_plans;
  _hasPath = false;
  _pathPending = false;
  _status = NavPathStatus::Invalid;
  _corners.clear();
  _remaining = 0.0f;
  detail::NavMeshImpl& m = _state->mesh->Impl();
  dtPathCorridor& corridor = _state->corridor;
  Vec3 endOnMesh;
  dtPolyRef endRef = m.Nearest(_destination, kDestinationExtents, endOnMesh);
  if (!endRef) {
    return false;
  }
  int count = 0;
  dtStatus found = m.query->findPath(corridor.getFirstPoly(), endRef, corridor.getPos(), &endOnMesh.x,
                                     &m.filter, m.pathPolys, &count, detail::kMaxPathPolys);
  if (dtStatusFailed(found) || count == 0) {
    return false;
  }
  const bool complete = m.pathPolys[count - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
  Vec3 target = endOnMesh;
  if (!complete) {
    m.query->closestPointOnPoly(m.pathPolys[count - 1], &endOnMesh.x, &target.x, nullptr);
  }
  corridor.setCorridor(&target.x, m.pathPolys, count);
  _status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
  _hasPath = true;
  RefreshCorners();
  return true;
}

void NavAgent::RefreshCorners() {
  detail::NavMeshImpl& m = _state->mesh->Impl();
  State& s = *_state;
  const int count =
      s.corridor.findCorners(s.cornerVerts, s.cornerFlags, s.cornerPolys, kMaxCorners, m.query, &m.filter);
  _corners.clear();
  _corners.push_back(_position);
  _remaining = 0.0f;
  for (int i = 0; i < count; ++i) {
    _corners.emplace_back(s.cornerVerts[i * 3], s.cornerVerts[i * 3 + 1], s.cornerVerts[i * 3 + 2]);
    _remaining += glm::distance(_corners[_corners.size() - 2], _corners.back());
  }
  // A path with more corners than fit: count the rest as a straight line to the end.
  if (count == kMaxCorners && !(s.cornerFlags[count - 1] & DT_STRAIGHTPATH_END)) {
    const float* t = s.corridor.getTarget();
    _remaining += glm::distance(_corners.back(), Vec3(t[0], t[1], t[2]));
  }
}

bool NavAgent::SetDestination(const Vec3& point) {
  // Gameplay sets its destination every frame; the corridor already follows the agent, so
  // the same point again keeps the path instead of planning it anew.
  if (point == _destination && _hasPath && IsOnNavMesh()) {
    return true;
  }
  _destination = point;
  NavMeshScene* nav = Navigation();
  if (!nav || !nav->Mesh()) {
    // No navmesh yet: plan once one is baked.
    _hasPath = false;
    _pathPending = true;
    return false;
  }
  if (!IsOnNavMesh() && !Place(GetTransform().Position())) {
    if (!_reportedOffMesh) {
      Log::Error("NavAgent: " + Object().Name() + " is not on a navmesh.");
      _reportedOffMesh = true;
    }
    _hasPath = false;
    _pathPending = false;
    return false;
  }
  return Plan();
}

void NavAgent::ResetPath() {
  _hasPath = false;
  _pathPending = false;
  _status = NavPathStatus::Invalid;
  _corners.clear();
  _remaining = 0.0f;
  if (_placed) {
    _state->corridor.reset(_state->corridor.getFirstPoly(), &_position.x);
  }
}

Vec3 NavAgent::SteeringTarget() const { return _hasPath && _corners.size() > 1 ? _corners[1] : _position; }

bool NavAgent::Warp(const Vec3& point) {
  ResetPath();
  _velocity = Vec3(0.0f);
  _desiredVelocity = Vec3(0.0f);
  if (!Place(point)) {
    return false;
  }
  GetTransform().SetPosition(_position);
  _written = _position;
  return true;
}

void NavAgent::Tick(float dt) {
  NavMeshScene* nav = Navigation();
  if (!nav || !nav->Mesh()) {
    return;
  }
  Transform& transform = GetTransform();
  if (!IsOnNavMesh()) {
    // First frame on this mesh (or a rebake): stand where the object is, then plan what waits.
    const bool replan = _hasPath || _pathPending;
    _hasPath = false;
    if (!Place(transform.Position())) {
      return;
    }
    if (replan) {
      Plan();
    }
  }
  if (dt <= 0.0f) {
    return;
  }
  dtPathCorridor& corridor = _state->corridor;
  detail::NavMeshImpl& m = _state->mesh->Impl();

  // Follow the object when something else moved it (root motion, or UpdatePosition off).
  const Vec3 objectPosition = transform.Position();
  if (glm::distance(objectPosition, _written) > kTrackSlack) {
    corridor.movePosition(&objectPosition.x, m.query, &m.filter);
    const float* p = corridor.getPos();
    _position = Vec3(p[0], p[1], p[2]);
    _written = objectPosition;
    if (FlatDistance(_position, objectPosition) > _radius) {
      // Too far for a walk along the surface: a jump, so place afresh.
      const bool replan = _hasPath;
      if (!Place(objectPosition)) {
        _hasPath = false;
        return;
      }
      if (replan) {
        Plan();
      }
    }
    if (_hasPath) {
      RefreshCorners();
    }
  }

  Vec3 desired(0.0f);
  const float toGo = _remaining - _stoppingDistance;
  const bool headingToEnd = _corners.size() == 2;
  if (_hasPath && !_stopped && toGo > 0.0f) {
    const Vec3 direction =
        SafeNormalize(Vec3(SteeringTarget().x - _position.x, 0.0f, SteeringTarget().z - _position.z));
    float speed = _speed;
    // Brake in time to come to rest at the stopping distance.
    if (_acceleration > 0.0f) {
      speed = std::min(speed, std::sqrt(2.0f * _acceleration * toGo));
    }
    desired = direction * speed;
  }
  _desiredVelocity = desired;
  _velocity = MoveTowards(_velocity, desired, _acceleration * dt);

  Vec3 step = Vec3(_velocity.x, 0.0f, _velocity.z) * dt;
  float stepLength = glm::length(step);
  if (_hasPath && headingToEnd && toGo > 0.0f && stepLength > toGo) {
    // The last stretch is straight: never step past the stop point.
    step *= toGo / stepLength;
    stepLength = toGo;
  }
  // With position updates off the agent stays where its object is; something else moves it.
  if (_updatePosition && stepLength > 1e-6f) {
    const Vec3 wanted = _position + step;
    corridor.movePosition(&wanted.x, m.query, &m.filter);
    const float* p = corridor.getPos();
    _position = Vec3(p[0], p[1], p[2]);
    transform.SetPosition(_position);
    _written = _position;
    if (_hasPath) {
      RefreshCorners();
    }
  }

  const Vec3 flatVelocity(_velocity.x, 0.0f, _velocity.z);
  if (_updateRotation && glm::length(flatVelocity) > 0.01f) {
    transform.SetRotation(
        RotateTowards(transform.Rotation(), LookRotation(flatVelocity), _angularSpeed * dt));
  }
}

void NavAgent::OnTrace(TraceWriter& trace) const {
  trace.Field("position", _position);
  trace.Field("destination", _destination);
  trace.Field("hasPath", _hasPath);
  trace.Field("steeringTarget", SteeringTarget());
  trace.Field("remainingDistance", _remaining);
  trace.Field("corners", static_cast<int>(_corners.size()));
}

}  // namespace kx
