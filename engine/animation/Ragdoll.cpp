#include "engine/animation/Ragdoll.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace kx {

namespace {

using B = HumanBone;

enum class JointKind { None, Cone, Hinge };

struct PartSpec {
  HumanBone bone;
  HumanBone parent;
  float massShare;
  JointKind joint;
  /// Twist axis (cone) or hinge axis in the bone's space.
  Vec3 axis;
  /// Cone: swing1, swing2, twist; hinge: min, max; degrees.
  Vec3 limits;
};

// Torso is one body on the spine (the chest rides on it); hands ride on the forearms and
// feet on the shins. Elbows fold forward (negative pitch) and knees backward (positive).
constexpr PartSpec kParts[] = {
    {B::Hips, B::Count, 0.16f, JointKind::None, {0, 0, 0}, {0, 0, 0}},
    {B::Spine, B::Hips, 0.30f, JointKind::Cone, {0, 1, 0}, {25, 25, 15}},
    {B::Head, B::Spine, 0.08f, JointKind::Cone, {0, 1, 0}, {35, 35, 40}},
    {B::LeftUpperArm, B::Spine, 0.03f, JointKind::Cone, {0, -1, 0}, {70, 70, 30}},
    {B::LeftLowerArm, B::LeftUpperArm, 0.02f, JointKind::Hinge, {1, 0, 0}, {-130, 0, 0}},
    {B::RightUpperArm, B::Spine, 0.03f, JointKind::Cone, {0, -1, 0}, {70, 70, 30}},
    {B::RightLowerArm, B::RightUpperArm, 0.02f, JointKind::Hinge, {1, 0, 0}, {-130, 0, 0}},
    {B::LeftUpperLeg, B::Hips, 0.10f, JointKind::Cone, {0, -1, 0}, {50, 30, 15}},
    {B::LeftLowerLeg, B::LeftUpperLeg, 0.05f, JointKind::Hinge, {1, 0, 0}, {0, 130, 0}},
    {B::RightUpperLeg, B::Hips, 0.10f, JointKind::Cone, {0, -1, 0}, {50, 30, 15}},
    {B::RightLowerLeg, B::RightUpperLeg, 0.05f, JointKind::Hinge, {1, 0, 0}, {0, 130, 0}},
};

Collider& AddShape(SceneObject& o, HumanBone bone, const HumanoidRigSettings& s) {
  auto capsule = [&](float radius, float length) -> Collider& {
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(length + 2.0f * radius);
    c.SetDirection(1);
    c.SetCenter({0.0f, -length * 0.5f, 0.0f});
    return c;
  };
  switch (bone) {
    case B::Hips: {
      auto& c = o.AddComponent<BoxCollider>();
      c.SetSize({0.3f, 0.2f, 0.2f});
      return c;
    }
    case B::Spine: {
      auto& c = o.AddComponent<BoxCollider>();
      const float h = s.spineLength + s.chestLength;
      c.SetSize({0.34f, h, 0.2f});
      c.SetCenter({0.0f, h * 0.5f, 0.0f});
      return c;
    }
    case B::Head: {
      auto& c = o.AddComponent<BoxCollider>();
      c.SetSize({0.19f, s.headLength, 0.21f});
      c.SetCenter({0.0f, s.headLength * 0.5f, 0.01f});
      return c;
    }
    case B::LeftUpperArm:
    case B::RightUpperArm:
      return capsule(0.055f, s.upperArmLength - 0.04f);
    case B::LeftLowerArm:
    case B::RightLowerArm:
      return capsule(0.045f, s.lowerArmLength + s.handLength - 0.06f);
    case B::LeftUpperLeg:
    case B::RightUpperLeg:
      return capsule(0.075f, s.upperLegLength - 0.1f);
    default:
      return capsule(0.06f, s.lowerLegLength - 0.06f);
  }
}

}  // namespace

void Ragdoll::SetTotalMass(float kg) {
  _totalMass = std::max(kg, 1.0f);
  for (Part& p : _parts) {
    p.body->SetMass(_totalMass * p.massShare);
  }
}

