#include "content/weapons/ScopeRig.h"

#include <memory>

#include "content/ui/ScopeReticle.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/flow/HeadBobGN.h"
#include "game/player/HeadBob.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"
#include "game/weapons/WeaponSway.h"

namespace content::weapons {

namespace {

using kx::MeshBuilder;
using kx::Vec3;

// The eye in the pivot's frame: at the character's head, a little forward of its centre.
const Vec3 kEye{0.0f, 0.24f, 0.12f};
// The trigger hand low and right of the eye: the gun and its scope stay below even the
// marksman scope's view, so the picture through it is clear; in sight while the camera
// travels to the eye.
const Vec3 kGripBelowEye{0.12f, -0.26f, 0.2f};
// A scope at this field of view or narrower has the duplex cross, degrees.
constexpr float kDuplexFieldOfView = 20.0f;
// Each shot tips the muzzle up; the rig swings it back down.
const Vec3 kShotKick{-3.0f, 0.0f, 0.0f};

const kx::Vec4 kSkin{0.80f, 0.62f, 0.48f, 1.0f};
const kx::Vec4 kSleeve{0.28f, 0.33f, 0.22f, 1.0f};
const kx::Vec4 kGlove{0.12f, 0.12f, 0.11f, 1.0f};

// Two gloved hands on the gun's grips and the forearms running back out of the view, in the
// sway mount's frame.
std::shared_ptr<const kx::Mesh> HandsMesh(const Vec3& grip, const Vec3& support) {
  kx::Mesh m;
  auto part = [&m](const Vec3& size, const kx::Vec4& color, const Vec3& at, const Vec3& euler) {
    MeshBuilder::Append(m, MeshBuilder::Box(size, color), MeshBuilder::Trs(at, euler));
  };
  // Trigger hand round the grip, wrist and forearm towards the right elbow.
  part(Vec3(0.045f, 0.09f, 0.08f), kGlove, grip + Vec3(0.0f, -0.035f, -0.01f), Vec3(15.0f, 0.0f, 0.0f));
  part(Vec3(0.05f, 0.05f, 0.06f), kSkin, grip + Vec3(0.01f, -0.075f, -0.06f), Vec3(25.0f, 10.0f, 0.0f));
  part(Vec3(0.075f, 0.075f, 0.32f), kSleeve, grip + Vec3(0.05f, -0.13f, -0.22f), Vec3(25.0f, 12.0f, 0.0f));
  // Support hand under the fore-end, forearm towards the left elbow.
  part(Vec3(0.085f, 0.04f, 0.09f), kGlove, support + Vec3(0.0f, -0.03f, 0.0f), Vec3(0.0f, 0.0f, -10.0f));
  part(Vec3(0.05f, 0.05f, 0.06f), kSkin, support + Vec3(-0.025f, -0.06f, -0.06f), Vec3(20.0f, -20.0f, 0.0f));
  part(Vec3(0.075f, 0.075f, 0.34f), kSleeve, support + Vec3(-0.09f, -0.12f, -0.2f),
       Vec3(20.0f, -28.0f, 0.0f));
  return std::make_shared<const kx::Mesh>(MeshBuilder::FlatShaded(m));
}

}  // namespace

ScopeRig BuildScopeRig(Korvex::PlayerBehaviour& player, kx::Transform& pivot) {
  kx::Scene& scene = player.GetScene();
  ScopeRig rig;
  // The body the rig hides while the gun is on the hands.
  if (kx::Transform* body = player.GetTransform().Find("Body")) {
    player._weaponSettings._skin = &body->Object();
  }
  auto& bobbing = scene.CreateObject("ScopeRig", &pivot);
  bobbing.GetTransform().SetLocalPosition(kEye);
  bobbing.AddComponent<Korvex::HeadBob>();
  bobbing.AddComponent<Korvex::HeadBobGN>();
  rig.eye = &scene.CreateObject("ScopeRigEye", &bobbing.GetTransform()).GetTransform();
  auto& sway = scene.CreateObject("ScopeSway", &bobbing.GetTransform());
  sway.AddComponent<Korvex::WeaponSway>();
  rig.sway = &sway.GetTransform();

  for (const kx::Ref<kx::SceneObject>& gunRef : player._weaponSettings._allWeapons) {
    kx::SceneObject* gun = gunRef.Get();
    Korvex::PlayerWeapon* weapon = gun ? gun->GetComponent<Korvex::PlayerWeapon>() : nullptr;
    if (!weapon || !weapon->ScopeSettings().IsScopeAvailable()) {
      continue;
    }
    const kx::Transform* supportGrip = gun->GetTransform().Find("LeftHandGrip");
    const Vec3 support =
        kGripBelowEye + (supportGrip ? supportGrip->LocalPosition() : Vec3(0.0f, 0.0f, 0.3f));
    auto& hands = scene.CreateObject(std::string("Hands") + gun->Name(), &sway.GetTransform());
    auto& handsRenderer =
        hands.AddComponent<kx::MeshRenderer>(HandsMesh(kGripBelowEye, support), kx::Material{});
    hands.SetActive(false);
    auto& pose = scene.CreateObject(std::string("Pose") + gun->Name(), &sway.GetTransform());
    pose.GetTransform().SetLocalPosition(kGripBelowEye);

    Korvex::WeaponScopeSettings& scope = weapon->_scopeSettings;
    scope._cameraPosition = rig.eye;
    scope._useCustomHands = true;
    scope._hands = &hands;
    scope._weaponParent = &sway.GetTransform();
    scope._weaponLocalPositionRotation = &pose.GetTransform();
    scope._weaponRotationShooting = kShotKick;
    scope._renderers = {gun->GetComponent<kx::MeshRenderer>(), &handsRenderer};
  }
  return rig;
}

void BuildScopeView(kx::Scene& scene, Korvex::PlayerBehaviour& player, kx::Transform& pivot) {
  const ScopeRig rig = BuildScopeRig(player, pivot);
  auto& canvasObject = scene.CreateObject("ScopeCanvas");
  auto& canvas = canvasObject.AddComponent<kx::Canvas>();
  canvas.SetSortOrder(-10);  // under the HUD: the counts and the touch buttons stay on top
  auto& reticle = canvasObject.AddComponent<ScopeReticle>();
  reticle._player = &player;
  reticle._canvas = &canvas;
  reticle._sway = rig.sway;
  reticle._swayRest = rig.sway->LocalPosition();
  for (const kx::Ref<kx::SceneObject>& gun : player._weaponSettings._allWeapons) {
    auto* weapon = gun ? gun->GetComponent<Korvex::PlayerWeapon>() : nullptr;
    if (!weapon || !weapon->ScopeSettings().IsScopeAvailable()) {
      continue;
    }
    const ReticleStyle style = weapon->ScopeSettings().FieldOfView() <= kDuplexFieldOfView
                                   ? ReticleStyle::Duplex
                                   : ReticleStyle::MilDot;
    reticle._pictures.push_back({weapon, &BuildScopePicture(scene, canvas, style)});
  }
}

}  // namespace content::weapons
