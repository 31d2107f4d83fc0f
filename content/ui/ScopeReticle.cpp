/*
 * Shows a scope picture over the screen while the player aims through a scoped gun, and moves it
 * with the gun. The reticle images are drawn in code, one per style, and BuildScopePicture turns
 * one into a hidden view with black surrounds. In each late update ScopeReticle finds the picture
 * paired with the held gun, switches views only when that changes, and places the shown one where
 * the gun's line meets the screen. Without a player, a canvas or a main camera it logs an error at
 * start and does nothing after.
 */
#include "content/ui/ScopeReticle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/ui/UiKit.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace content {

namespace {

using kx::Vec2;

// Side of the round view, reference units: nearly the screen's height.
constexpr float kViewSize = 1040.0f;
// How far ahead of the eye the gun's line is taken, metres: the sway shifts the picture by
// its offset seen at this distance.
constexpr float kLineAhead = 1.0f;

kx::ImageData ReticleImage(ReticleStyle style) {
  kx::ImageData img;
  img.width = img.height = 512;
  img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 0);
  // The middle of 512 pixels falls between numbers 255 and 256, so no pixel is nearer than 0.5 to
  // either axis. The test below 0.9 therefore gives lines two pixels wide.
  const float c = 255.5f;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
      const float r = std::sqrt(dx * dx + dy * dy) / 256.0f;
      const float ax = std::fabs(dx), ay = std::fabs(dy);
      // The scope's edge: black outside, a soft dark rim just inside.
      float a = std::clamp((r - 0.93f) / 0.07f, 0.0f, 1.0f);
      a = std::max(a, r > 0.999f ? 1.0f : 0.0f);
      const bool onLine = ax < 0.9f || ay < 0.9f;
      bool mark = onLine;
      if (style == ReticleStyle::Duplex) {
        // Beyond half the radius the lines thicken to eight pixels.
        mark = mark || ((ax < 4.0f || ay < 4.0f) && r > 0.5f);
      } else {
        const float along = std::max(ax, ay) / 256.0f;
        // Ticks repeat every 0.1 of the radius, at 0.15, 0.25 and so on, each about three pixels
        // thick. At 0.155 the remainder is 0.005 and a tick is drawn; at 0.17 it is 0.02 and none
        // is.
        const float tick = std::fmod(along + 0.05f, 0.1f);
        mark = mark ||
               ((ax < 7.0f || ay < 7.0f) && std::min(ax, ay) < 0.9f + 6.0f && tick < 0.012f && along > 0.05f);
        mark = mark || r * 256.0f < 3.5f;
      }
      if (mark) {
        a = std::max(a, 0.92f);
      }
      // Only alpha is written; the colour bytes stay 0.
      img.rgba[static_cast<size_t>((y * img.width + x) * 4 + 3)] = static_cast<uint8_t>(a * 255.0f);
    }
  }
  return img;
}

const kx::ImageData& Reticle(ReticleStyle style) {
  // Both images are built on the first call and last until the program ends, which matters because
  // sprites are given a pointer to them.
  static const kx::ImageData duplex = ReticleImage(ReticleStyle::Duplex);
  static const kx::ImageData milDot = ReticleImage(ReticleStyle::MilDot);
  return style == ReticleStyle::Duplex ? duplex : milDot;
}

}  // namespace

kx::UiRect& BuildScopePicture(kx::Scene& scene, kx::Canvas& canvas, ReticleStyle style) {
  kx::UiRect& view = ui::Element(scene, "ScopePicture", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0),
                                 Vec2(kViewSize));
  auto& image = view.Object().AddComponent<kx::UiImage>();
  image.SetSprite(&Reticle(style));
  image.SetColor(kx::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  image.SetRaycastTarget(false);
  // Black beyond the round view to past any screen's edge, moving with it.
  const float far = 4000.0f;
  // Each side is anchored to one edge of the view and has its pivot on its own facing edge, so it
  // touches the view and reaches outward. The left and right ones are 4000 high and cover the
  // corners, so top and bottom need only the view's width.
  const struct {
    Vec2 anchor, pivot, size;
  } sides[] = {{Vec2(0.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(far, far)},
               {Vec2(1.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(far, far)},
               {Vec2(0.5f, 1.0f), Vec2(0.5f, 0.0f), Vec2(kViewSize, far)},
               {Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), Vec2(kViewSize, far)}};
  for (const auto& s : sides) {
    ui::Box(ui::Element(scene, "Surround", view, s.anchor, s.anchor, s.pivot, Vec2(0), s.size),
            kx::Vec4(0.0f, 0.0f, 0.0f, 1.0f))
        .SetRaycastTarget(false);
  }
  view.Object().SetActive(false);
  return view;
}

void ScopeReticle::OnStart() {
  _camera = kx::Camera::Main();
  if (!_player || !_canvas || !_camera) {
    kx::Log::Error("ScopeReticle: needs the player, a canvas and a main camera; no scope picture is shown.");
  }
}

kx::Vec2 ScopeReticle::PictureOffset(const Korvex::PlayerWeapon& gun) const {
  if (!gun.IsScoping()) {
    return Vec2(0.0f);  // the camera's scope alone: the picture sits still in the middle
  }
  // On the hands the picture is where the gun's line points: the kicked or swayed gun moves it.
  const kx::Transform& cam = _camera->GetTransform();
  kx::Vec3 along = cam.Position() + gun.GetTransform().Forward() * kLineAhead;
  if (const kx::Transform* sway = _sway.Get()) {
    const kx::Transform* mount = sway->Parent();
    // Only the shift from the rest position counts. It is turned into world space as a direction,
    // so the mount's own position is not added.
    const kx::Vec3 off = sway->LocalPosition() - _swayRest;
    along += mount ? mount->TransformDirection(off) : off;
  }
  const kx::Vec3 screen = _camera->WorldToScreenPoint(along);
  // A point behind the camera has no usable place on screen, so the picture stays centred.
  if (screen.z <= 0.0f) {
    return Vec2(0.0f);
  }
  const Vec2 size = kx::Camera::ScreenSize();
  // From pixels off the screen's centre to canvas units: 40 pixels at a scale factor of 0.5 become
  // 80 units.
  return (Vec2(screen.x, screen.y) - size * 0.5f) / _canvas->ScaleFactor();
}

void ScopeReticle::OnLateUpdate() {
  if (!_player || !_canvas || !_camera) {
    return;
  }
  const Korvex::PlayerWeapon* held = _player->IsScoping() ? _player->CurrentWeaponBehaviour() : nullptr;
  kx::UiRect* show = nullptr;
  for (const Picture& p : _pictures) {
    // The test on held matters: without it, an entry whose gun reference is empty would match when
    // no gun is scoped.
    if (held && p.gun.Get() == held) {
      show = p.rect.Get();
    }
  }
  if (show != _shown) {
    if (_shown) {
      _shown->Object().SetActive(false);
    }
    if (show) {
      show->Object().SetActive(true);
    }
    _shown = show;
  }
  if (show) {
    // Updated each frame while shown, even when the picture itself has not changed, since kick and
    // sway keep moving the gun.
    _offset = PictureOffset(*held);
    show->SetAnchoredPosition(_offset);
  }
}

void ScopeReticle::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("reticle", _shown != nullptr);
  // Keeps the last offset after the picture is hidden, so read it together with the flag above.
  trace.Field("reticleOffset", kx::Vec3(_offset, 0.0f));
}

}  // namespace content
