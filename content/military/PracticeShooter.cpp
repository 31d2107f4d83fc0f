/*
 * Assembles a post that shoots back and runs its two coroutines. Watch polls for a shot for as
 * long as the shooter exists, while FallAndRise plays one knock-down and is started by the hit
 * that empties the health. The two meet only in _down: while it is set, Watch holds fire and
 * ApplyDamage ignores hits. CreatePracticeShooter wires the gun and sparks right after adding the
 * component, since OnStart gives up for good if it finds no gun.
 */
#include "content/military/PracticeShooter.h"

#include <algorithm>
#include <memory>

#include "content/audio/GameSounds.h"
#include "content/effects/ParticlePresets.h"
#include "content/weapons/EnemyRounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/enemies/EnemyDamagable.h"
#include "game/enemies/EnemyWeapon.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"

namespace content {

void PracticeShooter::OnStart() {
  _player = GetScene().FindComponentWithTag<Korvex::PlayerBehaviour>(Korvex::Tags::Player);
  // The upright pose is taken once, here, so a later turn of the post would be undone by its next
  // fall.
  _standing = GetTransform().Rotation();
  _health = maxHealth;
  // Without a gun or anyone to shoot at it only stands there to be shot.
  if (!weapon) {
    kx::Log::Error("PracticeShooter: " + Object().Name() + " has no gun.");
    return;
  }
  if (!_player) {
    kx::Log::Error("PracticeShooter: no PlayerBehaviour found in the game.");
    return;
  }
  StartRoutine(Watch());
}

// Fills aim with a point 1.2 above the player's origin. The caller may use aim only when this
// returns true, because the first early return leaves it unset.
bool PracticeShooter::PlayerInSight(kx::Vec3& aim) const {
  if (!_player || !weapon || !weapon->_bulletPosition) {
    return false;
  }
  aim = _player->GetTransform().Position() + kx::Vec3(0.0f, 1.2f, 0.0f);
  const kx::Vec3 from = weapon->_bulletPosition->Position();
  if (glm::distance(from, aim) > range) {
    return false;
  }
  // In sight when the first thing on the line to the chest is the player.
  kx::RaycastHit hit;
  // The tag is read from the very object that was hit, so cover between muzzle and chest fails the
  // test, and so does a line that hits nothing.
  return kx::Physics::Linecast(from, aim, hit) && hit.object && hit.object->CompareTag(Korvex::Tags::Player);
}

kx::Routine PracticeShooter::Watch() {
  for (;;) {
    // The gun's own CanShoot sets the pace of fire; the 0.1 second wait only limits how often the
    // line of sight is tested.
    kx::Vec3 aim;
    // The gun or the player may be gone by now (the scene is taken apart, say).
    if (!_down && weapon && weapon->CanShoot() && PlayerInSight(aim)) {
      weapon->Fire(aim);
      ++_shots;
    }
    co_await kx::Wait{0.1f};
  }
}

void PracticeShooter::ApplyDamage(float damage, const kx::Vec3& hitPosition) {
  // Leaving here while down keeps a second FallAndRise from starting and fighting the first over
  // the rotation.
  if (_down) {
    return;
  }
  if (hitSparks) {
    hitSparks->GetTransform().SetPosition(hitPosition);
    // Stopping first makes the effect begin again when hits come faster than it plays out.
    hitSparks->Stop();
    hitSparks->Play();
  }
  _health -= damage;
  if (_health <= 0.0f) {
    _down = true;
    StartRoutine(FallAndRise());
  }
}

kx::Routine PracticeShooter::FallAndRise() {
  // Tips over backwards about its foot, lies still, then swings back up.
  kx::Transform& t = GetTransform();
  // The tilt is multiplied on the right, so it turns about the post's own x axis whichever way the
  // post faces.
  const kx::Quat lying = _standing * kx::Euler(-85.0f, 0.0f, 0.0f);
  for (float k = 0.0f; k < 1.0f;) {
    k = std::min(1.0f, k + kx::Time::DeltaTime() / 0.35f);
    // Squaring k makes the fall gather speed: halfway through the 0.35 seconds it has covered only
    // a quarter of the tilt.
    t.SetRotation(glm::slerp(_standing, lying, k * k));
    co_await kx::NextFrame{};
  }
  co_await kx::Wait{downTime};
  for (float k = 0.0f; k < 1.0f;) {
    k = std::min(1.0f, k + kx::Time::DeltaTime() / 0.8f);
    t.SetRotation(glm::slerp(lying, _standing, k));
    co_await kx::NextFrame{};
  }
  // Health and _down are reset only once the post is upright. With the default downTime it is out
  // of play for about 0.35 + 8 + 0.8 = 9.15 seconds.
  _health = maxHealth;
  _down = false;
}

void PracticeShooter::OnTrace(kx::TraceWriter& t) const {
  t.Field("shots", _shots);
  t.Field("health", _health);
}

namespace {

// A hit zone: a box collider on the enemy layer, its damage times the multiplier.
void AddZone(kx::Scene& scene, kx::Transform& parent, const char* name, const kx::Vec3& center,
             const kx::Vec3& size, float multiplier) {
  auto& zone = scene.CreateObject(name, &parent);
  zone.SetLayer(Korvex::Layers::kEnemy);
  // Zones are children of the post, so they tip over and rise with it.
  zone.GetTransform().SetLocalPosition(center);
  zone.AddComponent<kx::BoxCollider>().SetSize(size);
  zone.AddComponent<Korvex::EnemyDamagable>()._damageMultiplier = multiplier;
}

}  // namespace

PracticeShooter& CreatePracticeShooter(kx::Scene& scene, const kx::Vec3& position, float yaw) {
  // Built on the first call and shared by later shooters. The pole spans heights 0 to 1.4, which
  // puts the mesh origin at the foot, the point the fall turns about.
  static const std::shared_ptr<const kx::Mesh> post = [] {
    using kx::MeshBuilder;
    kx::Mesh pole = MeshBuilder::Transformed(
        MeshBuilder::Box(kx::Vec3(0.3f, 1.4f, 0.3f), kx::Vec4(0.35f, 0.3f, 0.25f, 1)),
        MeshBuilder::Trs(kx::Vec3(0.0f, 0.7f, 0.0f)));
    kx::Mesh head = MeshBuilder::Transformed(
        MeshBuilder::Box(kx::Vec3(0.6f, 0.4f, 0.6f), kx::Vec4(0.55f, 0.1f, 0.08f, 1)),
        MeshBuilder::Trs(kx::Vec3(0.0f, 1.6f, 0.0f)));
    kx::Mesh barrel = MeshBuilder::Transformed(
        MeshBuilder::Box(kx::Vec3(0.08f, 0.08f, 0.7f), kx::Vec4(0.1f, 0.1f, 0.1f, 1)),
        MeshBuilder::Trs(kx::Vec3(0.0f, 1.6f, 0.55f)));
    return std::make_shared<kx::Mesh>(MeshBuilder::Merge({&pole, &head, &barrel}));
  }();
  auto& o = scene.CreateObject("PracticeShooter");
  o.SetTag(Korvex::Tags::Enemy);
  o.SetLayer(Korvex::Layers::kEnemy);
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetRotation(kx::Euler(0.0f, yaw, 0.0f));
  o.AddComponent<kx::MeshRenderer>(post, kx::Material{});
  kx::Transform& root = o.GetTransform();
  // A head shot of a rifle round knocks it down; the post takes four.
  AddZone(scene, root, "Head", kx::Vec3(0.0f, 1.6f, 0.0f), kx::Vec3(0.6f, 0.4f, 0.6f), 4.0f);
  AddZone(scene, root, "Post", kx::Vec3(0.0f, 0.7f, 0.0f), kx::Vec3(0.3f, 1.4f, 0.3f), 1.0f);

  auto& muzzle = scene.CreateObject("Muzzle", &root);
  // Out in front of the head so that rounds do not start inside its own zones.
  muzzle.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.6f, 0.95f));
  kx::ParticleSettings flashSettings = effects::MuzzleFlash();
  // Without this the flash would go off once when the post appears, before any shot.
  flashSettings.playOnStart = false;
  auto& flash = muzzle.AddComponent<kx::ParticleEffect>(flashSettings);
  auto& sparksObject = scene.CreateObject("HitSparks", &root);
  kx::ParticleSettings sparkSettings = effects::Sparks();
  sparkSettings.playOnStart = false;
  auto& sparks = sparksObject.AddComponent<kx::ParticleEffect>(sparkSettings);
  auto& sound = o.AddComponent<kx::AudioSource>();
  sound.SetClip(sounds::Rifle());
  sound.SetSpatialBlend(1.0f);

  auto& gun = o.AddComponent<Korvex::EnemyWeapon>();
  gun._bulletPrefab = &weapons::EnemyRifleRound();
  gun._bulletPosition = &muzzle.GetTransform();
  gun._bulletLifeTime = 2.0f;
  gun._shootFrequency = 2.5f;
  gun._fireSound = &sound;
  gun._fireParticleSystem = &flash;

  auto& shooter = o.AddComponent<PracticeShooter>();
  shooter.weapon = &gun;
  shooter.hitSparks = &sparks;
  return shooter;
}

}  // namespace content
