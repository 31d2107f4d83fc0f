#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace kx {
class Camera;
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace kx

namespace Korvex {
class PlayerBehaviour;
}  // namespace Korvex

namespace content {

/// Fades the followed character out as the camera comes close to its head (a wall at his
/// back pulls the camera in), so the view is never filled by the inside of his head.
/// Runs after the camera has been placed; the character's shadow stays.
class CharacterFade : public kx::Component {
 public:
  /// The character whose meshes fade (all renderers under it, guns included).
  kx::Ref<kx::SceneObject> _target;
  /// The point the distance is measured from, usually the head bone.
  kx::Ref<kx::SceneObject> _head;
  /// At this distance from the head and further the character is fully drawn, m.
  float _visibleDistance = 1.0f;
  /// At this distance and closer he is not drawn at all, m.
  float _hiddenDistance = 0.45f;

  /// The opacity given to the character's meshes this frame, 0..1.
  float Opacity() const { return _opacity; }

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  kx::Ref<kx::Camera> _camera;
  // While his gun is on the scope's hands the body is hidden and the camera at his head:
  // the gun in front of the eye stays drawn.
  kx::Ref<Korvex::PlayerBehaviour> _player;
  std::vector<kx::Ref<kx::MeshRenderer>> _renderers;
  std::vector<kx::Ref<kx::SkinnedMeshRenderer>> _bodies;
  float _opacity = 1.0f;
};

}  // namespace content
