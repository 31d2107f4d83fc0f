/*
 * Supplies the object templates for bullet strikes on ground, metal and concrete, and for the mark
 * a bullet leaves. Each template is a function-local static, built on the first call and then
 * shared by reference. It pairs a name with a function that furnishes a root object: impacts hang
 * particle children on the root, while the bullet hole draws a mesh on the root itself.
 */
#include "content/weapons/Impacts.h"

#include <memory>

#include "content/effects/ParticlePresets.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"

namespace content::weapons {

namespace {

// The effect sits on a child turned so that its forward (the emission axis) is the
// impact's up, the surface normal.
void AddBurst(kx::SceneObject& root, const kx::ParticleSettings& settings) {
  auto& burst = root.GetScene().CreateObject("Burst", &root.GetTransform());
  // This turn takes local +z (0, 0, 1) to +y (0, 1, 0); keeping it on the child leaves the root's
  // rotation free to follow the surface.
  burst.GetTransform().SetLocalRotation(kx::Euler(-90.0f, 0.0f, 0.0f));
  burst.AddComponent<kx::ParticleEffect>(settings);
}

kx::ParticleSettings Dust(const kx::Vec4& color) {
  kx::ParticleSettings s = effects::Dust();
  s.looping = false;
  s.playOnStart = true;
  s.duration = 0.6f;
  s.burst = 10;
  // With no steady rate, the dust comes from the burst alone, and its 10 particles fit under the
  // cap of 12.
  s.rate = 0.0f;
  s.maxParticles = 12;
  s.spread = 35.0f;
  s.colorStart = color;
  // Only alpha changes, so the dust fades out in its own colour.
  s.colorEnd = kx::Vec4(color.x, color.y, color.z, 0.0f);
  return s;
}

kx::ParticleSettings Sparks() {
  kx::ParticleSettings s = effects::Sparks();
  s.looping = false;
  s.playOnStart = true;
  s.duration = 0.4f;
  s.burst = 14;
  s.rate = 0.0f;
  s.maxParticles = 16;
  s.spread = 50.0f;
  return s;
}

}  // namespace

const kx::ObjectTemplate& GroundImpact() {
  static const kx::ObjectTemplate t{"GroundImpact", [](kx::SceneObject& root) {
                                      AddBurst(root, Dust({0.45f, 0.38f, 0.28f, 0.9f}));
                                    }};
  return t;
}

const kx::ObjectTemplate& MetalImpact() {
  static const kx::ObjectTemplate t{"MetalImpact", [](kx::SceneObject& root) { AddBurst(root, Sparks()); }};
  return t;
}

const kx::ObjectTemplate& ConcreteImpact() {
  static const kx::ObjectTemplate t{"ConcreteImpact", [](kx::SceneObject& root) {
                                      AddBurst(root, Dust({0.7f, 0.7f, 0.68f, 0.9f}));
                                      // A second child carries the sparks, because each effect
                                      // takes a single set of settings.
                                      AddBurst(root, Sparks());
                                    }};
  return t;
}

const kx::ObjectTemplate& BulletHole() {
  // The mesh is built once and shared by the marks; its 0.004 lift along the normal keeps it from
  // lying in the same plane as the surface and flickering.
  static const std::shared_ptr<const kx::Mesh> mark = std::make_shared<kx::Mesh>(
      kx::MeshBuilder::Transformed(kx::MeshBuilder::Plane(0.07f, 0.07f, 1, 1, kx::Vec4(1.0f)),
                                   kx::MeshBuilder::Trs(kx::Vec3(0.0f, 0.004f, 0.0f), kx::Vec3(0.0f))));
  static const kx::ObjectTemplate t{"BulletHole", [](kx::SceneObject& root) {
                                      kx::Material m;
                                      m.color = kx::Vec4(0.06f, 0.05f, 0.05f, 1.0f);
                                      m.unlit = true;
                                      auto& r = root.AddComponent<kx::MeshRenderer>(mark, m);
                                      r.SetCastShadows(false);
                                    }};
  return t;
}

}  // namespace content::weapons
