#pragma once

namespace kx {
class AudioSource;
class Canvas;
class Scene;
class SceneObject;
class UiRect;
}  // namespace kx

namespace Korvex {
class SettingsPreview;
}

namespace content {
struct MenuParts;
class OptionsPanel;
}  // namespace content

namespace content::menu {

/// The weapon shop: the nine guns turning on a stand, name, price, lock, buy and play.
kx::SceneObject& BuildShop(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts, kx::AudioSource& click);
/// Mission select: 40 buttons, the locked ones covered by their overlays.
kx::SceneObject& BuildMissionSelect(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts);
/// The settings panel's tabs and pages (Controls, Keys, Sound, Graphics); the touch
/// sensitivities go on the Controls page through the settings preview.
void BuildOptionPages(kx::Scene& scene, kx::UiRect& panelRect, OptionsPanel& panel,
                      Korvex::SettingsPreview& touch);
/// The extras panel, sliding in over the home panel, and its opening button on the home panel.
kx::SceneObject& BuildExtras(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts, kx::AudioSource& click);

}  // namespace content::menu
