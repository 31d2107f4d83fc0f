/*
 * Two components that sit on a soldier's root beside his ragdoll and animator. One runs once and
 * turns each limb into a hit zone; the other works on every IK pass, pinning the support hand to
 * the gun until he dies.
 */
#include "content/enemies/SoldierParts.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyDamagable.h"

namespace content::enemies {

namespace {
// Bones not named here, arms and legs among them, take the default half damage.
float DamageFactor(kx::HumanBone bone) {
  switch (bone) {
    case kx::HumanBone::Head:
      return 4.0f;
    case kx::HumanBone::Hips:
    case kx::HumanBone::Spine:
      return 1.0f;
    default:
      return 0.5f;
  }
}
}  // namespace

// Made with the soldier, once: a pooled copy keeps its zones from life to life.
void SoldierHitZones::OnCreate() {
  auto* ragdoll = GetComponent<kx::Ragdoll>();
  if (!ragdoll || !ragdoll->EnsureBuilt()) {
    return;
  }
  for (int b = 0; b < kx::kHumanBoneCount; ++b) {
    const auto bone = static_cast<kx::HumanBone>(b);
    // Bones without a limb of their own give null and get no zone.
    if (kx::SceneObject* limb = ragdoll->Limb(bone)) {
      limb->AddComponent<Korvex::EnemyDamagable>()._damageMultiplier = DamageFactor(bone);
    }
  }
}

void SoldierGrip::OnStart() {
  _soldier = GetComponent<Korvex::EnemyBehaviour>();
  _animator = GetComponent<kx::Animator>();
}

void SoldierGrip::OnIkPass(int layer) {
  (void)layer;
  kx::Animator* animator = _animator.Get();
  kx::Transform* goal = _supportHandGoal.Get();
  Korvex::EnemyBehaviour* soldier = _soldier.Get();
  if (!animator || !goal || !soldier) {
    return;
  }
  if (!soldier->IsAlive()) {
    // The gun has dropped: the arms follow the fall.
    if (!_armsReleased) {
      // Done once per component. Layer 1 is "UpperBody", by its place in
      // SoldierAnimationController; reordering the layers there breaks this.
      _armsReleased = true;
      animator->SetLayerWeight(1, 0.0f);
    }
    return;
  }
  animator->SetIKPositionWeight(kx::AvatarGoal::LeftHand, 1.0f);
  animator->SetIKRotationWeight(kx::AvatarGoal::LeftHand, 1.0f);
  animator->SetIKPosition(kx::AvatarGoal::LeftHand, goal->Position());
  animator->SetIKRotation(kx::AvatarGoal::LeftHand, goal->Rotation());
}

}  // namespace content::enemies
