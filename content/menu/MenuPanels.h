#pragma once

namespace kx {
class AudioSource;
class Canvas;
class Scene;
class SceneObject;
}  // namespace kx

namespace content {
struct MenuParts;
}

namespace content::menu {

/// The weapon shop: the nine guns turning on a stand, name, price, lock, buy and play.
kx::SceneObject& BuildShop(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts, kx::AudioSource& click);
/// Mission select: 40 buttons, the locked ones covered by their overlays.
kx::SceneObject& BuildMissionSelect(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts);
/// The extras panel, sliding in over the home panel, and its opening button on the home panel.
kx::SceneObject& BuildExtras(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts, kx::AudioSource& click);

}  // namespace content::menu
