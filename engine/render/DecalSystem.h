#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/math/Math.h"

namespace kx {

/// Marks stuck flat on surfaces (bullet holes), from a pool: when it is full the oldest
/// mark makes way. Per scene: scene.System<DecalSystem>().
class DecalSystem : public SceneSystem {
 public:
  /// One mark.
  struct Decal {
    Vec3 position;
    /// Unit normal of the surface the mark lies on.
    Vec3 normal;
    /// Width, world units.
    float size;
    /// Seconds lived and seconds to live (it fades over the last quarter).
    float age;
    float lifetime;
    Vec4 color;
    bool alive;
  };

  /// Pool size of a new system.
  static constexpr size_t kDefaultCapacity = 256;

  DecalSystem();

  /// Places a mark on a surface; lifetime in seconds of game time.
  void Spawn(const Vec3& position, const Vec3& normal, float size, float lifetime,
             const Vec4& color = Vec4(0.06f, 0.05f, 0.05f, 0.9f));
  /// Changes the pool size (drops every mark).
  void SetCapacity(size_t capacity);
  size_t Capacity() const { return _decals.size(); }
  /// Marks alive now.
  size_t ActiveCount() const { return _active; }
  /// The pool; only entries with alive set are drawn.
  const std::vector<Decal>& Decals() const { return _decals; }

  /// Ages the marks after the late frame updates.
  void OnAfterLateUpdate() override;

 private:
  std::vector<Decal> _decals;
  size_t _next = 0;
  size_t _active = 0;
};

}  // namespace kx
