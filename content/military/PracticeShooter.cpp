#include "content/military/PracticeShooter.h"

#include <memory>

#include "content/weapons/EnemyRounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundKit.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/weapons/EnemyBullet.h"

namespace content {

void PracticeShooter::OnStart() {
  _player = GetScene().FindWithTag(Korvex::Tags::Player);
  StartRoutine(Watch());
}

bool PracticeShooter::PlayerInSight(kx::Vec3& aim) const {
  if (!_player || !muzzle) {
    return false;
  }
  aim = _player->GetTransform().Position() + kx::Vec3(0.0f, 1.2f, 0.0f);
  const kx::Vec3 from = muzzle->Position();
  if (glm::distance(from, aim) > range) {
    return false;
  }
  // In sight when the first thing on the line to the chest is the player.
  kx::RaycastHit hit;
  return kx::Physics::Linecast(from, aim, hit) && hit.object && hit.object->CompareTag(Korvex::Tags::Player);
}

kx::Routine PracticeShooter::Watch() {
  for (;;) {
    kx::Vec3 aim;
    if (PlayerInSight(aim)) {
      kx::Transform& m = *muzzle;
      m.LookAt(aim);
      kx::SceneObject& r = GetScene().Create(*round, m.Position(), m.Rotation());
      r.GetComponent<Korvex::EnemyBullet>()->SetMasterOfBullet(&GetTransform());
      GetScene().Remove(r, roundLife);
      if (shot) {
        shot->Stop();
        shot->Play();
      }
      ++_shots;
      co_await kx::Wait{interval};
    } else {
      co_await kx::Wait{0.25f};
    }
  }
}

void PracticeShooter::OnTrace(kx::TraceWriter& t) const { t.Field("shots", _shots); }

PracticeShooter& CreatePracticeShooter(kx::Scene& scene, const kx::Vec3& position, float yaw) {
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
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetRotation(kx::Euler(0.0f, yaw, 0.0f));
  o.AddComponent<kx::MeshRenderer>(post, kx::Material{});
  auto& body = o.AddComponent<kx::BoxCollider>();
  body.SetSize(kx::Vec3(0.6f, 1.8f, 0.6f));
  body.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
  auto& muzzle = scene.CreateObject("Muzzle", &o.GetTransform());
  // Out in front of the post so that rounds do not start inside its own collider.
  muzzle.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.6f, 0.95f));
  auto& sound = o.AddComponent<kx::AudioSource>();
  sound.SetClip(kx::SoundKit::Rifle());
  sound.SetSpatialBlend(1.0f);
  auto& shooter = o.AddComponent<PracticeShooter>();
  shooter.round = &weapons::EnemyRifleRound();
  shooter.muzzle = &muzzle.GetTransform();
  shooter.shot = &sound;
  return shooter;
}

}  // namespace content