int Ragdoll::PartOf(HumanBone bone) const {
  for (size_t i = 0; i < _parts.size(); ++i) {
    if (_parts[i].bone == bone) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

SceneObject* Ragdoll::Limb(HumanBone bone) const {
  int i = PartOf(bone);
  return i >= 0 ? _parts[static_cast<size_t>(i)].proxy.Get() : nullptr;
}

void Ragdoll::SetCollidersWhileAnimated(bool on) {
  _collidersWhileAnimated = on;
  ApplyState();
}

void Ragdoll::ApplyState() {
  if (!_built) {
    return;
  }
  // The carrier goes first, so that the limbs' colliders are never part of two bodies.
  _carrier->SetEnabled(!_ragdoll && _collidersWhileAnimated);
  for (Part& p : _parts) {
    p.body->SetEnabled(_ragdoll);
    if (p.joint) {
      p.joint->SetEnabled(_ragdoll);
    }
    p.collider->SetEnabled(_ragdoll || _collidersWhileAnimated);
  }
}

RigidBody* Ragdoll::Body(HumanBone bone) const {
  int i = PartOf(bone);
  return i >= 0 ? _parts[static_cast<size_t>(i)].body : nullptr;
}

Vec3 Ragdoll::BoneVelocity(HumanBone bone) const {
  int i = PartOf(bone);
  return i >= 0 ? Velocity(_parts[static_cast<size_t>(i)]) : Vec3(0.0f);
}

Vec3 Ragdoll::Velocity(const Part& p) {
  return p.seconds > 0.0f ? (p.movedTo - p.movedFrom) / p.seconds : Vec3(0.0f);
}

Vec3 Ragdoll::AngularVelocity(const Part& p) {
  if (!(p.seconds > 0.0f)) {
    return Vec3(0.0f);
  }
  Quat d = p.turnedTo * glm::inverse(p.turnedFrom);
  if (d.w < 0.0f) {
    d = -d;
  }
  const float angle = 2.0f * std::acos(std::min(d.w, 1.0f));
  return SafeNormalize(Vec3(d.x, d.y, d.z)) * (angle / p.seconds);
}

// The limbs are built with the character, so that a pooled copy keeps them from life to life.
void Ragdoll::OnCreate() { Build(); }

void Ragdoll::SetPartLayer(int layer) {
  _partLayer = layer;
  if (SceneObject* limbs = _limbs.Get()) {
    limbs->SetLayer(layer >= 0 ? layer : Object().Layer());
  }
  for (Part& p : _parts) {
    if (SceneObject* proxy = p.proxy.Get()) {
      proxy->SetLayer(layer >= 0 ? layer : Object().Layer());
    }
  }
}

bool Ragdoll::Build() {
  if (_built) {
    return true;
  }
  HumanoidRig* rig = GetComponent<HumanoidRig>();
  if (!rig) {
    Log::Error("Ragdoll: '" + Object().Name() + "' has no humanoid rig.");
    return false;
  }
  _rig = rig;
  Scene& scene = GetScene();
  float shares = 0.0f;
  for (const PartSpec& spec : kParts) {
    shares += spec.massShare;
  }
  const int layer = _partLayer >= 0 ? _partLayer : Object().Layer();
  SceneObject& limbs = scene.CreateObject("Limbs", &Object().GetTransform());
  limbs.SetLayer(layer);
  _limbs = &limbs;
  _carrier = &limbs.AddComponent<RigidBody>();
  _carrier->SetMass(_totalMass);
  _carrier->SetKinematic(true);
  _parts.reserve(std::size(kParts));
  for (const PartSpec& spec : kParts) {
    Transform& bone = rig->Bone(spec.bone);
    // Joints take their neutral pose from where the bodies are when the world builds them:
    // the rest pose, whatever the animation shows now.
    Vec3 restOffset(0.0f);
    for (HumanBone b = spec.bone; b != HumanBone::Count; b = HumanBoneParent(b)) {
      restOffset += rig->RestPose()[static_cast<size_t>(b)].position;
    }
    SceneObject& proxy =
        scene.CreateObject(std::string(HumanBoneName(spec.bone)) + "Ragdoll", &limbs.GetTransform());
    proxy.SetLayer(layer);
    proxy.GetTransform().SetLocalPosition(restOffset);
    Part part;
    part.bone = spec.bone;
    part.parent = spec.parent;
    part.proxy = &proxy;
    part.restOffset = restOffset;
    part.massShare = spec.massShare / shares;
    part.body = &proxy.AddComponent<RigidBody>();
    part.body->SetMass(_totalMass * part.massShare);
    part.body->SetKinematic(true);
    part.body->SetAngularDrag(0.3f);
    part.collider = &AddShape(proxy, spec.bone, rig->Settings());
    part.lastPosition = bone.Position();
    part.lastRotation = bone.Rotation();
    _parts.push_back(part);
  }
  for (size_t i = 0; i < _parts.size(); ++i) {
    const PartSpec& spec = kParts[i];
    if (spec.joint == JointKind::None) {
      continue;
    }
    SceneObject& proxy = *_parts[i].proxy;
    RigidBody* parentBody = Body(spec.parent);
    if (spec.joint == JointKind::Cone) {
      auto& j = proxy.AddComponent<ConeTwistJoint>();
      j.SetConnectedBody(parentBody);
      j.SetAxis(spec.axis);
      j.SetSwingLimits(spec.limits.x, spec.limits.y);
      j.SetTwistLimit(spec.limits.z);
      _parts[i].joint = &j;
    } else {
      auto& j = proxy.AddComponent<HingeJoint>();
      j.SetConnectedBody(parentBody);
      j.SetAxis(spec.axis);
      j.SetLimits(spec.limits.x, spec.limits.y);
      _parts[i].joint = &j;
    }
  }
  _built = true;
  ApplyState();
  return true;
}

void Ragdoll::Follow(bool measure) {
  const float dt = Time::DeltaTime();
  // The limbs hang under one parent: its inverse once for them all, the numbers a world
  // pose set on each would give.
  const Transform* limbs = _limbs ? &_limbs->GetTransform() : nullptr;
  Mat3 toLimbs(1.0f);
  Vec3 limbsOrigin(0.0f);
  Quat limbsTurn = kQuatIdentity;
  if (limbs) {
    const Mat4& m = limbs->LocalToWorld();
    toLimbs = glm::inverse(Mat3(m));
    limbsOrigin = Vec3(m[3]);
    limbsTurn = glm::inverse(limbs->Rotation());
  }
  for (Part& p : _parts) {
    Transform& bone = _rig->Bone(p.bone);
    const Vec3 pos = bone.Position();
    const Quat rot = bone.Rotation();
    if (measure && dt > 0.0f) {
      p.movedFrom = p.lastPosition;
      p.movedTo = pos;
      p.turnedFrom = p.lastRotation;
      p.turnedTo = rot;
      p.seconds = dt;
    }
    p.lastPosition = pos;
    p.lastRotation = rot;
    if (SceneObject* proxy = p.proxy.Get()) {
      Transform& t = proxy->GetTransform();
      if (limbs && t.Parent() == limbs) {
        t.SetLocalPositionAndRotation(toLimbs * (pos - limbsOrigin), limbsTurn * rot);
      } else {
        t.SetPositionAndRotation(pos, rot);
      }
    }
  }
}

void Ragdoll::OnLateUpdate() {
  if (!_built || !_rig) {
    return;
  }
  if (!_ragdoll) {
    // Time stands still at time scale 0; keep the last measured velocities.
    Follow(_measured && Time::DeltaTime() > 0.0f);
    _measured = true;
    return;
  }
  // Parents first, so that each bone's world pose is set under its placed parent.
  for (const Part& p : _parts) {
    if (SceneObject* proxy = p.proxy.Get()) {
      _rig->Bone(p.bone).SetPositionAndRotation(proxy->GetTransform().Position(),
                                                proxy->GetTransform().Rotation());
    }
  }
}

void Ragdoll::SetRagdoll(bool on) {
  if (on == _ragdoll) {
    return;
  }
  if (!Build()) {
    return;
  }
  _ragdoll = on;
  if (Animator* animator = GetComponent<Animator>()) {
    animator->SetEnabled(!on);
  }
  if (CharacterCapsule* capsule = GetComponent<CharacterCapsule>()) {
    capsule->SetEnabled(!on);
  }
  if (!on) {
    for (Part& p : _parts) {
      p.body->SetKinematic(true);
    }
    ApplyState();
    _measured = false;
    return;
  }
  // The world joins the limbs as they stand at rest, so the joints' limits hold about the
  // rest pose whatever pose the fall starts from; then they take the bones' pose.
  for (Part& p : _parts) {
    p.proxy->GetTransform().SetLocalRotation(kQuatIdentity);
    p.proxy->GetTransform().SetLocalPosition(p.restOffset);
    p.body->SetKinematic(false);
  }
  ApplyState();
  GetScene().System<PhysicsWorld>().Sync();
  for (Part& p : _parts) {
    Transform& bone = _rig->Bone(p.bone);
    p.proxy->GetTransform().SetPositionAndRotation(bone.Position(), bone.Rotation());
    p.body->SetVelocity(Velocity(p));
    p.body->SetAngularVelocity(AngularVelocity(p));
    p.body->WakeUp();
  }
  _measured = false;
}

void Ragdoll::OnDestroy() {
  // The bodies go with the character; only a ragdoll removed on its own takes them away.
  if (Object().RemovePending()) {
    return;
  }
  if (SceneObject* limbs = _limbs.Get()) {
    GetScene().Remove(*limbs);
  }
}

}  // namespace kx
