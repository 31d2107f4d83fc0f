/*
 * Keeps surface marks in a fixed ring of slots: spawning writes at a moving cursor, and the late
 * update ages live slots and frees expired ones.
 */
#include "engine/render/DecalSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace kx {

DecalSystem::DecalSystem() { SetCapacity(kDefaultCapacity); }

void DecalSystem::SetCapacity(size_t capacity) {
  _decals.assign(std::max<size_t>(1, capacity), Decal{});
  _next = 0;
  _active = 0;
}

void DecalSystem::Spawn(const Vec3& position, const Vec3& normal, float size, float lifetime,
                        const Vec4& color) {
  Vec3 n = SafeNormalize(normal);
  // A normalized vector has squared length 1, so a result under 0.5 means the input gave no usable
  // direction.
  if (glm::dot(n, n) < 0.5f) {
    n = kVecUp;
  }
  Decal& d = _decals[_next];
  if (!d.alive) {
    ++_active;
  }
  d = Decal{position, n, size, 0.0f, std::max(0.0f, lifetime), color, true};
  _next = (_next + 1) % _decals.size();
}

void DecalSystem::OnAfterLateUpdate() {
  float dt = Time::DeltaTime();
  for (Decal& d : _decals) {
    if (!d.alive) {
      continue;
    }
    d.age += dt;
    if (d.age >= d.lifetime) {
      d.alive = false;
      --_active;
    }
  }
}

}  // namespace kx
