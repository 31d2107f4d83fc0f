#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
class Camera;
class Canvas;
class Scene;
class Transform;
class UiRect;
}  // namespace kx

namespace Korvex {
class PlayerBehaviour;
class PlayerWeapon;
}  // namespace Korvex

namespace content {

/// How a scope's reticle is drawn.
enum class ReticleStyle {
  /// A thin cross with heavy posts from the edge: quick to find on a far target.
  Duplex,
  /// A thin cross with range ticks and a centre dot.
  MilDot,
};

/// The picture through a gun's scope: a black surround with a round view and a reticle,
/// shown only while the player looks through that gun's scope. On the hands rig it sits
/// where the gun points, so the kick of a shot and the sway against the look move it.
class ScopeReticle : public kx::Component {
 public:
  struct Picture {
    kx::Ref<Korvex::PlayerWeapon> gun;
    kx::Ref<kx::UiRect> rect;
  };

  kx::Ref<Korvex::PlayerBehaviour> _player;
  kx::Ref<kx::Canvas> _canvas;
  /// The rig's swaying mount and its rest position in its parent.
  kx::Ref<kx::Transform> _sway;
  kx::Vec3 _swayRest{0.0f};
  std::vector<Picture> _pictures;

  void OnStart() override;
  void OnLateUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// Where the picture is centred, reference units from the screen centre.
  const kx::Vec2& Offset() const { return _offset; }
  /// The picture shown now, or nullptr.
  const kx::UiRect* Shown() const { return _shown; }

 private:
  kx::Vec2 PictureOffset(const Korvex::PlayerWeapon& gun) const;

  kx::Ref<kx::Camera> _camera;
  kx::UiRect* _shown = nullptr;
  kx::Vec2 _offset{0.0f};
};

/// A scope picture of the style under a canvas, hidden; add it to a ScopeReticle's pictures.
kx::UiRect& BuildScopePicture(kx::Scene& scene, kx::Canvas& canvas, ReticleStyle style);

}  // namespace content
