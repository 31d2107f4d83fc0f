#include "content/weapons/EnemyRounds.h"

#include <memory>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/EnemyBullet.h"

namespace content::weapons {

namespace {

// Rounds hit by their ray alone; on a layer that meets no other, their bodies leave the
// broadphase to the things that can collide. Checked before it is set, so copies made in
// play change nothing.
void KeepRoundLayerApart() {
  if (kx::PhysicsLayers::LayerToName(kRoundLayer).empty()) {
    kx::PhysicsLayers::Define(kRoundLayer, "Round");
  }
  if (kx::Physics::CollisionMask(kRoundLayer) != 0) {
    for (int layer = 0; layer < 32; ++layer) {
      kx::Physics::IgnoreLayerCollision(kRoundLayer, layer, true);
    }
  }
}

}  // namespace

void AddRoundBody(kx::SceneObject& root, std::shared_ptr<const kx::Mesh> tracer, const kx::Vec4& glow,
                  float mass) {
  KeepRoundLayerApart();
  root.SetLayer(kRoundLayer);
  root.AddComponent<kx::RigidBody>().SetMass(mass);
  root.AddComponent<kx::SphereCollider>().SetRadius(0.02f);
  kx::Material material;
  material.color = glow;
  material.unlit = true;
  root.AddComponent<kx::MeshRenderer>(std::move(tracer), material).SetCastShadows(false);
}

const kx::ObjectTemplate& EnemyRifleRound() {
  static const std::shared_ptr<const kx::Mesh> tracer = std::make_shared<kx::Mesh>(
      kx::MeshBuilder::Box(kx::Vec3(0.02f, 0.02f, 0.5f), kx::Vec4(1.0f, 0.8f, 0.3f, 1.0f)));
  static const kx::ObjectTemplate t{"EnemyRound", [](kx::SceneObject& root) {
                                      AddRoundBody(root, tracer, kx::Vec4(1.0f, 0.85f, 0.4f, 1.0f), 0.01f);
                                      auto& b = root.AddComponent<Korvex::EnemyBullet>();
                                      b._startSpeed = 120.0f;
                                      b._damage = 5.0f;
                                    }};
  return t;
}

}  // namespace content::weapons
