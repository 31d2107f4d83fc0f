/*
 * Builds the HUD on one canvas and returns pointers to the parts that other systems drive.
 * BuildHud clears a Hud, then passes it through one builder per group, and each fills in its own
 * fields; the order of the calls matters, as what is made first lies underneath. The radar disc,
 * the edge glow and the hit tick are drawn pixel by pixel into images made on first use and shared
 * from then on. Parts that appear only on an event start hidden, either inactive or with zero
 * alpha.
 */
#include "content/military/PlayRigParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/ui/KeyHelpLabel.h"
#include "content/ui/UiKit.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/flow/Tags.h"
#include "game/radar/Radar.h"

namespace content::playrig {

namespace {
using kx::Vec2;
using ui::Box;
// Width of the crosshair's outline round each bar, reference units.
constexpr float kOutline = 2.0f;
const kx::Vec4 kOutlineColor{0.0f, 0.0f, 0.0f, 0.7f};
using ui::Element;
using ui::Label;

// Four short bars around the screen centre, white, or red over an enemy, each on a dark
// outline so that it reads over snow and sky as well as over dark ground.
void BuildCrosshair(kx::Scene& scene, kx::Canvas& canvas, Hud& hud) {
  kx::UiRect& cross =
      Element(scene, "Crosshair", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(64, 64));
  hud.crosshair = &cross.Object();
  // Each entry is an offset from the centre and a size. A bar 20 long centred 18 out covers 8 to
  // 28, which leaves a gap of 8 on each side of the exact aim point.
  const Vec2 bars[4][2] = {{Vec2(0, 18), Vec2(4, 20)},
                           {Vec2(0, -18), Vec2(4, 20)},
                           {Vec2(18, 0), Vec2(20, 4)},
                           {Vec2(-18, 0), Vec2(20, 4)}};
  kx::UiImage* aims[2] = {};
  const kx::Vec4 aimColors[2] = {ui::kText, kx::Vec4(0.95f, 0.15f, 0.1f, 1.0f)};
  // Two full copies of the crosshair lie on top of each other, one per colour, so that changing
  // the aim's state only means showing one and hiding the other.
  for (int k = 0; k < 2; ++k) {
    kx::UiRect& aim = ui::Fill(scene, k == 0 ? "PeacefulAim" : "EnemyAim", cross);
    aims[k] = &aim.Object().AddComponent<kx::UiImage>();
    // The parent image is fully transparent; only the outlines and bars under it are seen.
    aims[k]->SetColor(kx::Vec4(0.0f));
    aims[k]->SetRaycastTarget(false);
    // All the outlines are made before the bars, so no outline can cover a bar. Each is wider by
    // kOutline on both sides: a 4 by 20 bar gets an 8 by 24 outline.
    for (const auto& b : bars) {
      Box(Element(scene, "Outline", aim, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), b[0],
                  b[1] + Vec2(2.0f * kOutline)),
          kOutlineColor)
          .SetRaycastTarget(false);
    }
    for (const auto& b : bars) {
      Box(Element(scene, "Bar", aim, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), b[0], b[1]), aimColors[k])
          .SetRaycastTarget(false);
    }
  }
  hud.peacefulAim = aims[0];
  hud.enemyAim = aims[1];
  // The peaceful aim is the one shown at the start.
  aims[1]->Object().SetActive(false);
}

// Health top left; ammunition bottom right as "reserve/magazine", the gun's name on it.
void BuildGauges(kx::Scene& scene, kx::Canvas& canvas, Hud& hud) {
  kx::UiRect& count =
      Element(scene, "BulletCount", canvas, Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-24, 24), Vec2(300, 80));
  Box(count, ui::kShade).SetRaycastTarget(false);
  hud.bulletCount = &Label(scene, count, "", 56, kx::TextAlignH::Center, kx::FontStyle::Bold);
  hud.bulletPanel = &count.Object();
  // Sits just above the bullet count: that box starts 24 from the bottom and is 80 high, so its
  // top is at 104, and 108 leaves a gap of 4.
  kx::UiRect& gun =
      Element(scene, "GunName", canvas, Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-24, 108), Vec2(300, 48));
  Box(gun, ui::kShade).SetRaycastTarget(false);
  hud.gunName = &Label(scene, gun, "", 32, kx::TextAlignH::Center);
  hud.gunName->SetColor(ui::kAccent);
  hud.gunPanel = &gun.Object();

  kx::UiRect& health =
      Element(scene, "HealthBar", canvas, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(24, -24), Vec2(420, 28));
  Box(health, ui::kShade);
  // Stretched over the bar's box but 8 smaller each way, 412 by 20, so the dark box shows as a
  // border.
  kx::UiRect& fill = Element(scene, "Fill", health, Vec2(0), Vec2(1), Vec2(0, 0.5f), Vec2(0), Vec2(-8, -8));
  Box(fill, kx::Vec4(0.2f, 0.8f, 0.3f, 1.0f)).SetRaycastTarget(false);
  hud.healthBar = &health.Object().AddComponent<kx::UiSlider>();
  // The value is health on a scale of 0 to 100, and the bar starts full. It is a display only, so
  // the player can't drag it.
  hud.healthBar->SetRange(0.0f, 100.0f);
  hud.healthBar->SetFillRect(&fill);
  hud.healthBar->SetValueWithoutNotify(100.0f);
  hud.healthBar->SetInteractable(false);
}

