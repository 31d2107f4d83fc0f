#pragma once

namespace kx {

class Scene;

/// A per-scene engine service (physics world, animation, rendering lists, user interface)
/// that the frame loop calls at fixed points. Made on demand by Scene::System<T>().
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Systems run in ascending order; ties in creation order.
  virtual int Order() const { return 0; }
  /// After platform events, before any component hook (user-interface pointer events).
  virtual void OnFrameBegin() {}
  /// After the components' physics-step hooks, once per physics step; step in seconds.
  virtual void OnPhysicsStep(float step) { (void)step; }
  /// After frame updates, routines and delayed calls (animation, root motion, IK).
  virtual void OnAfterUpdate() {}
  /// After late frame updates (drawing lists, sound positions).
  virtual void OnAfterLateUpdate() {}
  /// At the end of the frame, after removals.
  virtual void OnFrameEnd() {}

  Scene& GetScene() const { return *_scene; }

 private:
  friend class Scene;
  Scene* _scene = nullptr;
};

}  // namespace kx
