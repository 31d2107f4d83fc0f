/*
 * A fuse runs down in OnUpdate and ends in Explode, which takes effect once. Explode detaches the
 * effect and sound objects so that they can outlast the grenade, has ColliderImpact deal with the
 * surroundings, and then removes the grenade. ColliderImpact pushes the rigid bodies it finds,
 * kills enemies and blows up cars through VehicleHP. The _hits buffer is reserved at creation and
 * emptied after the blast.
 */
#include "game/weapons/Grenade.h"

#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Tags.h"
#include "game/vehicles/VehicleHP.h"

namespace Korvex {

namespace {
// Every collider of a crowded blast without growing the buffer.
constexpr size_t kHitsReserved = 64;

// Matches part of a tag, not the whole: a search for "Car" also accepts "BotCar".
bool TagHas(const kx::SceneObject& o, std::string_view part) {
  return o.Tag().find(part) != std::string::npos;
}
}  // namespace

// Drops a reference whose object lacks the component it needs; Explode then skips that effect or
// sound.
void Grenade::OnValidate() {
  if (_explosionEffect && !_explosionEffect->GetComponent<kx::ParticleEffect>()) {
    kx::Log::Error("Grenade: _explosionEffect has to carry a particle effect.");
    _explosionEffect = nullptr;
  }
  if (_explosionSound && !_explosionSound->GetComponent<kx::AudioSource>()) {
    kx::Log::Error("Grenade: _explosionSound has to carry an audio source.");
    _explosionSound = nullptr;
  }
}

void Grenade::OnCreate() { _hits.reserve(kHitsReserved); }

void Grenade::OnUpdate() {
  if (_exploded) {
    return;
  }
  // Game time: the fuse stands still while the game is paused.
  _delay -= kx::Time::DeltaTime();
  if (_delay < 0.0f) {
    Explode();
  }
}

void Grenade::Explode() {
  // A second call (the fuse after an early Explode) must not blow up the surroundings twice.
  if (_exploded) {
    return;
  }
  _exploded = true;
  kx::Scene& scene = GetScene();
  if (kx::SceneObject* fxObject = _explosionEffect.Get()) {
    if (auto* fx = fxObject->GetComponent<kx::ParticleEffect>()) {
      // Detached so that the effect no longer hangs on the grenade, which is removed at the end of
      // this method.
      fxObject->GetTransform().SetParent(nullptr, true);
      fx->Play();
      // The last particles born live on past the emission cycle; removing at its end would cut
      // the smoke off in mid-air.
      scene.Remove(*fxObject, fx->Duration() + fx->Settings().lifetimeMax);
    }
  }
  if (kx::SceneObject* soundObject = _explosionSound.Get()) {
    if (auto* source = soundObject->GetComponent<kx::AudioSource>()) {
      soundObject->GetTransform().SetParent(nullptr, true);
      source->Play();
      // Pitch changes how long the clip plays: a 3 s clip at pitch 1.5 lasts 2 s. Without a clip
      // the delay is 0.
      const float length = source->Clip() ? source->Clip()->Length() / source->Pitch() : 0.0f;
      scene.Remove(*soundObject, length);
    }
  }
  ColliderImpact();
  scene.Remove(Object());
}

void Grenade::ColliderImpact() {
  const kx::Vec3 centre = GetTransform().Position();
  kx::Physics::OverlapSphere(centre, _explosionRadius, _hits, kx::PhysicsLayers::kAll,
                             kx::QueryTriggers::Collide);
  for (kx::Collider* hit : _hits) {
    kx::SceneObject& o = hit->Object();
    if (auto* body = o.GetComponent<kx::RigidBody>()) {
      Push(*body, centre);
    }
    auto* enemy = TagHas(o, Tags::Enemy) ? o.GetComponent<EnemyBehaviour>() : nullptr;
    if (enemy) {
      enemy->EnemyDie();
    } else if (TagHas(o, Tags::Car)) {
      if (auto* car = o.GetComponent<VehicleHP>()) {
        // A car with several colliders on its object comes up once for each; VehicleHP acts on the
        // first call and ignores the rest.
        car->Explode();
      }
    }
  }
  _hits.clear();
}

void Grenade::Push(kx::RigidBody& body, const kx::Vec3& centre) const {
  const kx::Vec3 at = body.Position();
  const float distance = glm::distance(at, centre);
  // The query finds colliders that reach into the sphere, but this distance is to the body's
  // position, which can lie outside. Without the return, the factor below would turn negative and
  // pull the body inwards.
  if (distance >= _explosionRadius) {
    return;
  }
  // Lowering the source gives the push an upward part: with a lift of 1, a body 3 m to the side at
  // the same height is pushed along (3, 1, 0), normalized.
  const kx::Vec3 from = centre - kx::Vec3(0.0f, _upwardsLift, 0.0f);
  const kx::Vec3 away = kx::SafeNormalize(at - from);
  // The force falls off linearly to zero at the radius: with a radius of 10, a body 4 m away gets
  // 60 percent of it.
  body.AddForce(away * (_explosionForce * (1.0f - distance / _explosionRadius)), kx::ForceMode::Force);
}

void Grenade::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("delay", _delay);
  trace.Field("position", GetTransform().Position());
  trace.Field("exploded", _exploded);
}

}  // namespace Korvex
