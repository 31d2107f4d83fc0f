/*
 * Builds the three kinds of soldier, their rounds, animation controller and radar dot.
 * SoldierTemplate hands out a template whose function runs BuildSoldier, which makes the body and
 * calls AddGun, which in turn links the weapon to the kind's round from RoundOf. What sets the
 * kinds apart comes mostly from one table, indexed by the enum's value. Templates, controller and
 * dot image are function-local statics, made on first use and kept until the program ends, so
 * components can hold plain pointers to them. A scene also calls SetUpSoldierCollisions and
 * PrewarmSoldierRounds.
 */
#include "content/enemies/SoldierTemplates.h"

#include <array>
#include <cmath>

#include "content/audio/GameSounds.h"
#include "content/characters/CharacterBody.h"
#include "content/characters/Outfit.h"
#include "content/effects/ParticlePresets.h"
#include "content/enemies/SoldierParts.h"
#include "content/player/HumanoidClips.h"
#include "content/weapons/EnemyRounds.h"
#include "content/weapons/GunModels.h"
#include "content/weapons/GunRows.h"
#include "content/weapons/PlayerGuns.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/animation/Ragdoll.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ImageData.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyWeapon.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/radar/RadarableObject.h"
#include "game/weapons/EnemyBullet.h"

namespace content::enemies {

namespace {

using Soldier = Korvex::EnemyBehaviour;

// Seconds a soldier's round flies before it is removed.
constexpr float kRoundLife = 1.5f;

// How each kind fights: gun (the player's gun numbering), seconds between shots, how long
// before a shot the aim freezes, the range he opens fire at, his moves, how he dies, his round.
struct KindNumbers {
  const char* name;
  // Goes unchanged to CreateGunObject and weapons::Gun, so it has to be a valid number there.
  int gun;
  float shootFrequency;
  float timeBeforeShot;
  // Has to stay within the round's reach, roundSpeed times kRoundLife: the rifleman's 120 x 1.5 =
  // 180 m covers his 40 m.
  float shootRadius;
  Soldier::AttackMotion attack;
  Soldier::SearchSettings search;
  bool ragdoll;
  float roundSpeed;
  float roundDamage;
};

// The rows stand in the order of the enum, whose value is the index. A new kind needs a row here
// and a larger count in the arrays and loops that say 3.
const KindNumbers& Numbers(SoldierKind kind) {
  static const std::array<KindNumbers, 3> table{{
      {"Rifleman", 3, 1.0f, 0.4f, 40.0f, Soldier::AttackMotion::Strafe, Soldier::SearchSettings::Search, true,
       120.0f, 5.0f},
      {"Shotgunner", 5, 1.6f, 0.5f, 18.0f, Soldier::AttackMotion::Strafe, Soldier::SearchSettings::Search,
       false, 90.0f, 14.0f},
      {"Sniper", 8, 2.8f, 1.0f, 90.0f, Soldier::AttackMotion::None, Soldier::SearchSettings::None, true,
       300.0f, 30.0f},
  }};
  return table[static_cast<size_t>(kind)];
}

// All three templates are made on the first call, whichever kind is asked for. The array is never
// changed afterwards, so the address AddGun stores in the weapon stays valid.
const kx::ObjectTemplate& RoundOf(SoldierKind kind) {
  static const std::array<kx::ObjectTemplate, 3> rounds = [] {
    std::array<kx::ObjectTemplate, 3> r;
    for (int i = 0; i < 3; ++i) {
      const KindNumbers& n = Numbers(static_cast<SoldierKind>(i));
      // One mesh per kind. The lambda's shared pointer keeps it alive as long as the template.
      auto tracer = std::make_shared<const kx::Mesh>(
          kx::MeshBuilder::Box(kx::Vec3(0.02f, 0.02f, 0.5f), kx::Vec4(1.0f, 0.8f, 0.3f, 1.0f)));
      r[static_cast<size_t>(i)] =
          kx::ObjectTemplate{std::string(n.name) + "Round", [n, tracer](kx::SceneObject& root) {
                               root.SetTag(Korvex::Tags::EnemyBullet);
                               // Has to come before the GetComponent below, which counts on the
                               // rigid body being there and does not test for null.
                               weapons::AddRoundBody(root, tracer, kx::Vec4(1.0f, 0.85f, 0.4f, 1.0f), 0.01f);
                               // Kinematic from the start, as its bullet makes it: the
                               // world never takes it in as a falling body first.
                               root.GetComponent<kx::RigidBody>()->SetKinematic(true);
                               auto& b = root.AddComponent<Korvex::EnemyBullet>();
                               b._startSpeed = n.roundSpeed;
                               b._damage = n.roundDamage;
                             }};
    }
    return r;
  }();
  return rounds[static_cast<size_t>(kind)];
}

// Hangs the gun on the rig's weapon socket and fits it with body, weapon, sound and flash. The gun
// is returned so that BuildSoldier can list it among the things dropped at death.
kx::SceneObject& AddGun(kx::Scene& scene, kx::SceneObject& root, kx::HumanoidRig& rig, const KindNumbers& n,
                        SoldierKind kind) {
  kx::SceneObject& gun = weapons::CreateGunObject(scene, n.gun, &rig.Bone(kx::HumanBone::WeaponSocket));
  gun.SetLayer(kCarriedLayer);
  gun.GetTransform().SetLocalRotation(kx::Euler(70.0f, 0.0f, 0.0f));
  // Held, it rides the hand; dropped, it falls.
  auto& body = gun.AddComponent<kx::RigidBody>();
  body.SetMass(3.5f);
  body.SetKinematic(true);
  auto& shape = gun.AddComponent<kx::BoxCollider>();
  shape.SetSize(kx::Vec3(0.06f, 0.18f, 0.9f));
  // With the centre moved 0.25 forward, the 0.9 long box runs from -0.2 to 0.7 along the gun.
  shape.SetCenter(kx::Vec3(0.0f, 0.0f, 0.25f));

  // Null if the gun has no child of this name; the flash is then left out and _bulletPosition is
  // null.
  kx::Transform* muzzle = gun.GetTransform().Find("Muzzle");
  auto& weapon = gun.AddComponent<Korvex::EnemyWeapon>();
  weapon._bulletPrefab = &RoundOf(kind);
  weapon._bulletPosition = muzzle;
  weapon._shootFrequency = n.shootFrequency;
  weapon._bulletLifeTime = kRoundLife;
  auto& fire = gun.AddComponent<kx::AudioSource>();
  // Rifle is the fallback, so a kind added later sounds like a rifleman until it gets a case.
  fire.SetClip(kind == SoldierKind::Shotgunner ? sounds::Shotgun()
               : kind == SoldierKind::Sniper   ? sounds::Sniper()
                                               : sounds::Rifle());
  fire.SetSpatialBlend(1.0f);
  weapon._fireSound = &fire;
  if (muzzle) {
    kx::ParticleSettings flash = effects::MuzzleFlash();
    // Otherwise the flash would go off as soon as the soldier appears; the weapon gets a pointer
    // to the effect instead.
    flash.playOnStart = false;
    weapon._fireParticleSystem = &muzzle->Object().AddComponent<kx::ParticleEffect>(flash);
  }
  // Sits on the root, not the gun, because it looks for EnemyBehaviour and Animator on its own
  // object. It does so in OnStart, since EnemyBehaviour has not been added at this point.
  auto& grip = root.AddComponent<SoldierGrip>();
  grip._supportHandGoal = &weapons::SupportHandGoal(scene, gun, weapons::Gun(n.gun).handgun);
  return gun;
}

// The order matters: the rig comes first because outfit, eyes and gun hang on its bones, and the
// gun, eyes and blood exist before EnemyBehaviour is given pointers to them.
void BuildSoldier(kx::SceneObject& root, SoldierKind kind) {
  const KindNumbers& n = Numbers(kind);
  kx::Scene& scene = root.GetScene();
  root.SetTag(SoldierTag(kind));
  // The root and the limbs are on separate layers, so that the capsule can ignore the limbs inside
  // it while rounds still tell them apart.
  root.SetLayer(Korvex::Layers::kEnemyBase);

  auto& capsule = root.AddComponent<kx::CharacterCapsule>();
  capsule.SetHeight(1.8f);
  capsule.SetRadius(0.35f);
  // Half the height, which puts the capsule's foot at the root's origin.
  capsule.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
  capsule.SetStepOffset(0.3f);
  // Cars driving in: a trigger a little wider than the body.
  auto& carTrigger = root.AddComponent<kx::CapsuleCollider>();
  // Wide enough to take in arms held out with a rifle, which would stop a car short of it.
  carTrigger.SetRadius(0.75f);
  carTrigger.SetHeight(1.8f);
  carTrigger.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
  carTrigger.SetTrigger(true);
  auto& agent = root.AddComponent<kx::NavAgent>();
  // Same radius and height as the capsule, so that routes are planned for the body that has to
  // walk them; change them together.
  agent.SetRadius(0.35f);
  agent.SetHeight(1.8f);

  kx::HumanoidRigSettings body;
  body.upperArmLength = 0.31f;
  body.lowerArmLength = 0.27f;
  kx::HumanoidRig& rig = kx::HumanoidRig::Build(root, body);
  // The shotgunner wears the rifleman's role; only the last argument, the kind's number, differs
  // between the two.
  characters::DressHumanoid(
      root, rig,
      characters::Outfit::Soldier(
          kind == SoldierKind::Sniper ? characters::SoldierRole::Sniper : characters::SoldierRole::Rifleman,
          static_cast<int>(kind)));
  auto& animator = root.AddComponent<kx::Animator>();
  animator.SetController(SoldierAnimationController());
  animator.SetApplyRootMotion(true);
  auto& ragdoll = root.AddComponent<kx::Ragdoll>();
  ragdoll.SetTotalMass(80.0f);
  // The limbs need colliders while he is alive and animated, or there would be nothing for the hit
  // zones to be hit on.
  ragdoll.SetCollidersWhileAnimated(true);
  ragdoll.SetPartLayer(Korvex::Layers::kEnemy);
  // Added once the ragdoll is there and set up: its OnCreate finds the ragdoll on this object and
  // has it built.
  root.AddComponent<SoldierHitZones>();

  // A child of the head bone, so his view turns with the animated head.
  auto& eyes = scene.CreateObject("Eyes", &rig.Bone(kx::HumanBone::Head));
  eyes.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.12f, 0.1f));
  kx::SceneObject& gun = AddGun(scene, root, rig, n, kind);

