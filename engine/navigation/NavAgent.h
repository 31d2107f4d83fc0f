#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMesh.h"

namespace kx {

class NavMeshScene;

/// A navigation agent: plans a path on the scene's navmesh to a destination and moves its
/// object along it with its speed and acceleration, turning at its angular speed.
class NavAgent : public Component {
 public:
  NavAgent();
  ~NavAgent() override;

  /// Plans a path to the mesh point nearest point (a partial one when it cannot be reached).
  /// False when the agent is not on a navmesh or point is nowhere near one.
  bool SetDestination(const Vec3& point);
  /// The destination asked for last, world units.
  const Vec3& Destination() const { return _destination; }
  /// Drops the path; the agent slows to a stop.
  void ResetPath();

  /// Corners of the path from the agent's position to its end, world units.
  const std::vector<Vec3>& PathCorners() const { return _corners; }
  /// The next corner the agent heads for (its position when it has no path).
  Vec3 SteeringTarget() const;
  /// Distance left along the path, world units (0 without a path).
  float RemainingDistance() const { return _remaining; }
  /// How the current path ends.
  NavPathStatus PathStatus() const { return _status; }
  /// Paths planned since the agent was made (setting the same destination again plans none).
  int PlansMade() const { return _plans; }
  /// True while the agent follows a path.
  bool HasPath() const { return _hasPath; }
  /// True while a destination waits to be planned (no navmesh yet, or one was just rebaked).
  bool PathPending() const { return _pathPending; }
  /// True once the agent stands on the navmesh.
  bool IsOnNavMesh() const;

  /// The agent stops this far short of the end of its path, world units.
  float StoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float d) { _stoppingDistance = d; }
  /// Top speed, world units per second.
  float Speed() const { return _speed; }
  void SetSpeed(float s) { _speed = s; }
  /// Change of velocity per second, world units per second squared.
  float Acceleration() const { return _acceleration; }
  void SetAcceleration(float a) { _acceleration = a; }
  /// Fastest turn of the object, degrees per second.
  float AngularSpeed() const { return _angularSpeed; }
  void SetAngularSpeed(float a) { _angularSpeed = a; }
  /// A stopped agent keeps its path but slows to a stop.
  bool IsStopped() const { return _stopped; }
  void SetStopped(bool stopped) { _stopped = stopped; }
  /// Agent radius, world units (the navmesh is baked for its own radius).
  float Radius() const { return _radius; }
  void SetRadius(float r) { _radius = r; }
  /// Agent height, world units.
  float Height() const { return _height; }
  void SetHeight(float h) { _height = h; }
  /// When off, the agent plans and follows its object but never moves it.
  bool UpdatePosition() const { return _updatePosition; }
  void SetUpdatePosition(bool on) { _updatePosition = on; }
  /// When off, the agent never turns its object.
  bool UpdateRotation() const { return _updateRotation; }
  void SetUpdateRotation(bool on) { _updateRotation = on; }

  /// Current velocity, world units per second.
  const Vec3& Velocity() const { return _velocity; }
  /// The velocity the agent wants toward its steering target, world units per second.
  const Vec3& DesiredVelocity() const { return _desiredVelocity; }
  /// The agent's position on the mesh, world units.
  const Vec3& NextPosition() const { return _position; }

  /// Puts the agent (and its object) at the mesh point nearest point; drops the path.
  /// False when no mesh point is near.
  bool Warp(const Vec3& point);

  void OnEnable() override;
  void OnDisable() override;
  void OnTrace(TraceWriter& trace) const override;

 private:
  friend class NavMeshScene;
  struct State;

  /// One movement step of dt seconds (the scene system calls it after frame updates).
  void Tick(float dt);
  NavMeshScene* Navigation() const;
  bool Place(const Vec3& point);
  bool Plan();
  void RefreshCorners();

  Vec3 _destination{0.0f};
  float _stoppingDistance = 0.0f;
  float _speed = 3.5f;
  float _acceleration = 8.0f;
  float _angularSpeed = 120.0f;
  float _radius = 0.4f;
  float _height = 1.8f;
  bool _stopped = false;
  bool _updatePosition = true;
  bool _updateRotation = true;

  NavMeshScene* _nav = nullptr;
  std::unique_ptr<State> _state;
  std::vector<Vec3> _corners;
  Vec3 _position{0.0f};
  Vec3 _written{0.0f};
  Vec3 _velocity{0.0f};
  Vec3 _desiredVelocity{0.0f};
  float _remaining = 0.0f;
  NavPathStatus _status = NavPathStatus::Invalid;
  int _generation = -1;
  int _plans = 0;
  bool _hasPath = false;
  bool _pathPending = false;
  bool _placed = false;
  bool _reportedOffMesh = false;
};

}  // namespace kx
