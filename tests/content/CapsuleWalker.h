#pragma once

#include "engine/core/Scene.h"
#include "engine/physics/CharacterCapsule.h"

namespace content::test {

/// A capsule of the player's height standing with its feet at a point, moved by the test.
inline kx::CharacterCapsule& AddWalker(kx::Scene& scene, const kx::Vec3& feet, float radius = 0.3f) {
  kx::SceneObject& o = scene.CreateObject("Walker");
  o.GetTransform().SetPosition(feet);
  auto& c = o.AddComponent<kx::CharacterCapsule>();
  c.SetHeight(1.8f);
  c.SetRadius(radius);
  c.SetStepOffset(0.3f);
  c.SetCenter({0.0f, 0.9f, 0.0f});
  return c;
}

}  // namespace content::test