  auto& bloodObject = scene.CreateObject("Blood", &root.GetTransform());
  bloodObject.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.3f, 0.0f));
  kx::ParticleSettings blood = effects::Blood();
  blood.playOnStart = false;
  auto& bloodEffect = bloodObject.AddComponent<kx::ParticleEffect>(blood);

  root.AddComponent<Korvex::RadarableObject>()._radarableImagePrefab = &RadarDotTemplate();

  auto& soldier = root.AddComponent<Korvex::EnemyBehaviour>();
  soldier._visionSettings.visionPosition = &eyes;
  // The enemy layers and the carried-gun layer are left out, so his own limbs and rifle do not
  // stand in his line of sight.
  soldier._visionSettings.visionLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault) |
                                         kx::PhysicsLayers::Bit(Korvex::Layers::kPlayer) |
                                         kx::PhysicsLayers::Bit(Korvex::Layers::kVehicle);
  soldier._weaponSettings.weapon = gun.GetComponent<Korvex::EnemyWeapon>();
  soldier._weaponSettings.timeBeforeShot = n.timeBeforeShot;
  soldier._deathSettings.isRagdolled = n.ragdoll;
  soldier._deathSettings.items = {&gun};
  soldier._aiBehaviour.attackMotion = n.attack;
  soldier._aiBehaviour.searchSettings = n.search;
  soldier._shootRadius = n.shootRadius;
  soldier._bloodEffect = &bloodEffect;
}

}  // namespace

