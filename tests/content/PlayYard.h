#pragma once

#include "content/military/PlayRig.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"

namespace content::test {

/// The play rig on flat ground 400 m across, the player at the origin facing +z; call it
/// inside a build scope so that everything starts together.
inline void BuildPlayYard(kx::Scene& s) {
  auto& ground = s.CreateObject("Ground");
  ground.SetTag("Ground");
  ground.GetTransform().SetPosition(kx::Vec3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(400.0f, 1.0f, 400.0f));
  BuildPlayRig(s, PlayerPose{0.0f, 0.0f, 0.0f, 0.0f});
}

}  // namespace content::test
