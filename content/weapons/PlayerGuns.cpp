#include "content/weapons/PlayerGuns.h"

#include <algorithm>
#include <memory>

#include "content/audio/GameSounds.h"
#include "content/effects/ParticlePresets.h"
#include "content/weapons/GunModels.h"
#include "content/weapons/GunRows.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/Grenade.h"
#include "game/weapons/PlayerWeapon.h"

namespace content::weapons {

namespace {

// A grenade this heavy leaves the hand at about 16 m/s under the throw's push (2000 for a
// physics step), a lobbed throw rather than a shot.
constexpr float kGrenadeMass = 2.5f;
// Throws a 20 kg crate two metres from the blast off at about 9 m/s; a car hardly rocks.
constexpr float kGrenadePush = 15000.0f;

const kx::ObjectTemplate& Grenade() {
  static const std::shared_ptr<const kx::Mesh> body = std::make_shared<kx::Mesh>(
      kx::MeshBuilder::FlatShaded(kx::MeshBuilder::Sphere(0.05f, 1, kx::Vec4(0.25f, 0.3f, 0.2f, 1.0f))));
  static const kx::ObjectTemplate t{"Grenade", [](kx::SceneObject& root) {
                                      kx::Scene& scene = root.GetScene();
                                      auto& rb = root.AddComponent<kx::RigidBody>();
                                      rb.SetMass(kGrenadeMass);
                                      // Ribbed iron rolls a little way, not on and on.
                                      rb.SetAngularDrag(2.0f);
                                      auto& shape = root.AddComponent<kx::SphereCollider>();
                                      shape.SetRadius(0.05f);
                                      // A cast-iron ball: a few low hops, then it rolls.
                                      shape.SetMaterial(kx::PhysicsMaterial{0.5f, 0.35f});
                                      root.AddComponent<kx::MeshRenderer>(body, kx::Material{});
                                      auto& g = root.AddComponent<Korvex::Grenade>();
                                      g._explosionForce = kGrenadePush;
                                      auto& fx = scene.CreateObject("Explosion", &root.GetTransform());
                                      kx::ParticleSettings blast = effects::Explosion();
                                      blast.playOnStart = false;
                                      fx.AddComponent<kx::ParticleEffect>(blast);
                                      g._explosionEffect = &fx;
                                      auto& bang = scene.CreateObject("ExplosionSound", &root.GetTransform());
                                      auto& source = bang.AddComponent<kx::AudioSource>();
                                      source.SetClip(sounds::Explosion());
                                      source.SetSpatialBlend(1.0f);
                                      g._explosionSound = &bang;
                                    }};
  return t;
}

// Pitch of the gun in the hand socket, degrees.
constexpr float kGunInHandPitch = 70.0f;
// The support arm reaches about this far along the barrel from the trigger hand, metres.
constexpr float kSupportReach = 0.22f;

}  // namespace

// Where the support hand's wrist goes, and how the hand turns, in the gun's frame. The goal
// drives the wrist, so it sits back from the grip point by the hand's length: under the
// fore-end palm up with the fingers round its right side, or on a handgun cupping the
// trigger hand from the left.
kx::Transform& SupportHandGoal(kx::Scene& scene, kx::SceneObject& gun, bool handgun) {
  kx::Transform& grip = *gun.GetTransform().Find("LeftHandGrip");
  kx::Vec3 at = grip.LocalPosition();
  kx::Quat turn = handgun ? kx::Euler(-30.0f, 0.0f, 0.0f) : kx::Euler(0.0f, -30.0f, 90.0f);
  if (!handgun) {
    at.z = std::min(at.z, kSupportReach);
  }
  const kx::Vec3 fingers = turn * kx::Vec3(0.0f, -1.0f, 0.0f);
  const kx::Vec3 palm = turn * kx::Vec3(1.0f, 0.0f, 0.0f);
  at -= fingers * 0.045f + palm * 0.02f;
  auto& goal = scene.CreateObject("LeftHandIk", &gun.GetTransform());
  goal.GetTransform().SetLocalPosition(at);
  goal.GetTransform().SetLocalRotation(turn);
  return goal.GetTransform();
}

void EquipPlayerGuns(Korvex::PlayerBehaviour& player, kx::Transform& weaponSocket, kx::Transform& leftHand) {
  kx::Scene& scene = player.GetScene();
  auto& settings = player._weaponSettings;
  settings._allWeapons.clear();
  for (int i = 0; i < GunCount(); ++i) {
    const GunRow& row = Gun(i);
    const GunNumbers& n = row.numbers;
    kx::SceneObject& gun = CreateGunObject(scene, i, &weaponSocket);
    gun.SetTag(gun.Name());
    // The grip sits in the palm with the barrel 20 degrees above the hand's length, the top
    // towards the thumb; the aiming pose sets the hand so that the barrel runs level.
    gun.GetTransform().SetLocalPosition(kx::Vec3(0.0f));
    gun.GetTransform().SetLocalRotation(kx::Euler(kGunInHandPitch, 0.0f, 0.0f));
    auto& weapon = gun.AddComponent<Korvex::PlayerWeapon>();
    weapon._magCapacity = weapon._bulletsInMag = n.magazine;
    weapon._bulletsAmount = n.reserve;
    weapon._shootFrequency = n.interval;
    weapon._minDeviationAlongY = n.minKick;
    weapon._maxDeviationAlongY = n.maxKick;
    weapon._deviationAlongX = n.sideKick;
    weapon._shakeForce = n.roll;
    kx::Transform* muzzle = gun.GetTransform().Find("Muzzle");
    weapon._bulletPosition = muzzle;
    weapon._leftHandIk = &SupportHandGoal(scene, gun, row.handgun);
    auto& fire = gun.AddComponent<kx::AudioSource>();
    fire.SetClip(kx::SoundSynth::Gunshot(row.sound));
    fire.SetSpatialBlend(0.0f);
    auto& click = gun.AddComponent<kx::AudioSource>();
    click.SetClip(sounds::EmptyClick());
    click.SetSpatialBlend(0.0f);
    weapon._fireSound = &fire;
    weapon._idleSound = &click;
    kx::ParticleSettings flash = effects::MuzzleFlash();
    flash.playOnStart = false;
    weapon._fireParticleSystem = &muzzle->Object().AddComponent<kx::ParticleEffect>(flash);
    if (row.scopeFieldOfView > 0.0f) {
      weapon._scopeSettings._isScopeAvailable = true;
      weapon._scopeSettings._fieldOfView = row.scopeFieldOfView;
      weapon._scopeSettings._cameraPosition = gun.GetTransform().Find("ScopeEye");
    }
    settings._allWeapons.push_back(&gun);
  }
  settings._currentWeapon = settings._allWeapons[kStartingGun];
  settings._grenadePrefab = &Grenade();
  settings._grenadeArmParent = &leftHand;
  settings._grenadePosition = &leftHand;
  auto& reload = player.Object().AddComponent<kx::AudioSource>();
  reload.SetClip(sounds::ReloadClick());
  reload.SetSpatialBlend(0.0f);
  player.reloadSes = &reload;
  player._sounds._changeWeaponSound = sounds::ReloadClick();
  player._sounds._zoomInSound = sounds::UiClick();
  player._sounds._zoomOutSound = sounds::UiClick();
}

}  // namespace content::weapons