const char* SoldierTag(SoldierKind kind) {
  switch (kind) {
    case SoldierKind::Rifleman:
      return "EnemyRifleman";
    case SoldierKind::Shotgunner:
      return "EnemyShotgunner";
    case SoldierKind::Sniper:
      return "EnemySniper";
  }
  // Reached only by a value outside the three kinds.
  return Korvex::Tags::Enemy;
}

std::shared_ptr<const kx::AnimationController> SoldierAnimationController() {
  static std::shared_ptr<const kx::AnimationController> shared = [] {
    namespace HumanoidClips = clips;
    auto c = std::make_shared<kx::AnimationController>();
    c->AddFloat("Forward");
    c->AddFloat("Strafe");
    c->AddTrigger("Die");
    const int base = c->AddLayer("Base");
    // Strafe is the x and Forward the y of each point: Strafe -1 with Forward 0 is the pure left
    // step, 0 and 1 the plain walk. There is no clip for negative Forward.
    const int move = c->AddBlendState(base, "Locomotion", "Strafe", "Forward",
                                      {{HumanoidClips::Idle(), kx::Vec2(0, 0)},
                                       {HumanoidClips::Walk(), kx::Vec2(0, 1)},
                                       {HumanoidClips::StrafeLeft(), kx::Vec2(-1, 0)},
                                       {HumanoidClips::StrafeRight(), kx::Vec2(1, 0)}});
    const int death = c->AddState(base, "Death", HumanoidClips::Death());
    c->SetDefaultState(base, move);
    // Can fire from any state of the layer. No transition leads out of Death, so the fall is not
    // blended back to walking.
    c->AddAnyStateTransition(base, death).When("Die", kx::ConditionMode::Trigger).Duration(0.15f);
    // Has to remain the second layer, since SoldierGrip switches it off by the number 1.
    const int upper = c->AddLayer("UpperBody", 1.0f, kx::BoneMask::UpperBody(), true);
    // The aiming clip keys its own bladed stance, so the barrel points where he faces.
    c->AddState(upper, "GunUp", HumanoidClips::AimPose());
    return c;
  }();
  return shared;
}

