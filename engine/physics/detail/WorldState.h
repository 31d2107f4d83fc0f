#pragma once

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"

namespace kx {
class CharacterCapsule;
class Collider;
class Joint;
class PhysicsWorld;
class RigidBody;
class WheelCollider;
}  // namespace kx

namespace kx::detail {

struct SphereSweep;

/// Within this distance a shape counts as touched (overlaps, where a sweep starts).
inline constexpr float kTouch = 1e-4f;

enum class ObjectKind { Static, Trigger, Body, Capsule };

/// One Bullet collision object and what it stands for.
struct PhysicsObject {
  ObjectKind kind = ObjectKind::Static;
  std::unique_ptr<btCollisionShape> shape;
  /// Body: compound children, index = child index in the compound.
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::vector<Collider*> children;
  /// Body: each child's pose in the body's frame, as last given to the compound.
  std::vector<Vec3> childPositions;
  std::vector<Quat> childRotations;
  std::unique_ptr<btCollisionObject> object;
  /// The collider of a static, trigger or capsule object.
  Collider* collider = nullptr;
  /// The body of a Body object; the attached body of a trigger.
  RigidBody* body = nullptr;
  /// Last pose pushed to or written from Bullet (transform side).
  Vec3 position{0.0f};
  Quat rotation{kQuatIdentity};
  bool inWorld = false;
  /// Kept out of Bullet's world altogether (see WorldState::KeptOutside).
  bool outside = false;
  /// The transform whose moves this object follows (the body's, or the collider's).
  Transform* watched = nullptr;
  /// True while the watches of its transforms are on.
  bool watching = false;
  /// A body kept outside: velocities of its last physics step's move, m/s and rad/s.
  Vec3 moveVelocity{0.0f};
  Vec3 moveSpin{0.0f};
  /// A bit for every layer its colliders are on (a body's own object's too).
  uint32_t layers = 0;
  /// Moved while no query could meet it: waiting in the world's deferred list.
  bool deferred = false;
  /// The pose pass that last brought it up to date.
  uint64_t syncPass = 0;

  btRigidBody* Rigid() const { return static_cast<btRigidBody*>(object.get()); }
  /// Back to a blank object (Bullet's parts freed, the lists keeping their room) for reuse.
  void Clear();
  /// The collider a shape part belongs to (child index for bodies).
  Collider* ColliderAt(int childIndex) const;
  /// The object's layer for collision filtering.
  int Layer() const;
  /// Things that move by themselves or are moved as bodies: the pairs triggers care about.
  bool Moving() const;
  bool IsKinematicBody() const;
};

/// A rigid body driven on ray-cast wheels.
struct Vehicle {
  Ref<RigidBody> body;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<WheelCollider*> wheels;
  bool dirty = true;
};

/// A trigger overlap: trigger first, the other collider second.
struct TriggerPair {
  Collider* trigger;
  Collider* other;
  bool operator==(const TriggerPair& o) const { return trigger == o.trigger && other == o.other; }
};

/// Layer matrix filter for the broadphase.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// The Bullet world of one scene and the bookkeeping that ties it to components.
class WorldState {
 public:
  explicit WorldState(PhysicsWorld& owner);
  ~WorldState();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<Collider*> colliders;
  std::vector<RigidBody*> bodies;
  std::vector<std::unique_ptr<PhysicsObject>> objects;
  std::vector<Collider*> dirtyColliders;
  std::vector<RigidBody*> dirtyBodies;
  std::vector<Collider*> rebuildColliders;
  std::vector<RigidBody*> rebuildBodies;
  std::vector<std::unique_ptr<Vehicle>> vehicles;
  std::vector<Joint*> joints;
  bool jointsDirty = false;
  /// Objects that carry a joint and bodies a joint connects to, for quick "is it jointed?"
  /// answers; made again when the joints change.
  std::unordered_set<const SceneObject*> jointOwners;
  std::unordered_set<const RigidBody*> jointTargets;
  bool jointSetsStale = true;
  uint32_t layerVersion = 0;
  /// SceneObject::LayerChangeCount when objects were last placed in or out of the world.
  uint64_t layerStamp = 0;
  /// Objects must be placed again (a body turned kinematic or lost, a joint or wheel added).
  bool placementDirty = false;
  /// Transform::ChangeCount when the poses were last compared; ~0 asks for a full pass.
  uint64_t poseStamp = ~0ull;
  /// Watched transforms that moved since the last pass, and who follows each.
  std::vector<Transform*> moved;
  std::vector<Transform*> movedScratch;
  std::unordered_map<const Transform*, std::vector<PhysicsObject*>> watchers;
  /// Objects that moved while the queries looked elsewhere, and the layers they are on
  /// (solids and triggers apart); a query that can meet them brings them up to date first.
  std::vector<PhysicsObject*> deferred;
  uint32_t deferredSolids = 0;
  uint32_t deferredTriggers = 0;
  uint64_t syncPass = 0;
  /// Blank objects from destroyed ones: a pooled bullet enabled again takes one. Those that
  /// were bodies keep the room of their part lists, so a body made again takes one of them.
  std::vector<std::unique_ptr<PhysicsObject>> spareBodies;
  std::vector<std::unique_ptr<PhysicsObject>> spareObjects;

  std::vector<TriggerPair> pairs;
  std::vector<TriggerPair> scratchPairs;

