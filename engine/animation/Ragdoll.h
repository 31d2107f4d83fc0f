#pragma once

#include <vector>

#include "engine/animation/HumanoidRig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {

class Collider;
class Joint;
class RigidBody;
class SceneObject;

/// Physical limbs for the humanoid rig of its object: eleven limb objects ("<Bone>Ragdoll",
/// hips, torso, head, upper and lower arms and legs) with a collider and a body each, joined
/// by cone-twist and hinge joints. While the character is animated the limbs follow the bones
/// and their bodies and joints are off; colliders kept on while animated ride as one shape on
/// a single kinematic body ("Limbs", the limbs' parent), so a moving character costs the
/// physics world one body, not eleven. SetRagdoll(true) stops the animator, turns the capsule
/// off and lets the limbs' own bodies fall with the bones' current velocity, jointed as they
/// stand at rest, the bones following them. The limbs live under the character, not under the
/// bones, so that the physics world never sees one body inside another.
class Ragdoll : public Component {
 public:
  /// Total mass of the bodies, kg.
  float TotalMass() const { return _totalMass; }
  void SetTotalMass(float kg);

  /// Keeps the limb colliders on while animated (kinematic, following the bones), so that
  /// casts hit the limbs: what hit zones need. Off by default.
  bool CollidersWhileAnimated() const { return _collidersWhileAnimated; }
  void SetCollidersWhileAnimated(bool on);
  /// Layer of the limb objects; -1 (the default) takes the character's layer.
  void SetPartLayer(int layer);
  /// The limb object of a bone (it carries the body and its collider), or nullptr.
  SceneObject* Limb(HumanBone bone) const;
  /// Builds the limbs now if they are not built yet (creation does it otherwise); false
  /// without a rig.
  bool EnsureBuilt() { return Build(); }

  /// True while the bodies move the bones.
  bool IsRagdoll() const { return _ragdoll; }
  /// Switches between animated (false) and physical (true).
  void SetRagdoll(bool on);

  /// The body of a bone (off while animated), or nullptr for bones that ride on their
  /// parent's body.
  RigidBody* Body(HumanBone bone) const;
  /// The kinematic body that carries the limbs' colliders while animated, or nullptr before
  /// the limbs are built.
  RigidBody* AnimatedBody() const { return _carrier; }
  /// Velocity of a bone measured over the last frame, m/s.
  Vec3 BoneVelocity(HumanBone bone) const;

  void OnCreate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  struct Part {
    HumanBone bone;
    HumanBone parent;
    Ref<SceneObject> proxy;
    RigidBody* body = nullptr;
    Collider* collider = nullptr;
    Joint* joint = nullptr;
    Vec3 restOffset{0.0f};
    float massShare = 0.0f;
    Vec3 lastPosition{0.0f};
    Quat lastRotation{kQuatIdentity};
    /// The bone's move over the last measured frame (none while seconds is 0); velocities
    /// are worked out from it only when asked for.
    Vec3 movedFrom{0.0f};
    Vec3 movedTo{0.0f};
    Quat turnedFrom{kQuatIdentity};
    Quat turnedTo{kQuatIdentity};
    float seconds = 0.0f;
  };
  static Vec3 Velocity(const Part& p);
  static Vec3 AngularVelocity(const Part& p);
  bool Build();
  void Follow(bool measure);
  int PartOf(HumanBone bone) const;
  /// Turns the carrier and the limbs' bodies, joints and colliders on or off for the state.
  void ApplyState();

  std::vector<Part> _parts;
  Ref<HumanoidRig> _rig;
  Ref<SceneObject> _limbs;
  RigidBody* _carrier = nullptr;
  float _totalMass = 75.0f;
  bool _built = false;
  bool _ragdoll = false;
  bool _measured = false;
  bool _collidersWhileAnimated = false;
  int _partLayer = -1;
};

}  // namespace kx
