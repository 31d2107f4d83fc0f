#pragma once

#include "engine/core/Component.h"

namespace kx {
class Collider;
}

namespace content {

/// On a trigger volume under the world: a character that falls into it is put back at its
/// LastSafeSpot; a loose body is removed with the object it belongs to.
class FallCatcher : public kx::Component {
 public:
  void OnTriggerEnter(kx::Collider& other) override;
};

}  // namespace content
