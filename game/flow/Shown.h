#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Korvex {

/// Shows or hides an interface element or prop that the scene may have left unset or removed.
inline void SetShown(const kx::Ref<kx::SceneObject>& object, bool shown) {
  if (kx::SceneObject* o = object.Get()) {
    o->SetActive(shown);
  }
}

/// Shows or hides every object of a group, passing over the unset and the removed.
inline void SetAllShown(const std::vector<kx::Ref<kx::SceneObject>>& group, bool shown) {
  for (const auto& o : group) {
    SetShown(o, shown);
  }
}

}  // namespace Korvex
