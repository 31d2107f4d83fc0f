#pragma once

#include <functional>

#include "engine/math/Math.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiText.h"

namespace kx {
class Component;
class Scene;
class UiButton;
class UiImage;
class UiRect;
}  // namespace kx

namespace content::ui {

/// The game's interface colours.
inline const kx::Vec4 kPanel{0.06f, 0.08f, 0.10f, 0.82f};
inline const kx::Vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
inline const kx::Vec4 kControl{0.22f, 0.28f, 0.32f, 1.0f};
inline const kx::Vec4 kAccent{0.95f, 0.62f, 0.16f, 1.0f};
inline const kx::Vec4 kText{0.95f, 0.95f, 0.92f, 1.0f};

/// An element under parent, placed by anchors, pivot, position and size (reference units).
kx::UiRect& Element(kx::Scene& scene, const char* name, kx::Component& parent, const kx::Vec2& anchorMin,
                    const kx::Vec2& anchorMax, const kx::Vec2& pivot, const kx::Vec2& position,
                    const kx::Vec2& size);
/// An element filling its parent.
kx::UiRect& Fill(kx::Scene& scene, const char* name, kx::Component& parent);
/// A coloured box on an element.
kx::UiImage& Box(kx::UiRect& rect, const kx::Vec4& color);
/// A text filling an element.
kx::UiText& Label(kx::Scene& scene, kx::Component& parent, const char* text, float size, kx::TextAlignH align,
                  kx::FontStyle style = kx::FontStyle::Regular);
/// A button with a label; the handler runs on click.
kx::UiButton& Button(kx::Scene& scene, kx::Component& parent, const char* name, const char* text,
                     const kx::Vec2& anchor, const kx::Vec2& position, const kx::Vec2& size,
                     std::function<void()> onClick);

}  // namespace content::ui
