#pragma once

#include <functional>

#include "content/ui/UiKit.h"
#include "engine/math/Math.h"

namespace kx {
class AudioSource;
class Component;
class Scene;
class SceneObject;
class UiRect;
class UiText;
}  // namespace kx

namespace content::menu {

/// A full-screen panel (a shade over the scene), hidden or shown.
kx::UiRect& Panel(kx::Scene& scene, kx::Component& parent, const char* name, const kx::Vec4& shade);
/// A title across the top of a panel.
kx::UiText& Title(kx::Scene& scene, kx::UiRect& panel, const char* text);
/// A text line at a position (reference units from the anchor).
kx::UiText& TextAt(kx::Scene& scene, kx::Component& parent, const char* name, const char* text, float size,
                   const kx::Vec2& anchor, const kx::Vec2& position, const kx::Vec2& box);
/// A button that also plays nothing by itself: the components play their own clicks.
kx::SceneObject& MenuButton(kx::Scene& scene, kx::Component& parent, const char* name, const char* text,
                            const kx::Vec2& anchor, const kx::Vec2& position, const kx::Vec2& size,
                            std::function<void()> onClick);
/// The coin balance box at a panel's top right; its label is named "CoinLabel".
kx::UiText& CoinBox(kx::Scene& scene, kx::UiRect& panel);
/// A sound source for clicks or music, not spatial.
kx::AudioSource& Sound(kx::Scene& scene, const char* name, bool loop);

}  // namespace content::menu
