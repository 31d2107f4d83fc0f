#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {

class Scene;
class SceneObject;
class Transform;
struct ObjectTemplate;

/// A scene's pools of template copies: hidden copies handed out by Create and taken back by
/// Remove, so that short-lived objects cost no building while playing. Each hand-out is a new
/// life of the copy (see Scene::Prewarm for what that means to references).
class ObjectPools {
 public:
  explicit ObjectPools(Scene& scene) : _scene(scene) {}
  ObjectPools(const ObjectPools&) = delete;
  ObjectPools& operator=(const ObjectPools&) = delete;

  /// Builds count hidden copies of a template and starts its pool.
  void Prewarm(const ObjectTemplate& tmpl, int count);
  /// A copy of a pooled template at a world pose (a resting one, or a fresh one when the
  /// pool is dry), or nullptr when the template has no pool.
  SceneObject* Create(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                      Transform* parent);
  /// Takes a pooled copy back: what was hung on it goes its own way, its components' life
  /// ends, and it rests hidden until handed out again.
  void Recycle(SceneObject& root);
  /// Copies of the template resting in its pool.
  int Free(const ObjectTemplate& tmpl) const;
  /// Copies built for the template's pool (prewarmed and grown).
  int Built(const ObjectTemplate& tmpl) const;

 private:
  struct Pool {
    // Raw: resting copies are gone to references, and only the scene's teardown destroys them.
    std::vector<SceneObject*> free;
    Vec3 scale{1.0f};
    int built = 0;
  };

  void Join(SceneObject& root, const ObjectTemplate& tmpl, Pool& pool);
  void HandOut(SceneObject& copy, const Pool& pool, const Vec3& position, const Quat& rotation,
               Transform* parent);
  // Starts a life for every part of the copy, and makes what its set-up hung on it a part.
  void BeginLives(SceneObject& root);
  void SetLives(SceneObject& root, void (LifeToken::*change)());

  Scene& _scene;
  std::unordered_map<const ObjectTemplate*, Pool> _pools;
  std::vector<SceneObject*> _recycleParts;
  std::vector<SceneObject*> _recycleForeign;
  int _recycleDepth = 0;
  std::vector<SceneObject*> _walkStack;
};

}  // namespace kx
