#pragma once

// The military world alone, seen from behind the player's start, as the world benchmarks draw it.

#include "content/military/MilitaryWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace bench {

inline void LoadMilitaryWorldView(kx::Engine& engine, float farPlane) {
  engine.RegisterScene("Military", 1, [farPlane](kx::Scene& s) {
    content::BuildMilitaryWorld(s);
    kx::SceneObject& eye = s.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition(content::kMilitaryStart + kx::Vec3(0.0f, 2.2f, -4.0f));
    eye.GetTransform().LookAt(content::kMilitaryStart + kx::Vec3(0.0f, 1.2f, 12.0f));
    eye.AddComponent<kx::Camera>().SetFarPlane(farPlane);
  });
  engine.LoadSceneNow("Military");
}

}  // namespace bench
