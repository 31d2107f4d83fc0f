/*
 * Builds the game manager and the three full-screen panels it is given: pause, mission failed and
 * loading. The manager is made first because the buttons call straight into it, then the finished
 * panels are stored in its fields. The panels go on the HUD's canvas, not under the manager's own
 * object.
 */
#include "content/military/PlayRigParts.h"

#include "content/ExecutionOrder.h"
#include "content/ui/UiKit.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"

namespace content::playrig {

namespace {
using kx::Vec2;

// The root object of each overlay, shade included, so that switching one object shows or hides the
// whole panel.
struct FlowPanels {
  kx::SceneObject* pause;
  kx::SceneObject* gameOver;
  kx::SceneObject* loading;
};

// Buttons are placed on the panel, while the game manager is given the root.
struct OverlayParts {
  kx::SceneObject* root;
  kx::UiRect* panel;
};

// A full-screen shade with a centred panel, a title and room for buttons.
OverlayParts Overlay(kx::Scene& scene, kx::Canvas& canvas, const char* name, const char* title,
                     kx::Vec4 shade) {
  // The shade covers the whole canvas and the panel is laid on it, 720 by 520 and centred.
  kx::UiRect& root = ui::Fill(scene, name, canvas);
  ui::Box(root, shade);
  kx::UiRect& panel =
      ui::Element(scene, "Panel", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(720, 520));
  ui::Box(panel, ui::kPanel);
  // Anchored to both top corners with a width of 0, the title takes the panel's full width; it is
  // 100 high and starts 30 below the top edge.
  kx::UiRect& head =
      ui::Element(scene, "Title", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -30), Vec2(0, 100));
  ui::Label(scene, head, title, 64, kx::TextAlignH::Center, kx::FontStyle::Bold);
  return OverlayParts{&root.Object(), &panel};
}

// The way back to the menu comes with the menu scene.
FlowPanels BuildPanels(kx::Scene& scene, kx::Canvas& canvas, Korvex::GameManager& gm) {
  FlowPanels panels{};
  OverlayParts pause = Overlay(scene, canvas, "PausePanel", "Paused", ui::kShade);
  // The handlers hold the manager by reference, so it must outlive the buttons.
  ui::Button(scene, *pause.panel, "Resume", "Resume", Vec2(0.5f), Vec2(0, 60), Vec2(460, 90),
             [&gm] { gm.ResumeByButton(); });
  ui::Button(scene, *pause.panel, "Restart", "Restart mission", Vec2(0.5f), Vec2(0, -50), Vec2(460, 90),
             [&gm] { gm.ReplayByButton(); });
  panels.pause = pause.root;

  OverlayParts over =
      Overlay(scene, canvas, "GameOverPanel", "Mission failed", kx::Vec4(0.25f, 0.0f, 0.0f, 0.6f));
  ui::Button(scene, *over.panel, "Retry", "Try again", Vec2(0.5f), Vec2(0, 20), Vec2(460, 90),
             [&gm] { gm.Restart(); });
  panels.gameOver = over.root;

  // Loading offers no choice, so only its root is kept and no button is added.
  panels.loading =
      Overlay(scene, canvas, "LoadingPanel", "Loading...", kx::Vec4(0.0f, 0.0f, 0.0f, 0.9f)).root;
  return panels;
}

}  // namespace

Korvex::GameManager& BuildFlow(kx::Scene& scene, kx::Canvas& canvas) {
  auto& object = scene.CreateObject("GameManager");
  object.SetTag(Korvex::Tags::GameManager);
  auto& gm = object.AddComponent<Korvex::GameManager>();
  const FlowPanels panels = BuildPanels(scene, canvas, gm);
  gm._pauseObject = panels.pause;
  gm._gameOverObject = panels.gameOver;
  gm._downloadObject = panels.loading;
  // Covers the manager's object only. The panels hang on the canvas and get their band when
  // BuildPlayRig sets the HUD's.
  InBand(object, order::kFlow);
  return gm;
}

}  // namespace content::playrig
