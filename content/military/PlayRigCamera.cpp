#include "content/military/PlayRigParts.h"

#include "content/camera/CharacterFade.h"
#include "content/camera/ShoulderSwap.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/camera/TPSCamera.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"

namespace content::playrig {

namespace {

// The framing: the character stands left of the crosshair, whole from head to feet on
// level ground, and the crosshair is over the world beside his right shoulder. The pivot
// orbits at shoulder height; the camera hangs behind it, a little above and to the right.
constexpr float kPivotHeight = 1.4f;
const kx::Vec3 kCameraOffset{0.8f, 0.2f, -3.1f};
constexpr float kFieldOfView = 62.0f;

}  // namespace

Korvex::TPSCamera& BuildCameraRig(kx::Scene& scene, Korvex::PlayerBehaviour& player,
                                  Korvex::InputController& input, float startYaw) {
  kx::SceneObject& playerObject = player.Object();
  auto& rig = scene.CreateObject("CameraRig");
  auto& camera = rig.AddComponent<Korvex::TPSCamera>();
  rig.GetTransform().SetPosition(playerObject.GetTransform().Position());
  auto& pivot = scene.CreateObject("Pivot", &rig.GetTransform());
  pivot.GetTransform().SetLocalPosition(kx::Vec3(0.0f, kPivotHeight, 0.0f));
  pivot.GetTransform().SetRotation(kx::Euler(0.0f, startYaw, 0.0f));
  auto& mainCamera = scene.CreateObject("Main Camera", &pivot.GetTransform());
  mainCamera.SetTag("MainCamera");
  auto& cam = mainCamera.AddComponent<kx::Camera>();
  cam.SetNearPlane(0.1f);
  cam.SetFarPlane(1500.0f);
  cam.SetFieldOfView(kFieldOfView);
  mainCamera.AddComponent<kx::AudioListener>();
  camera._pivot = &pivot;
  camera._target = &playerObject;
  camera._playerCameraSettings._camPositionOffset = kCameraOffset;
  camera._playerCameraSettings._normalFieldOfView = kFieldOfView;
  camera._playerCameraSettings._wallLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  camera._carCameraSettings._wallLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  mainCamera.GetTransform().SetLocalPosition(kCameraOffset);
  player._cameraBehaviour = &camera;

  // The aim target sits far ahead of the camera along its view.
  auto& aim = scene.CreateObject("AimTarget", &mainCamera.GetTransform());
  aim.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 30.0f));
  player._ikSettings._lookAt = &aim.GetTransform();

  // Created after the camera, in its band: they work on the view it has just placed.
  auto& fade = rig.AddComponent<CharacterFade>();
  fade._target = &playerObject;
  if (auto* body = playerObject.GetComponent<kx::HumanoidRig>()) {
    fade._head = &body->Bone(kx::HumanBone::Head).Object();
  }
  auto& swap = rig.AddComponent<ShoulderSwap>();
  swap._camera = &camera;
  swap._input = &input;
  return camera;
}

}  // namespace content::playrig