void BuildPrompts(kx::Scene& scene, kx::Canvas& canvas, Hud& hud) {
  // The two prompts can show together: this one covers 105 to 175 below the centre and the car
  // prompt 185 to 255, so 10 units stay free between them.
  kx::UiRect& reload = Element(scene, "ReloadPrompt", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f),
                               Vec2(0, -140), Vec2(520, 70));
  Box(reload, ui::kShade).SetRaycastTarget(false);
  hud.reloadPromptText =
      &Label(scene, reload, "Press R to reload", 40, kx::TextAlignH::Center, kx::FontStyle::Bold);
  hud.reloadPromptText->SetColor(ui::kAccent);
  hud.reloadPrompt = &reload.Object();
  hud.reloadPrompt->SetActive(false);

  kx::UiRect& car =
      Element(scene, "CarPrompt", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, -220), Vec2(520, 70));
  Box(car, ui::kShade).SetRaycastTarget(false);
  // Left empty here. BuildPlayRig hands this text to the desktop controller when that scheme is in
  // use.
  hud.carPromptText = &Label(scene, car, "", 40, kx::TextAlignH::Center);
  hud.carPrompt = &car.Object();
  hud.carPrompt->SetActive(false);

  // Top right, clear of the character, who stands in the lower left of the view.
  kx::UiRect& help =
      Element(scene, "KeyHelp", canvas, Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(-24, -24), Vec2(660, 116));
  Box(help, ui::kShade).SetRaycastTarget(false);
  auto& helpLabel = help.Object().AddComponent<KeyHelpLabel>();
  helpLabel._keysText =
      "WASD move  Shift run  Space jump  C crouch\nClick fire  1-9 guns  R reload  G grenade\nV shoulder  "
      "Esc pause";
  helpLabel._padText =
      "L stick move  L3 run  A jump  B crouch\nRT fire  LT scope  X reload  Y grenade\nLB RB guns  D-pad up "
      "use  "
      "Start pause";
  helpLabel._keysDrivingText = "W S throttle  A D steer  B brake\nF get out  V shoulder  Esc pause";
  helpLabel._padDrivingText = "RT gas  LT reverse  L stick steer\nB brake  D-pad up get out  Start pause";
  helpLabel._text = &Label(scene, help, helpLabel._keysText.c_str(), 26, kx::TextAlignH::Left);
  hud.help = &help.Object();
}

// The radar: a dark disc with two range rings, the player a white arrow at its centre
// pointing up (the radar turns with him), under the health bar.
const kx::ImageData& RadarDisc() {
  // Static, so the pixels are made once and outlive every scene; the radar's image is given a
  // pointer to them, not a copy of its own.
  static const kx::ImageData img = [] {
    kx::ImageData d;
    d.width = d.height = 256;
    d.rgba.assign(static_cast<size_t>(d.width * d.height * 4), 0);
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        // The centre of 256 pixels lies between 127 and 128, hence 127.5. Rows run downwards, so
        // dy is turned round to make up positive, which the arrow's test relies on.
        const float dx = static_cast<float>(x) - 127.5f, dy = 127.5f - static_cast<float>(y);
        const float r = std::sqrt(dx * dx + dy * dy);
        // Pixels outside the disc keep the zero alpha they were filled with, so the square's
        // corners stay clear.
        if (r > 127.0f) {
          continue;
        }
        uint8_t* p = &d.rgba[static_cast<size_t>((y * d.width + x) * 4)];
        const bool rim = r > 121.0f;
        const bool ring = std::fabs(r - 42.0f) < 0.8f || std::fabs(r - 84.0f) < 0.8f;
        // The arrow: a small triangle pointing up at the centre.
        const bool arrow = dy > -8.0f && dy < 12.0f && std::fabs(dx) < (12.0f - dy) * 0.45f;
        // The first match wins, so the arrow lies over everything else. It narrows from a half
        // width of about 9 at dy -8 to a point at dy 12.
        const uint8_t shade = arrow ? 245 : rim ? 150 : ring ? 95 : 20;
        p[0] = shade;
        // Green is raised by 18 for a slight tint, so the plain disc is 20, 38, 20; the arrow is
        // left out and stays a neutral white. The cap keeps the sum within a byte.
        p[1] = static_cast<uint8_t>(arrow ? 245 : std::min(255, shade + 18));
        p[2] = shade;
        p[3] = arrow || rim ? 230 : ring ? 170 : 150;
      }
    }
    return d;
  }();
  return img;
}

