#pragma once

#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/math/Math.h"

namespace kx {

class Camera;
class DirectionalLight;
class MeshRenderer;
class ParticleEffect;
class SkinnedMeshRenderer;
class Terrain;
struct UiDrawList;

/// How fog thickens with distance.
enum class FogMode { Linear, Exponential };

/// Scene-wide look: fog, ambient light and the sky gradient.
struct RenderSettings {
  /// Fog on or off.
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Vec3 fogColor{0.7f, 0.75f, 0.8f};
  /// Linear fog: distance where it starts and where it is full, world units.
  float fogStart = 30.0f;
  float fogEnd = 300.0f;
  /// Exponential fog: density per world unit.
  float fogDensity = 0.01f;
  /// Light that reaches every surface, added to the sun.
  Vec3 ambientLight{0.35f, 0.38f, 0.45f};
  /// Sky gradient: colour at the horizon and straight up.
  Vec3 skyHorizon{0.75f, 0.82f, 0.9f};
  Vec3 skyZenith{0.25f, 0.45f, 0.8f};
  /// Draw the sky gradient (false: clear to the camera's clear colour).
  bool sky = true;
};

/// The per-scene drawing lists: what the renderer draws this frame. Components register
/// themselves while enabled; the user-interface layer submits its draw lists every frame.
class RenderScene : public SceneSystem {
 public:
  /// Scene look settings (fog, ambient light, sky).
  RenderSettings& Settings() { return _settings; }
  const RenderSettings& Settings() const { return _settings; }

  /// Queues a user-interface draw list for this frame, drawn after the world in submit
  /// order. The list must stay alive until the frame has been drawn.
  void SubmitUi(const UiDrawList* list);
  /// The lists submitted this frame, in order.
  const std::vector<const UiDrawList*>& UiLists() const { return _uiLists; }

  /// Registration of the drawable components (from their OnEnable / OnDisable).
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(DirectionalLight& l);
  void Remove(DirectionalLight& l);
  void Add(ParticleEffect& p);
  void Remove(ParticleEffect& p);
  void Add(Terrain& t);
  void Remove(Terrain& t);
  void Add(SkinnedMeshRenderer& r);
  void Remove(SkinnedMeshRenderer& r);

  const std::vector<MeshRenderer*>& MeshRenderers() const { return _meshRenderers; }
  /// Enabled cameras, in the order they were enabled.
  const std::vector<Camera*>& Cameras() const { return _cameras; }
  const std::vector<DirectionalLight*>& Lights() const { return _lights; }
  const std::vector<ParticleEffect*>& Particles() const { return _particles; }
  const std::vector<Terrain*>& Terrains() const { return _terrains; }
  const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderers() const { return _skinnedMeshRenderers; }

  /// Particle simulation runs after the late frame updates.
  void OnAfterLateUpdate() override;
  /// Forgets the user-interface lists of the frame that has just been drawn.
  void OnFrameEnd() override;

 private:
  RenderSettings _settings;
  std::vector<const UiDrawList*> _uiLists;
  std::vector<MeshRenderer*> _meshRenderers;
  std::vector<Camera*> _cameras;
  std::vector<DirectionalLight*> _lights;
  std::vector<ParticleEffect*> _particles;
  std::vector<Terrain*> _terrains;
  std::vector<SkinnedMeshRenderer*> _skinnedMeshRenderers;
};

}  // namespace kx
