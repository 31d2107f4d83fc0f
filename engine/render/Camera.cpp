/*
 * Picks the main camera from the scene's RenderScene list and hands the camera's pose, lens and
 * screen size to the shared projection functions.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderScene.h"

namespace kx {

Camera* Camera::Main() {
  if (!Engine::HasCurrent() || !Engine::Current().ActiveScene()) {
    return nullptr;
  }
  return Main(*Engine::Current().ActiveScene());
}

Camera* Camera::Main(const Scene& scene) {
  const RenderScene* lists = scene.FindSystem<RenderScene>();
  if (!lists || lists->Cameras().empty()) {
    return nullptr;
  }
  // With several tagged cameras the first in the list wins; with none, the first camera of all is
  // used.
  for (Camera* c : lists->Cameras()) {
    if (c->Object().CompareTag("MainCamera")) {
      return c;
    }
  }
  return lists->Cameras().front();
}

Vec2 Camera::ScreenSize() {
  return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

// Built afresh on each call, so it follows the object's movement and window resizes.
CameraView Camera::View() const {
  CameraView v;
  v.position = GetTransform().Position();
  v.rotation = GetTransform().Rotation();
  v.fieldOfView = _fieldOfView;
  v.nearPlane = _nearPlane;
  v.farPlane = _farPlane;
  Vec2 size = ScreenSize();
  v.screenWidth = size.x;
  v.screenHeight = size.y;
  return v;
}

Ray Camera::ScreenPointToRay(const Vec2& screenPoint) const {
  return kx::ScreenPointToRay(View(), screenPoint);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
  return kx::WorldToScreenPoint(View(), worldPoint);
}

// Enabling and disabling maintain the list that Main searches, which is why a disabled camera is
// not found.
void Camera::OnEnable() { GetScene().System<RenderScene>().Add(*this); }

void Camera::OnDisable() { GetScene().System<RenderScene>().Remove(*this); }

}  // namespace kx
