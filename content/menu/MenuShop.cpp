/*
 * Builds two menu panels in code, the weapon shop and the mission grid, and wires their controls
 * to the game components added to them. Each builder creates its panel, adds the component behind
 * it, hands that component pointers to elements of the panel, and records it in MenuParts. The
 * builders also meet through MenuParts: BuildShop reads the menu and coins entries, and
 * BuildMissionSelect reads the shop entry, so the order of the calls decides what gets linked.
 * Button callbacks hold raw pointers to these components and panels, which therefore have to live
 * as long as the buttons.
 */
#include <string>

#include "content/menu/MenuKit.h"
#include "content/menu/MenuPanels.h"
#include "content/menu/MenuScene.h"
#include "content/weapons/GunModels.h"
#include "content/weapons/GunRows.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/menu/BoughtWeaponPreview.h"
#include "game/menu/Fps.h"
#include "game/menu/LevelsScript.h"
#include "game/menu/LevelsYazi.h"
#include "game/menu/MenuPreview.h"
#include "game/missions/Rotate.h"

namespace content::menu {

namespace {
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

constexpr float kStandTurn = 35.0f;
// Alpha 0.86 lets a little of the bottom bar through; the mission locks cover a label and need
// full alpha instead.
const Vec4 kLockShade{0.05f, 0.05f, 0.06f, 0.86f};
const Vec4 kMissionLock{0.07f, 0.08f, 0.09f, 1.0f};

// The guns turn on a stand that belongs to the shop panel, so that they show only with it.
void BuildStand(kx::Scene& scene, kx::UiRect& panel, Korvex::BoughtWeaponPreview& shop) {
  auto& stand = scene.CreateObject("Stand", &panel.GetTransform());
  stand.GetTransform().SetLocalPosition(Vec3(0.0f, 0.02f, 0.0f));
  stand.GetTransform().SetLocalRotation(kx::Euler(0.0f, 60.0f, 0.0f));
  stand.AddComponent<Rotate>().speed = kStandTurn;
  for (int i = 0; i < weapons::GunCount(); ++i) {
    // The display object carries the name the shop shows; the model sits centred under it.
    auto& display = scene.CreateObject(weapons::Gun(i).displayName, &stand.GetTransform());
    kx::SceneObject& gun = weapons::CreateGunObject(scene, i, &display.GetTransform());
    // Moving the model by minus its bounds centre puts that centre on the display's origin, so it
    // turns about its middle and not about the mesh origin. A centre of (0.1, 0, 0.3) gives the
    // position (-0.1, 0, -0.3). Without a mesh the model stays where CreateGunObject put it.
    if (auto* r = gun.GetComponent<kx::MeshRenderer>(); r && r->GetMesh()) {
      const Vec3 centre = r->GetMesh()->LocalBounds().Center();
      gun.GetTransform().SetLocalPosition(-centre);
    }
    // The same display is reached in two ways: _weapons counts from 0 and Silah from 1, so gun row
    // 0 is _weapons[0] and Silah(1). Both must follow the order of the gun rows.
    shop._weapons.emplace_back(&display);
    shop.Silah(i + 1) = &display;
  }
}

// Builds the message hidden and returns its full shade, not the box, so that whoever shows or
// hides the result takes the dimming along with the text.
kx::SceneObject& NotEnoughMessage(kx::Scene& scene, kx::UiRect& panel) {
  kx::UiRect& shade = Panel(scene, panel, "NotEnough", Vec4(0.0f, 0.0f, 0.0f, 0.6f));
  kx::UiRect& box =
      ui::Element(scene, "Box", shade, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(820, 360));
  ui::Box(box, ui::kPanel);
  TextAt(scene, box, "Text", "Not enough coins", 56, Vec2(0.5f, 1), Vec2(0, -80), Vec2(760, 80))
      .SetStyle(kx::FontStyle::Bold);
  TextAt(scene, box, "Hint", "Win missions or take extras to earn more.", 32, Vec2(0.5f, 1), Vec2(0, -150),
         Vec2(760, 60));
  // The OK button lies inside the object it hides, so one SetActive(false) removes shade, box and
  // button together and the message can be shown again later.
  kx::SceneObject* message = &shade.Object();
  MenuButton(scene, box, "OkButton", "OK", Vec2(0.5f, 0), Vec2(0, 80), Vec2(300, 90),
             [message] { message->SetActive(false); });
  shade.Object().SetActive(false);
  return shade.Object();
}

}  // namespace

// Expects parts.menu to be filled and takes parts.coins if there is one. The returned panel is not
// hidden here, unlike the one from BuildMissionSelect, so its first state is up to the caller.
kx::SceneObject& BuildShop(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts, kx::AudioSource& click) {
  kx::UiRect& panel = Panel(scene, canvas, "Shop", Vec4(0.0f, 0.0f, 0.0f, 0.0f));
  auto& shop = panel.Object().AddComponent<Korvex::BoughtWeaponPreview>();
  shop._click = &click;
  BuildStand(scene, panel, shop);

  // Anchored to both top corners with a width of 0, the bar spans the whole panel and hangs 170
  // units down from its upper edge.
  kx::UiRect& top =
      ui::Element(scene, "TopBar", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 170));
  ui::Box(top, ui::kShade).SetRaycastTarget(false);
  shop._weaponNameText = &TextAt(scene, top, "GunName", "", 70, Vec2(0.5f), Vec2(0, 0), Vec2(900, 110));
  shop._weaponNameText->SetStyle(kx::FontStyle::Bold);
  shop.coin2 = &CoinBox(scene, panel);
  // The coin component and the shop each get both coin labels: the shop takes over the existing
  // one and gives its own in return. shop.coin2 must therefore be set before this block.
  if (parts.coins) {
    shop.coin = parts.coins->coin;
    parts.coins->coin2 = shop.coin2;
  }

