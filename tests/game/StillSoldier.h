#pragma once

#include <initializer_list>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"

namespace Korvex::test {

/// A soldier built as the game builds one, but standing still: his trigger capsule carries the
/// tag and the behaviour (disabled: no perception, no moves), hit zones below it at the heights
/// given carry only the zone tag.
inline EnemyBehaviour& MakeStillSoldier(kx::Scene& scene, const kx::Vec3& at,
                                        std::initializer_list<float> zoneHeights) {
  auto& o = scene.CreateObject("Soldier");
  o.SetTag(Tags::Enemy);
  o.SetLayer(Layers::kEnemyBase);
  o.GetTransform().SetPosition(at);
  auto& body = o.AddComponent<kx::CapsuleCollider>();
  body.SetHeight(1.8f);
  body.SetRadius(0.4f);
  body.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
  body.SetTrigger(true);
  for (float y : zoneHeights) {
    auto& zone = scene.CreateObject("Zone", &o.GetTransform());
    zone.SetTag(Tags::EnemyDamagable);
    zone.SetLayer(Layers::kEnemy);
    zone.GetTransform().SetLocalPosition(kx::Vec3(0.0f, y, 0.0f));
    zone.AddComponent<kx::SphereCollider>().SetRadius(0.2f);
  }
  auto& e = o.AddComponent<EnemyBehaviour>();
  e.SetEnabled(false);
  return e;
}

}  // namespace Korvex::test
