/*
 * Builds interface pieces in layers: every rect starts in Element, which creates and places it,
 * and boxes, texts and buttons are components added to such a rect. Button combines the others,
 * with the box on its own rect and the label on a child.
 */
#include "content/ui/UiKit.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace content::ui {

kx::UiRect& Element(kx::Scene& scene, const char* name, kx::Component& parent, const kx::Vec2& anchorMin,
                    const kx::Vec2& anchorMax, const kx::Vec2& pivot, const kx::Vec2& position,
                    const kx::Vec2& size) {
  kx::UiRect& r = kx::UiRect::Create(scene, name, &parent.GetTransform());
  r.Place(anchorMin, anchorMax, pivot, position, size);
  return r;
}

kx::UiRect& Fill(kx::Scene& scene, const char* name, kx::Component& parent) {
  return Element(scene, name, parent, kx::Vec2(0), kx::Vec2(1), kx::Vec2(0.5f), kx::Vec2(0), kx::Vec2(0));
}

kx::UiImage& Box(kx::UiRect& rect, const kx::Vec4& color) {
  auto& image = rect.Object().AddComponent<kx::UiImage>();
  image.SetColor(color);
  return image;
}

kx::UiText& Label(kx::Scene& scene, kx::Component& parent, const char* text, float size, kx::TextAlignH align,
                  kx::FontStyle style) {
  // The anchors stretch with the parent, so the size is a difference from it: -24 leaves the text
  // 12 units short of each side.
  kx::UiRect& r = Element(scene, "Label", parent, kx::Vec2(0), kx::Vec2(1), kx::Vec2(0.5f), kx::Vec2(0),
                          kx::Vec2(-24, 0));
  auto& label = r.Object().AddComponent<kx::UiText>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetStyle(style);
  label.SetColor(kText);
  label.SetAlignment(align, kx::TextAlignV::Middle);
  label.SetWrap(false);
  return label;
}

kx::UiButton& Button(kx::Scene& scene, kx::Component& parent, const char* name, const char* text,
                     const kx::Vec2& anchor, const kx::Vec2& position, const kx::Vec2& size,
                     std::function<void()> onClick) {
  // Using one point for both anchors makes size the button's real size, whatever the parent
  // measures.
  kx::UiRect& r = Element(scene, name, parent, anchor, anchor, kx::Vec2(0.5f), position, size);
  Box(r, kControl);
  auto& button = r.Object().AddComponent<kx::UiButton>();
  Label(scene, r, text, 40, kx::TextAlignH::Center);
  button.OnClick().AddListener(std::move(onClick));
  return button;
}

}  // namespace content::ui
