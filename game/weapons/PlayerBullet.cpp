/*
 * Resolves a bullet's flight one step at a time: CollisionCheck casts a ray over the stretch to be
 * covered and, on a hit, pushes the struck body, then picks damage, marks and removal by the
 * struck object's tag. Surface tags lead to the two Create methods, which spawn a template's copy
 * at the hit and schedule its removal in the same call. OnValidate drops impact templates without
 * a particle effect, whose copies would otherwise get a lifetime of zero.
 */
#include "game/weapons/PlayerBullet.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "game/enemies/EnemyDamagable.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerHits.h"
#include "game/vehicles/VehicleHP.h"

namespace Korvex {

namespace {

// Builds the template into a scene of its own that is thrown away unopened: no hook of the
// copy runs and nothing is left in the played scene.
bool CarriesParticleEffect(const kx::ObjectTemplate& tmpl) {
  kx::Scene scratch("PlayerBulletValidation", -1);
  scratch.BeginBuild();
  kx::SceneObject& root = scratch.CreateObject(tmpl.name);
  if (tmpl.build) {
    tmpl.build(root);
  }
  return root.GetComponentInChildren<kx::ParticleEffect>(true) != nullptr;
}

// Takes the pointer by reference, so the bullet's own field is cleared. A field that is already
// null passes without an error line.
void ValidateImpact(const kx::ObjectTemplate*& field, const char* name) {
  if (field && !CarriesParticleEffect(*field)) {
    field = nullptr;
    kx::Log::Error(std::string("PlayerBullet: ") + name + " has to carry a particle effect.");
  }
}

// The longest of the copy's effects: removing the copy ends them all.
float EffectDuration(const kx::SceneObject& impact) {
  float longest = 0.0f;
  for (const auto& c : impact.Components()) {
    if (const auto* effect = dynamic_cast<const kx::ParticleEffect*>(c.get())) {
      longest = std::max(longest, effect->Duration());
    }
  }
  // Effects may sit at any depth, so each child is measured with its whole subtree: a root effect
  // of 1.5 s over a child of 2 s gives 2 s.
  for (const kx::Transform* child : impact.GetTransform().Children()) {
    longest = std::max(longest, EffectDuration(child->Object()));
  }
  return longest;
}

}  // namespace

bool PlayerBullet::CollisionCheck() {
  const kx::Vec3 here = GetTransform().Position();
  // This distance sets only the length of the ray; its direction is _startingAngle, so the two
  // must agree for the ray to end at _newPos.
  const float d = glm::distance(here, _newPos);
  kx::RaycastHit hit;
  if (!kx::Physics::Raycast(here, _startingAngle, hit, d, _layerMask)) {
    return false;
  }
  const float step = kx::Time::DeltaTime();
  // Speed is recovered from the step: 5 units in 0.02 s make 250 units per second, and a mass of
  // 0.01 then gives an energy of 312.5. A step of zero gives no push instead of a division by
  // zero.
  const float speed = step > 0.0f ? d / step : 0.0f;
  const float energy = 0.5f * _rigidbody->Mass() * speed * speed;
  if (hit.rigidBody) {
    hit.rigidBody->AddForceAtPosition(GetTransform().Forward() * 10.0f * energy, hit.point,
                                      kx::ForceMode::Force);
  }
  kx::SceneObject& struck = *hit.object;
  if (struck.CompareTag(Tags::EnemyDamagable)) {
    // The bullet stays where it struck until its life ends.
    if (auto* zone = struck.GetComponent<EnemyDamagable>()) {
      zone->ApplyDamage(GetTransform());
      if (auto* hits = GetScene().FindSystem<PlayerHits>()) {
        hits->Add();
      }
    }
  } else if (!struck.CompareTag(Tags::Player)) {
    // Searched up through the parents, so a hit on a part reaches the vehicle's component. This is
    // independent of the surface tag: a part tagged Metal takes damage and is marked as well.
    if (auto* car = struck.GetComponentInParent<VehicleHP>()) {
      car->ApplyDamage(Damage());
    }
    if (struck.CompareTag(Tags::Ground)) {
      CreateVisualImpactObject(_groundImpactPrefab, hit);
    } else if (struck.CompareTag(Tags::Metal)) {
      CreateBulletHole(hit);
      CreateVisualImpactObject(_metalImpactPrefab, hit);
    } else if (struck.CompareTag(Tags::Concrete)) {
      CreateBulletHole(hit);
      CreateVisualImpactObject(_concreteImpactPrefab, hit);
    }
    GetScene().Remove(Object());
  }
  _wasUsed = true;
  return true;
}

void PlayerBullet::OnValidate() {
  ValidateImpact(_groundImpactPrefab, "_groundImpactPrefab");
  ValidateImpact(_metalImpactPrefab, "_metalImpactPrefab");
  ValidateImpact(_concreteImpactPrefab, "_concreteImpactPrefab");
}

void PlayerBullet::CreateVisualImpactObject(const kx::ObjectTemplate* objPrefab, const kx::RaycastHit& hit) {
  if (!objPrefab) {
    return;
  }
  kx::SceneObject& impact =
      GetScene().Create(*objPrefab, hit.point, kx::FromToRotation(kx::kVecUp, hit.normal));
  GetScene().Remove(impact, EffectDuration(impact));
}

void PlayerBullet::CreateBulletHole(const kx::RaycastHit& hit) {
  if (!_bulletHole) {
    return;
  }
  kx::SceneObject& hole =
      GetScene().Create(*_bulletHole, hit.point, kx::FromToRotation(kx::kVecUp, hit.normal));
  // Under the struck transform, so it moves with a moving object; world pose and size kept.
  hole.GetTransform().SetParent(&hit.object->GetTransform(), true);
  GetScene().Remove(hole, _bulletHoleLifetime);
}

}  // namespace Korvex