  Korvex::BoughtWeaponPreview* s = &shop;
  shop._previousButton = &MenuButton(scene, panel, "PreviousGun", "<", Vec2(0.5f), Vec2(-700, 0),
                                     Vec2(130, 200), [s] { s->ShowPreviousWeapon(); });
  shop._nextButton = &MenuButton(scene, panel, "NextGun", ">", Vec2(0.5f), Vec2(700, 0), Vec2(130, 200),
                                 [s] { s->ShowNextWeapon(); });

  kx::UiRect& bottom =
      ui::Element(scene, "BottomBar", panel, Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(0), Vec2(0, 220));
  ui::Box(bottom, ui::kShade).SetRaycastTarget(false);
  // The pointer is copied into the Back callback now; filling parts.menu after this call would not
  // reach the button.
  Korvex::MenuPreview* m = parts.menu;
  MenuButton(scene, bottom, "BackButton", "Back", Vec2(0, 0.5f), Vec2(220, 0), Vec2(300, 100),
             [m] { m->LocationPreviewOn(); });
  // The lock with the price and the buy control; the play control shows instead for an owned gun.
  kx::UiRect& lock =
      ui::Element(scene, "Locked", bottom, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(900, 180));
  ui::Box(lock, kLockShade);
  TextAt(scene, lock, "LockText", "LOCKED", 40, Vec2(0, 0.5f), Vec2(150, 30), Vec2(260, 60))
      .SetColor(ui::kAccent);
  kx::UiText& price = TextAt(scene, lock, "Price", "0", 48, Vec2(0, 0.5f), Vec2(150, -30), Vec2(260, 60));
  price.SetStyle(kx::FontStyle::Bold);
  MenuButton(scene, lock, "BuyButton", "Buy", Vec2(1, 0.5f), Vec2(-230, 0), Vec2(380, 120),
             [s] { s->satinAL(); });
  shop.locked = &lock.Object();
  shop.priceText = &price;
  // Play sits on the same centre as the lock, 520 units wide within the lock's 900, so only one of
  // the two should be active at a time.
  shop.playbutton =
      &MenuButton(scene, bottom, "PlayGun", "Play", Vec2(0.5f), Vec2(0), Vec2(520, 120), [s] { s->Play(); });
  // Made after the other children of the panel, so that the message is drawn over the bars and the
  // arrows.
  shop.NotEnough = &NotEnoughMessage(scene, panel);
  // The first display is gun 1, which is always owned.
  shop.locked->SetActive(false);
  parts.shop = &shop;
  return panel.Object();
}

