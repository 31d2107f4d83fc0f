#include <memory>
#include <string>

#include "content/menu/MenuKit.h"
#include "content/menu/MenuPanels.h"
#include "content/menu/MenuScene.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/menu/Extra.h"
#include "game/menu/Fps.h"
#include "game/menu/MenuPreview.h"
#include "game/menu/MenuText.h"
#include "game/menu/StoredKeys.h"

namespace content::menu {

namespace {
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

// The panel comes in from the right edge: its offset, reference units.
constexpr float kOffScreen = 1300.0f;
const Vec4 kDoneShade{0.10f, 0.30f, 0.14f, 1.0f};

// The slide clips move a driver transform; the panel follows its x, since interface elements
// are placed by their rectangles and not by their transforms.
class FollowsSlide : public kx::Component {
 public:
  kx::Ref<kx::Transform> driver;
  kx::Ref<kx::UiRect> rect;
  void OnLateUpdate() override {
    if (driver && rect) {
      rect->SetAnchoredPosition(Vec2(driver->LocalPosition().x, rect->AnchoredPosition().y));
    }
  }
};

std::shared_ptr<kx::AnimationClip> Slide(const char* name, float from, float to, float length) {
  auto clip = std::make_shared<kx::AnimationClip>(name, length, false);
  clip->AddPositionKey("Slide", 0.0f, Vec3(from, 0.0f, 0.0f));
  clip->AddPositionKey("Slide", length, Vec3(to, 0.0f, 0.0f));
  return clip;
}

struct Row {
  const char* name;
  const char* text;
  void (Extra::*action)();
  kx::Ref<kx::SceneObject> Extra::*marker;
};

}  // namespace

kx::SceneObject& BuildExtras(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts, kx::AudioSource& click) {
  kx::UiRect& root = Panel(scene, canvas, "ExtraMenu", Vec4(0.0f, 0.0f, 0.0f, 0.5f));
  kx::UiRect& box =
      ui::Element(scene, "Box", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(1100, 900));
  // Opaque: the home panel's buttons must not show through.
  ui::Box(box, Vec4(0.06f, 0.08f, 0.10f, 1.0f));
  Title(scene, box, "Extras");

  // On its own object: the slide-out routine outlives the hidden panel.
  auto& extra = scene.CreateObject("Extra").AddComponent<Extra>();
  extra.click = &click;
  extra.ExtraMenu = &root.Object();

  auto& slide = scene.CreateObject("Slide", &root.GetTransform());
  slide.GetTransform().SetLocalPosition(Vec3(kOffScreen, 0.0f, 0.0f));
  auto& player = root.Object().AddComponent<kx::ClipPlayer>();
  player.AddClip(Slide("Extra", kOffScreen, 0.0f, 0.8f));
  player.AddClip(Slide("ExtraTers", 0.0f, kOffScreen, 1.0f));
  player.SetPlayAutomatically(false);
  extra.extra = &player;
  auto& follow = root.Object().AddComponent<FollowsSlide>();
  follow.driver = &slide.GetTransform();
  follow.rect = &box;

  const Row rows[] = {
      {"RateUs", "Rate the game  +1500", &Extra::RateUs, &Extra::done1},
      {"FollowInstagram", "Follow us  +1500", &Extra::FollowInstagram, &Extra::done2},
      {"FollowTwitter", "Try our other game  +2000", &Extra::FollowTwitter, &Extra::done3},
      {"DailyCoin", "Daily gift  +1500", &Extra::DailyCoin, &Extra::done4},
  };
  float y = 255.0f;
  Extra* e = &extra;
  // The coin boxes of home (in view beside the panel) and of the shop show what a reward paid.
  const kx::Ref<kx::UiText> boxes[] = {parts.coins ? parts.coins->coin : kx::Ref<kx::UiText>(),
                                       parts.coins ? parts.coins->coin2 : kx::Ref<kx::UiText>()};
  for (const Row& r : rows) {
    auto action = r.action;
    MenuButton(scene, box, r.name, r.text, Vec2(0.5f), Vec2(0, y), Vec2(760, 90), [e, action, boxes] {
      (e->*action)();
      const std::string shown = Korvex::GroupedNumber(kx::StoredSettings::GetInt(Korvex::StoredKeys::kCoins));
      for (const kx::Ref<kx::UiText>& b : boxes) {
        if (kx::UiText* t = b.Get()) {
          t->SetText(shown);
        }
      }
    });
    // The done marker covers its button once the reward is taken.
    kx::UiRect& done =
        ui::Element(scene, "Done", box, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, y), Vec2(780, 100));
    ui::Box(done, kDoneShade);
    ui::Label(scene, done, "Done", 40, kx::TextAlignH::Center, kx::FontStyle::Bold);
    done.Object().SetActive(false);
    extra.*r.marker = &done.Object();
    y -= 115.0f;
  }
  // The watch-video counter shares the daily gift's marker and sits beside it.
  MenuButton(scene, box, "WatchVideo", "Watch a video", Vec2(0.5f), Vec2(0, y), Vec2(760, 90),
             [e] { e->WatchVideo(); });
  kx::UiRect& purse = ui::Element(scene, "Purse", box, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f),
                                  Vec2(-200, 90), Vec2(420, 90));
  ui::Box(purse, ui::kShade).SetRaycastTarget(false);
  kx::UiRect& cap =
      ui::Element(scene, "Caption", purse, Vec2(0), Vec2(0.42f, 1), Vec2(0.5f), Vec2(0), Vec2(0));
  ui::Label(scene, cap, "Coins", 34, kx::TextAlignH::Right).SetColor(ui::kAccent);
  kx::UiRect& value =
      ui::Element(scene, "Value", purse, Vec2(0.45f, 0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  extra.coinText = &ui::Label(scene, value, "", 40, kx::TextAlignH::Left, kx::FontStyle::Bold);
  MenuButton(scene, box, "CloseExtras", "Close", Vec2(0.5f, 0), Vec2(260, 90), Vec2(300, 90),
             [e] { e->ExtraAnimTers(); });

  // The opening control on the home panel: shows the panel, then slides it in.
  kx::SceneObject* panel = &root.Object();
  kx::SceneObject& open = MenuButton(scene, *parts.home->GetComponent<kx::UiRect>(), "ExtrasButton", "Extras",
                                     Vec2(0.5f), Vec2(0, -100), Vec2(520, 84), [panel, e] {
                                       panel->SetActive(true);
                                       e->ExtraAnim();
                                     });
  extra.EButton1 = open.GetComponent<kx::UiButton>();
  if (kx::SceneObject* play = parts.home->GetScene().Find("PlayButton")) {
    extra.PButton3 = play->GetComponent<kx::UiButton>();
  }
  root.Object().SetActive(false);
  parts.extras = &extra;
  return root.Object();
}

}  // namespace content::menu