void BuildRadar(kx::Scene& scene, kx::Canvas& canvas, Hud& hud) {
  // The health bar ends 52 below the top edge, so starting at 68 leaves a gap of 16.
  kx::UiRect& rect =
      Element(scene, "Radar", canvas, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(24, -68), Vec2(260, 260));
  rect.Object().SetTag(Korvex::Tags::Radar);
  auto& image = rect.Object().AddComponent<kx::UiImage>();
  image.SetSprite(&RadarDisc());
  image.SetRaycastTarget(false);
  hud.radar = &rect.Object().AddComponent<Korvex::Radar>();
}

// A frame that glows at the screen's edges and is clear in the middle; tinted red.
const kx::ImageData& EdgeGlow() {
  static const kx::ImageData img = [] {
    kx::ImageData d;
    d.width = d.height = 64;
    // Starts as opaque white and only alpha is changed below, so the colour comes wholly from the
    // tint set on the UI image.
    d.rgba.assign(static_cast<size_t>(d.width * d.height * 4), 255);
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        // Distance to the nearest edge, 0 at the rim, 1 a sixth of the way in.
        const float ex = std::min(static_cast<float>(x) + 0.5f, 63.5f - static_cast<float>(x));
        const float ey = std::min(static_cast<float>(y) + 0.5f, 63.5f - static_cast<float>(y));
        const float in = std::min(1.0f, std::min(ex, ey) / 6.0f);
        // Squaring makes the glow fall off quickly. At pixel 0 the edge distance is 0.5, so in is
        // about 0.083 and alpha 214; at pixel 5 it is 1, and from pixel 6 inwards it is 0.
        d.rgba[static_cast<size_t>((y * d.width + x) * 4 + 3)] =
            static_cast<uint8_t>(255.0f * (1.0f - in) * (1.0f - in));
      }
    }
    return d;
  }();
  return img;
}

// Four short diagonal strokes round the centre, as a hit is ticked off over the crosshair.
const kx::ImageData& TickMarks() {
  static const kx::ImageData img = [] {
    kx::ImageData d;
    d.width = d.height = 64;
    d.rgba.assign(static_cast<size_t>(d.width * d.height * 4), 0);
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        // Taking absolute values folds the four quadrants into one, so a single test draws all
        // four strokes. At pixel (52, 52) both are 20.5: the difference is 0 and the sum 41, so it
        // is on a stroke. At (52, 49) the difference is 3, so it is off.
        const float dx = std::fabs(static_cast<float>(x) - 31.5f),
                    dy = std::fabs(static_cast<float>(y) - 31.5f);
        // On a diagonal, between 12 and 28 pixels out.
        const bool stroke = std::fabs(dx - dy) < 2.2f && dx + dy > 24.0f && dx + dy < 56.0f;
        uint8_t* p = &d.rgba[static_cast<size_t>((y * d.width + x) * 4)];
        // White is written even where alpha is 0, so a filtered stroke edge doesn't blend towards
        // black.
        p[0] = p[1] = p[2] = 255;
        p[3] = stroke ? 255 : 0;
      }
    }
    return d;
  }();
  return img;
}

void BuildHitFeedback(kx::Scene& scene, kx::Canvas& canvas, Hud& hud) {
  kx::UiImage& flash = ui::Fill(scene, "HitFlash", canvas).Object().AddComponent<kx::UiImage>();
  flash.SetSprite(&EdgeGlow());
  // The tint is red with zero alpha, so the frame can't be seen until its alpha is raised. The
  // tick below starts the same way, in white.
  flash.SetColor(kx::Vec4(0.9f, 0.05f, 0.03f, 0.0f));
  flash.SetRaycastTarget(false);
  hud.hitFlash = &flash;
  kx::UiRect& tick =
      Element(scene, "HitTick", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(72, 72));
  hud.hitTick = &tick.Object().AddComponent<kx::UiImage>();
  hud.hitTick->SetSprite(&TickMarks());
  hud.hitTick->SetColor(kx::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
  hud.hitTick->SetRaycastTarget(false);
}

}  // namespace

Hud BuildHud(kx::Scene& scene) {
  auto& canvas = scene.CreateObject("HUD").AddComponent<kx::Canvas>();
  canvas.SetSortOrder(0);
  // Value-initialised, so each pointer is null until its builder sets it. A builder must not read
  // a field that a later one fills.
  Hud hud{};
  hud.canvas = &canvas;
  // Under everything else on the HUD.
  BuildHitFeedback(scene, canvas, hud);
  BuildCrosshair(scene, canvas, hud);
  BuildGauges(scene, canvas, hud);
  BuildRadar(scene, canvas, hud);
  // Hit markers turn about the screen centre.
  hud.markerParent =
      &Element(scene, "HitMarkers", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(0, 0))
           .GetTransform();
  BuildPrompts(scene, canvas, hud);
  return hud;
}

}  // namespace content::playrig
