/*
 * Assembles the play scene's world in one call: render settings and sun first, then the terrain,
 * then the pieces that stand on it. Every builder after the terrain takes it as its ground, so the
 * terrain has to come before them. The caller gets the start pose and a plain pointer to that same
 * terrain, good only while the terrain exists.
 */
#include "content/military/MilitaryWorld.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

// A clear, bright afternoon: warm low sun from behind the start point's left shoulder.
void BuildSkyAndSun(kx::Scene& scene) {
  kx::RenderSettings& settings = scene.System<kx::RenderScene>().Settings();
  settings.sky = true;
  settings.skyHorizon = kx::Vec3(0.78f, 0.86f, 0.93f);
  settings.skyZenith = kx::Vec3(0.28f, 0.5f, 0.86f);
  settings.fog = true;
  settings.fogMode = kx::FogMode::Linear;
  settings.fogColor = kx::Vec3(0.78f, 0.85f, 0.92f);
  // Linear fog leaves things nearer than 140 units clear and covers them fully from 850; at 495,
  // halfway, a surface is half fog colour. The colour is close to the sky's horizon, so far ground
  // fades into it.
  settings.fogStart = 140.0f;
  settings.fogEnd = 850.0f;
  settings.ambientLight = kx::Vec3(0.36f, 0.4f, 0.47f);

  kx::SceneObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(kx::Vec3(42.0f, 28.0f, 0.0f));
  auto& light = sun.AddComponent<kx::DirectionalLight>();
  light.SetColor(kx::Vec3(1.0f, 0.94f, 0.82f));
  light.SetIntensity(1.0f);
  light.SetShadows(true);
  light.SetShadowDistance(80.0f);
  light.SetShadowStrength(0.8f);
}

}  // namespace

MilitaryWorld BuildMilitaryWorld(kx::Scene& scene) {
  kx::SceneBuildScope build(scene);
  BuildSkyAndSun(scene);
  kx::Terrain& terrain = BuildMilitaryTerrain(scene);
  BuildMilitaryBase(scene, terrain);
  BuildMilitaryVillage(scene, terrain);
  BuildMilitaryOutpost(scene, terrain);
  BuildMilitarySnowCamp(scene, terrain);
  BuildMilitaryWestCamp(scene, terrain);
  BuildMilitaryScenery(scene, terrain);
  BuildMilitaryEdge(scene, terrain);
  // Facing +z looks down the practice yard towards the range.
  return MilitaryWorld{kMilitaryStart, 0.0f, &terrain};
}

}  // namespace content
