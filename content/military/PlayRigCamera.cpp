#include "content/military/PlayRigParts.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/camera/TPSCamera.h"
#include "game/player/PlayerBehaviour.h"

namespace content::playrig {

Korvex::TPSCamera& BuildCameraRig(kx::Scene& scene, Korvex::PlayerBehaviour& player, float startYaw) {
  kx::SceneObject& playerObject = player.Object();
  auto& rig = scene.CreateObject("CameraRig");
  auto& camera = rig.AddComponent<Korvex::TPSCamera>();

  // The rig follows the feet, the pivot orbits at shoulder height, the camera hangs behind
  // and to the right of it.
  rig.GetTransform().SetPosition(playerObject.GetTransform().Position());
  auto& pivot = scene.CreateObject("Pivot", &rig.GetTransform());
  pivot.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.55f, 0.0f));
  pivot.GetTransform().SetRotation(kx::Euler(0.0f, startYaw, 0.0f));
  auto& mainCamera = scene.CreateObject("Main Camera", &pivot.GetTransform());
  mainCamera.SetTag("MainCamera");
  auto& cam = mainCamera.AddComponent<kx::Camera>();
  cam.SetNearPlane(0.1f);
  cam.SetFarPlane(1500.0f);
  mainCamera.AddComponent<kx::AudioListener>();
  camera._pivot = &pivot;
  camera._target = &playerObject;
  camera._playerCameraSettings._camPositionOffset = kx::Vec3(0.55f, 0.25f, -2.6f);
  camera._playerCameraSettings._wallLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  camera._carCameraSettings._wallLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  mainCamera.GetTransform().SetLocalPosition(camera._playerCameraSettings._camPositionOffset);
  player._cameraBehaviour = &camera;

  // The aim target sits far ahead of the camera along its view.
  auto& aim = scene.CreateObject("AimTarget", &mainCamera.GetTransform());
  aim.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 30.0f));
  player._ikSettings._lookAt = &aim.GetTransform();
  return camera;
}

}  // namespace content::playrig
