#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
class CharacterCapsule;
}

namespace content {

/// Remembers where a character last stood on the ground, so that one who falls out of
/// the world can be put back there.
class LastSafeSpot : public kx::Component {
 public:
  /// The feet's last grounded position, world units.
  const kx::Vec3& Spot() const { return _spot; }
  /// Puts the character back on its spot and cancels the fall it was in.
  void PutBack();

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  kx::Ref<kx::CharacterCapsule> _capsule;
  kx::Vec3 _spot{0.0f};
};

}  // namespace content
