#include "content/missions/CameraFollower.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace content::missions {

void CameraFollower::OnLateUpdate() {
  // Looked up again only when the camera it had is gone or off (a camera switch).
  if (!_camera || !_camera->IsActiveAndEnabled()) {
    _camera = kx::Camera::Main(GetScene());
    if (!_camera) {
      return;
    }
  }
  const kx::Transform& view = _camera->GetTransform();
  kx::Vec3 ahead = view.Forward();
  ahead.y = 0.0f;
  ahead = kx::SafeNormalize(ahead) * _lead;
  GetTransform().SetPosition(view.Position() + _offset + ahead);
}

}  // namespace content::missions