// The first call makes all three templates. The kind inside the loop is the lambda's own and is
// captured by value, so each template keeps the right one after the loop ends.
const kx::ObjectTemplate& SoldierTemplate(SoldierKind kind) {
  static const std::array<kx::ObjectTemplate, 3> templates = [] {
    std::array<kx::ObjectTemplate, 3> t;
    for (int i = 0; i < 3; ++i) {
      const auto kind = static_cast<SoldierKind>(i);
      t[static_cast<size_t>(i)] =
          kx::ObjectTemplate{Numbers(kind).name, [kind](kx::SceneObject& root) { BuildSoldier(root, kind); }};
    }
    return t;
  }();
  return templates[static_cast<size_t>(kind)];
}

void PrewarmSoldierRounds(kx::Scene& scene, int soldiersPerKind) {
  for (int i = 0; i < 3; ++i) {
    const auto kind = static_cast<SoldierKind>(i);
    // A gun fires once per shot interval and its rounds live kRoundLife seconds.
    const int perSoldier = static_cast<int>(std::ceil(kRoundLife / Numbers(kind).shootFrequency));
    scene.Prewarm(RoundOf(kind), soldiersPerKind * perSoldier);
  }
}

void SetUpSoldierCollisions() {
  kx::Physics::IgnoreLayerCollision(Korvex::Layers::kEnemyBase, Korvex::Layers::kEnemy);
  kx::Physics::IgnoreLayerCollision(Korvex::Layers::kPlayer, Korvex::Layers::kEnemy);
  // Carried guns ride inside their soldier and, dropped, lie on the ground without tripping
  // anyone; a car meets the soldier, not the rifle he points at it.
  kx::PhysicsLayers::Define(kCarriedLayer, "Carried");
  // The default layer is not in this list, so a dropped gun still comes to rest on ground that
  // uses it.
  for (int character : {Korvex::Layers::kPlayer, Korvex::Layers::kEnemy, Korvex::Layers::kEnemyBase,
                        Korvex::Layers::kThrown, Korvex::Layers::kVehicle}) {
    kx::Physics::IgnoreLayerCollision(kCarriedLayer, character);
  }
}

// The image is static because each dot's UiImage is given its address, not a copy.
const kx::ObjectTemplate& RadarDotTemplate() {
  static const kx::ImageData disc = [] {
    kx::ImageData img;
    img.width = img.height = 32;
    // Starts fully transparent; pixels outside the disc are never written and stay so.
    img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 0);
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        // 15.5 is the middle of pixels 0 to 31, which keeps the disc symmetrical.
        const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
        if (r < 15.0f) {
          // From 11 to 15 pixels out is the dark edge, inside it the bright red. Pixel (15, 15) is
          // about 0.7 from the middle and bright; (3, 15) is about 12.5 out and dark.
          const bool rim = r > 11.0f;
          p[0] = rim ? 90 : 235;
          p[1] = rim ? 10 : 45;
          p[2] = rim ? 10 : 35;
          p[3] = 255;
        }
      }
    }
    return img;
  }();
  static const kx::ObjectTemplate t{"RadarDot", [](kx::SceneObject& root) {
                                      auto& r = root.AddComponent<kx::UiRect>();
                                      r.Place(kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0),
                                              kx::Vec2(22, 22));
                                      auto& image = root.AddComponent<kx::UiImage>();
                                      image.SetSprite(&disc);
                                      // Keeps the dot from catching pointer input meant for what
                                      // lies under it.
                                      image.SetRaycastTarget(false);
                                    }};
  return t;
}

}  // namespace content::enemies