  // Query scratch, reserved once.
  std::vector<RaycastHit> hitScratch;
  std::vector<std::pair<Collider*, float>> overlapScratch;
  std::vector<Collider*> startOverlaps;
  btSphereShape probeSphere{1.0f};
  btCollisionObject probe;
  std::vector<Collider*> gatherScratch;
  std::vector<PhysicsObject*> castCandidates;
  std::vector<PhysicsObject*> moveCandidates;

  /// Brings the world up to date for a query that can meet colliders on the layers of the
  /// mask, triggers among them or not; objects it cannot meet may keep an old pose a while.
  void Sync(uint32_t layers = PhysicsLayers::kAll, bool triggers = true);
  void Rebuild();
  void SyncPoses(uint32_t layers, bool triggers);
  /// Brings the deferred objects a query can meet up to date.
  void SyncDeferred(uint32_t layers, bool triggers);
  void Defer(PhysicsObject& o);
  void Undefer(PhysicsObject& o);
  /// The layer bits of an object's colliders.
  static uint32_t LayersOf(const PhysicsObject& o);
  bool SyncChildPoses(PhysicsObject& o);
  void Step(float step);
  void WriteBack();
  /// After every internal step: puts back on a height field the bodies Bullet let sink in.
  void KeepBodiesOnFields(float step);

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void MarkSubtreeColliders(RigidBody& b);
  void BuildCollider(Collider& c);
  void BuildBody(RigidBody& b);
  void DestroyObject(PhysicsObject* o);
  std::unique_ptr<PhysicsObject> NewObject(bool body);
  void Watch(Transform& t, PhysicsObject& o);
  void Unwatch(Transform& t, PhysicsObject& o);
  /// Takes a child collider out of its body's shape list (and off the watch list).
  void DetachChild(PhysicsObject& o, Collider& c);
  /// Lets go of the Bullet object a collider stands in (its own, or its part of a body).
  void ReleaseObject(Collider& c);
  /// Writes the transform's pose into Bullet when it moved (or always, forced).
  void SyncObject(PhysicsObject& o, bool force = false);
  /// A kinematic body whose layer collides with no layer, and a trigger on such a body on
  /// such a layer, meet nothing: no pair can form, and no trigger can report them. They are
  /// kept out of Bullet's world (casts do not see them either), their transforms are not
  /// watched, and the body's moves only move its transform.
  bool KeptOutside(const PhysicsObject& o);
  /// True when a joint sits on the body's object or connects to the body.
  bool Jointed(const RigidBody& b);
  /// Puts an object in the world or keeps it outside, by that rule.
  void Place(PhysicsObject& o);
  /// Place for every body and every trigger on a body.
  void PlaceAll();
  void WatchAll(PhysicsObject& o);
  void UnwatchAll(PhysicsObject& o);
  /// A move of a body kept outside, applied to its transform at the physics step.
  void MoveOutside(RigidBody& b, PhysicsObject& o, float step);
  void AddToWorld(PhysicsObject& o);
  void RemoveFromWorld(PhysicsObject& o);
  void ApplyBodySettings(RigidBody& b);
  RigidBody* ResolveBody(const Collider& c) const;

  void RebuildVehicle(Vehicle& v);
  Vehicle* FindVehicle(const RigidBody& b);
  void PreStepVehicles(float step);
  void PostStepVehicles(float step);
  int VehicleSubsteps() const;
  void RebuildJoints();
  void DestroyJoint(Joint& j);
  void DropJointsOf(const RigidBody& b);

  void UpdateTriggers();
  void DropPairsOf(const Collider& c);
  static void Notify(Collider& self, Collider& other, int event);

  /// Objects a box of half size inflate meets moving from one point to another, passing the
  /// query's mask and trigger rule; out is cleared first.
  void GatherAlong(const Vec3& from, const Vec3& to, float inflate, uint32_t mask, QueryTriggers triggers,
                   std::vector<PhysicsObject*>& out);
  /// The hits of a sweep (radius 0: a ray) against what lies along it: the nearest in best,
  /// or the nearest of every collider appended to all. Known shapes go through the own
  /// sweeps, others through Bullet. False when nothing is hit.
  bool Cast(SphereSweep& sweep, uint32_t mask, QueryTriggers triggers, RaycastHit& best,
            std::vector<RaycastHit>* all);
  /// A sphere sweep against one object through Bullet's general sweep (shapes the own
  /// sweeps do not know), leaving out the colliders it starts in.
  bool SweepWithBullet(PhysicsObject& o, const SphereSweep& sweep, uint32_t mask, QueryTriggers triggers,
                       RaycastHit& hit);
  /// Clips a cast to the world's bounds; false when it cannot reach anything.
  bool ClipCast(const Vec3& origin, const Vec3& dir, float maxDistance, float inflate, float& length) const;
  void CapsuleSweepShape(const CharacterCapsule& c, btCapsuleShape*& shape);
};

/// Appends an item unless the list holds it already.
template <class T>
void PushUnique(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) {
    list.push_back(item);
  }
}

/// Removes every occurrence of an item.
template <class T>
void EraseValue(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

/// The object a Bullet collision object stands for.
inline PhysicsObject* ObjectOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsObject*>(o->getUserPointer()) : nullptr;
}

}  // namespace kx::detail
