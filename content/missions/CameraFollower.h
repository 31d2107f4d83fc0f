#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
class Camera;
}

namespace content::missions {

/// Keeps its object at the main camera plus an offset (world axes) and a lead ahead along
/// the camera's level heading, so that an effect around the view (snowfall) goes wherever
/// the player looks from and fills what he sees.
class CameraFollower : public kx::Component {
 public:
  /// Offset in world axes, and lead ahead in world units.
  CameraFollower(const kx::Vec3& offset, float lead) : _offset(offset), _lead(lead) {}

  void OnLateUpdate() override;

 private:
  kx::Vec3 _offset;
  float _lead;
  kx::Ref<kx::Camera> _camera;
};

}  // namespace content::missions