// Call this after BuildShop: parts.shop is read at the end to give the shop its LevelMenu. Without
// a shop the grid is still built, only unlinked.
kx::SceneObject& BuildMissionSelect(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts) {
  kx::UiRect& panel = Panel(scene, canvas, "MissionSelect", Vec4(0.03f, 0.05f, 0.07f, 1.0f));
  auto& select = panel.Object().AddComponent<LevelsScript>();
  kx::UiText& heading = Title(scene, panel, "Choose a mission");
  auto& yazi = panel.Object().AddComponent<LevelsYazi>();
  kx::SceneObject& hint = TextAt(scene, panel, "Hint", "Win a mission to open the next one.", 34,
                                 Vec2(0.5f, 1), Vec2(0, -150), Vec2(1200, 60))
                              .Object();
  hint.SetActive(false);
  yazi.levelYazi = &hint;
  (void)heading;

  constexpr int kColumns = 8;
  constexpr float kCell = 150.0f;
  constexpr float kButton = 128.0f;
  // The height of 5 cells fits 40 missions in 8 columns; more missions need a larger factor here
  // and more entries in kActions.
  kx::UiRect& grid = ui::Element(scene, "Grid", panel, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, -70),
                                 Vec2(kColumns * kCell, 5 * kCell));
  LevelsScript* ls = &select;
  for (int k = 1; k <= LevelsScript::kMissionCount; ++k) {
    const int col = (k - 1) % kColumns;
    const int row = (k - 1) / kColumns;
    // Cell centres measured from the grid's top left corner, with y going down as negative.
    // Mission 1 lands at (75, -75); mission 10 has column 1 and row 1 and lands at (225, -225).
    const Vec2 at((col + 0.5f) * kCell, -(row + 0.5f) * kCell);
    const std::string name = "Mission" + std::to_string(k);
    const std::string label = std::to_string(k);
    void (LevelsScript::*action)() = nullptr;
    // Every mission has its own method without arguments, so the number is turned into a method
    // through this table. Entry k - 1 belongs to mission k, and the order must stay that of the
    // numbers.
    static constexpr void (LevelsScript::*kActions[])() = {
        &LevelsScript::level1,  &LevelsScript::level2,  &LevelsScript::level3,  &LevelsScript::level4,
        &LevelsScript::level5,  &LevelsScript::level6,  &LevelsScript::level7,  &LevelsScript::level8,
        &LevelsScript::level9,  &LevelsScript::level10, &LevelsScript::level11, &LevelsScript::level12,
        &LevelsScript::level13, &LevelsScript::level14, &LevelsScript::level15, &LevelsScript::level16,
        &LevelsScript::level17, &LevelsScript::level18, &LevelsScript::level19, &LevelsScript::level20,
        &LevelsScript::level21, &LevelsScript::level22, &LevelsScript::level23, &LevelsScript::level24,
        &LevelsScript::level25, &LevelsScript::level26, &LevelsScript::level27, &LevelsScript::level28,
        &LevelsScript::level29, &LevelsScript::level30, &LevelsScript::level31, &LevelsScript::level32,
        &LevelsScript::level33, &LevelsScript::level34, &LevelsScript::level35, &LevelsScript::level36,
        &LevelsScript::level37, &LevelsScript::level38, &LevelsScript::level39, &LevelsScript::level40};
    action = kActions[k - 1];
    MenuButton(scene, grid, name.c_str(), label.c_str(), Vec2(0, 1), at, Vec2(kButton),
               [ls, action] { (ls->*action)(); });
    // Mission 1 gets no lock and is open from the start. The lock must be made after its button,
    // since the later sibling lies on top.
    if (k > 1) {
      // A sibling drawn over the button: it takes the pointer, so a locked mission cannot be chosen.
      const std::string lockName = "Mission" + std::to_string(k) + "Locked";
      kx::UiRect& lock =
          ui::Element(scene, lockName.c_str(), grid, Vec2(0, 1), Vec2(0, 1), Vec2(0.5f), at, Vec2(kButton));
      // Opaque: the button's own label must not show through.
      ui::Box(lock, kMissionLock);
      // The mission's number stays readable under the lock.
      kx::UiRect& number =
          ui::Element(scene, "Number", lock, Vec2(0, 0.45f), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
      ui::Label(scene, number, label.c_str(), 40, kx::TextAlignH::Center)
          .SetColor(kx::Vec4(0.55f, 0.55f, 0.55f, 1));
      // The lock is split at 45% of its height: the number takes the part above, this word the
      // part below.
      kx::UiRect& word =
          ui::Element(scene, "Word", lock, Vec2(0), Vec2(1, 0.45f), Vec2(0.5f), Vec2(0), Vec2(0));
      ui::Label(scene, word, "LOCKED", 24, kx::TextAlignH::Center).SetColor(ui::kAccent);
      select.Locked(k) = &lock.Object();
    }
  }
  kx::SceneObject* self = &panel.Object();
  // Only this panel is switched off, so whatever was active beneath it comes back into view.
  MenuButton(scene, panel, "BackButton", "Back", Vec2(0, 0), Vec2(220, 90), Vec2(300, 100),
             [self] { self->SetActive(false); });
  panel.Object().SetActive(false);
  parts.missions = &select;
  if (parts.shop) {
    parts.shop->LevelMenu = &panel.Object();
  }
  return panel.Object();
}

}  // namespace content::menu
