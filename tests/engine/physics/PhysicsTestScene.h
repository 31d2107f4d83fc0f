#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace kx::test {

/// A box collider on a new object at a world position.
inline BoxCollider& AddBox(Scene& scene, const Vec3& position, const Vec3& size, int layer = 0,
                           const char* name = "Box") {
  SceneObject& o = scene.CreateObject(name);
  o.SetLayer(layer);
  o.GetTransform().SetPosition(position);
  auto& box = o.AddComponent<BoxCollider>();
  box.SetSize(size);
  return box;
}

/// A dynamic box body.
inline RigidBody& AddBodyBox(Scene& scene, const Vec3& position, const Vec3& size, float mass = 1.0f) {
  BoxCollider& box = AddBox(scene, position, size, 0, "Body");
  auto& body = box.Object().AddComponent<RigidBody>();
  body.SetMass(mass);
  return body;
}

/// A flat terrain of a given size with its corner at a position.
inline TerrainCollider& AddTerrain(Scene& scene, const Vec3& corner, float size, int resolution,
                                   float height = 0.0f) {
  SceneObject& o = scene.CreateObject("Terrain");
  o.GetTransform().SetPosition(corner);
  auto& t = o.AddComponent<TerrainCollider>();
  t.SetData(std::make_shared<TerrainData>(TerrainData::Flat(resolution, size, height)));
  return t;
}

}  // namespace kx::test
