/*
 * Builds the pieces the menu panels share, from the shaded full-screen backdrop to buttons and
 * sound sources. Most lay out a rectangle with the ui kit, put a box or label on it and return the
 * part a caller goes on to set up. No state is kept between calls.
 */
#include "content/menu/MenuKit.h"

#include "content/audio/GameSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace content::menu {

using kx::Vec2;

kx::UiRect& Panel(kx::Scene& scene, kx::Component& parent, const char* name, const kx::Vec4& shade) {
  kx::UiRect& r = ui::Fill(scene, name, parent);
  ui::Box(r, shade);
  return r;
}

kx::UiText& Title(kx::Scene& scene, kx::UiRect& panel, const char* text) {
  // The anchors span the panel's whole width, so a width of 0 adds nothing to it; only the height
  // of 100 is fixed.
  kx::UiRect& r =
      ui::Element(scene, "Title", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -40), Vec2(0, 100));
  return ui::Label(scene, r, text, 72, kx::TextAlignH::Center, kx::FontStyle::Bold);
}

kx::UiText& TextAt(kx::Scene& scene, kx::Component& parent, const char* name, const char* text, float size,
                   const Vec2& anchor, const Vec2& position, const Vec2& box) {
  // One anchor for both corners keeps the box at its given size, and the middle pivot makes
  // position its centre: y -160 with height 170 spans 75 to 245 below a top anchor.
  kx::UiRect& r = ui::Element(scene, name, parent, anchor, anchor, Vec2(0.5f), position, box);
  kx::UiText& t = ui::Label(scene, r, text, size, kx::TextAlignH::Center);
  t.SetRaycastTarget(false);
  return t;
}

kx::SceneObject& MenuButton(kx::Scene& scene, kx::Component& parent, const char* name, const char* text,
                            const Vec2& anchor, const Vec2& position, const Vec2& size,
                            std::function<void()> onClick) {
  return ui::Button(scene, parent, name, text, anchor, position, size, std::move(onClick)).Object();
}

kx::AudioSource& Sound(kx::Scene& scene, const char* name, bool loop) {
  auto& o = scene.CreateObject(name);
  auto& source = o.AddComponent<kx::AudioSource>();
  source.SetSpatialBlend(0.0f);
  source.SetLoop(loop);
  // loop picks the clip as well as the repeat, so a looping effect would need its clip set again
  // by the caller.
  source.SetClip(loop ? sounds::MusicLoop() : sounds::UiClick());
  return source;
}

kx::UiText& CoinBox(kx::Scene& scene, kx::UiRect& panel) {
  kx::UiRect& purse =
      ui::Element(scene, "Purse", panel, Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(-40, -40), Vec2(420, 90));
  ui::Box(purse, ui::kPanel).SetRaycastTarget(false);
  // Of the purse's 420 units the caption takes the first 176 and the value starts at 189, which
  // leaves a narrow gap between them.
  kx::UiRect& cap =
      ui::Element(scene, "Caption", purse, Vec2(0), Vec2(0.42f, 1), Vec2(0.5f), Vec2(0), Vec2(0));
  ui::Label(scene, cap, "Coins", 34, kx::TextAlignH::Right).SetColor(ui::kAccent);
  kx::UiRect& value =
      ui::Element(scene, "Value", purse, Vec2(0.45f, 0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  kx::UiText& coins = ui::Label(scene, value, "0", 44, kx::TextAlignH::Left, kx::FontStyle::Bold);
  coins.Object().SetName("CoinLabel");
  return coins;
}

}  // namespace content::menu
