/*
 * Plays the menu through taps and checks the panels together with the stored settings behind them.
 * A test writes the stored values it wants to start from, opens the menu, taps elements by name
 * and then compares labels, active panels and stored numbers. The menu's builder fills the parts
 * struct at each load, and the tests reach panels and components through it. Where a control is
 * hidden or covered, a test calls the component's method directly to check the rule behind the
 * control.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu/MenuScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Listener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/menu/BoughtWeaponPreview.h"
#include "game/menu/Extra.h"
#include "game/menu/Genel.h"
#include "game/menu/LevelsScript.h"
#include "game/menu/MenuText.h"
#include "game/menu/SaveLoad.h"
#include "game/menu/SettingsPreview.h"
#include "game/menu/StoredKeys.h"
#include "tests/support/TestEngine.h"

namespace {

namespace keys = Korvex::StoredKeys;
using kx::StoredSettings;

using kx::test::FindUnder;

// The menu as the game builds it, tapped where a player's finger would land.
class MenuSceneTest : public kx::test::EngineTest {
 protected:
  // Scenes are only registered here and not loaded, so a test can prepare the store before it
  // calls Open. The military scene is a bare one, enough to see that a mission start leads there.
  MenuSceneTest() {
    TestEngine().RegisterScene("Menu", content::kMenuBuildIndex,
                               [this](kx::Scene& s) { parts = content::BuildMenuParts(s); });
    TestEngine().RegisterScene("Military", 1, [](kx::Scene& s) { s.CreateObject("PlayRoot"); });
  }
  // The time scale is shared by the whole process, so it is put back for the tests that follow.
  ~MenuSceneTest() override { kx::Time::SetTimeScale(1.0f); }

  void Open() {
    TestEngine().LoadSceneNow("Menu");
    // The UI system belongs to the scene, so the size is set after every load, and before the step
    // that precedes the first tap.
    TestScene().System<kx::UiSystem>().SetScreenSize(kx::Vec2(1280, 720));
    Step(1);
  }
  // A tap at the middle of the element; what takes it is what is on top there.
  void Tap(kx::SceneObject& panel, std::string_view name) {
    kx::SceneObject* o = FindUnder(panel, name);
    // A failed ASSERT leaves only this helper, not the test that called it; the name in the
    // message tells which tap went wrong.
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->ActiveInHierarchy()) << name << " is not on screen";
    const kx::ScreenRect r = o->GetComponent<kx::UiRect>()->GetScreenRect();
    const kx::Vec2 at = (r.min + r.max) * 0.5f;
    auto& ui = TestScene().System<kx::UiSystem>();
    // Down and up each get a step of their own at the same point, so a tap costs two steps.
    ui.InjectPointer(0, kx::PointerPhase::Down, at);
    Step(1);
    ui.InjectPointer(0, kx::PointerPhase::Up, at);
    Step(1);
  }
  std::string Text(kx::SceneObject& panel, std::string_view name) {
    // A named element, or the label inside it.
    kx::SceneObject* o = FindUnder(panel, name);
    if (o && !o->GetComponent<kx::UiText>()) {
      o = FindUnder(*o, "Label");
    }
    // An element that is not found gives a text of its own, so the comparison in the test fails
    // with a readable message.
    return o ? o->GetComponent<kx::UiText>()->Text() : "<missing>";
  }
  // The names come in the order of the loop. Comparing with a list of one name therefore also
  // proves that the other six panels are off.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (kx::SceneObject* p : {parts.home, parts.settingsPanel, parts.locationPanel, parts.shopPanel,
                               parts.missionPanel, parts.extrasPanel, parts.loadingPanel}) {
      if (p->ActiveSelf()) {
        shown.push_back(p->Name());
      }
    }
    return shown;
  }
  // Expects the home panel to be showing, as it is right after Open.
  void ToShop() {
    Tap(*parts.home, "PlayButton");
    Tap(*parts.locationPanel, "ChooseLocation");
  }

  content::MenuParts parts;
};

TEST_F(MenuSceneTest, ANewPlayerGoesHomeToShopToMissionOneWithThePistol) {
  Open();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Home"});
  EXPECT_EQ(StoredSettings::GetInt(keys::kIlkDefaCoin), 1);
  EXPECT_TRUE(StoredSettings::HasKey(keys::kCoins));
  EXPECT_EQ(StoredSettings::GetInt(keys::kSilah[0]), 1) << "the first gun is owned from the start";
  EXPECT_EQ(Text(*parts.home, "CoinLabel"), "0");

  Tap(*parts.home, "PlayButton");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Locations"});
  EXPECT_FALSE(Text(*parts.locationPanel, "Information").empty());
  Tap(*parts.locationPanel, "ChooseLocation");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Shop"});
  Korvex::BoughtWeaponPreview& shop = *parts.shop;
  EXPECT_EQ(shop._weaponNameText->Text(), "Pistol");
  EXPECT_FALSE(shop.locked->ActiveSelf());
  EXPECT_TRUE(shop.playbutton->ActiveSelf());

  // The heavy pistol costs 3,000: the buy is refused and nothing changes.
  Tap(*parts.shopPanel, "NextGun");
  EXPECT_EQ(shop._weaponNameText->Text(), "Heavy pistol");
  EXPECT_EQ(shop.priceText->Text(), "3,000");
  EXPECT_TRUE(shop.locked->ActiveSelf());
  Tap(*parts.shopPanel, "BuyButton");
  EXPECT_TRUE(shop.NotEnough->ActiveSelf());
  EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), 0);
  EXPECT_EQ(StoredSettings::GetInt(keys::kSilah[1]), 0);
  Tap(*parts.shopPanel, "OkButton");
  EXPECT_FALSE(shop.NotEnough->ActiveSelf());

  Tap(*parts.shopPanel, "PreviousGun");
  Tap(*parts.shopPanel, "PlayGun");
  // The default stands for no choice, so a stored 0, the first gun, differs from nothing stored at
  // all.
  EXPECT_EQ(StoredSettings::GetInt(keys::kWeaponIndex, keys::kNoWeaponIndex), 0);
  EXPECT_TRUE(kx::Log::Contains("Levels:0"));
  // Mission 2 is covered by its lock: the tap lands on the overlay.
  Tap(*parts.missionPanel, "Mission2Locked");
  EXPECT_FALSE(StoredSettings::HasKey(keys::kLevelSec));
  EXPECT_EQ(kx::Scenes::ActiveName(), "Menu");
  Tap(*parts.missionPanel, "Mission1");
  EXPECT_EQ(StoredSettings::GetInt(keys::kLevelSec), 1);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Military");
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(MenuSceneTest, ALaterStartKeepsTheCoinsAndShowsThemGrouped) {
  // The flag that a first start leaves behind; with it set, the coins below have to survive the
  // opening.
  StoredSettings::SetInt(keys::kIlkDefaCoin, 1);
  StoredSettings::SetInt(keys::kCoins, 1234567);
  Open();
  EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), 1234567);
  EXPECT_EQ(Text(*parts.home, "CoinLabel"), "1,234,567");
  ToShop();
  EXPECT_EQ(Text(*parts.shopPanel, "CoinLabel"), "1,234,567");
}

TEST_F(MenuSceneTest, BuyingTakesThePriceOnceAndOnlyWithEnoughCoins) {
  struct Case {
    int gun;  // shop index
    int coins;
    bool bought;
    int left;
    const char* shown;
  };
  // Each price is tried one coin short and with the exact sum: 2,999 and 3,000 for gun 1, 89,999
  // and 90,000 for gun 8. The case of 15,500 leaves 12,500, which shows that the price is
  // subtracted and the balance not just emptied.
  const Case cases[] = {
      {1, 2999, false, 2999, ""},   {1, 3000, true, 0, "0"},  {1, 15500, true, 12500, "12,500"},
      {8, 89999, false, 89999, ""}, {8, 90000, true, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    // Drops the gun bought in the case before. The first-start flag goes too, so it is set again
    // before the coins.
    StoredSettings::DeleteAll();
    StoredSettings::SetInt(keys::kIlkDefaCoin, 1);
    StoredSettings::SetInt(keys::kCoins, c.coins);
    Open();
    ToShop();
    // The shop opens on gun 0, so one tap for each index step leads to the wanted gun.
    for (int i = 0; i < c.gun; ++i) {
      Tap(*parts.shopPanel, "NextGun");
    }
    Korvex::BoughtWeaponPreview& shop = *parts.shop;
    EXPECT_EQ(shop.priceText->Text(), Korvex::BoughtWeaponPreview::kPriceTexts[static_cast<size_t>(c.gun)]);
    // Gun 8 is the last one, so its page has no way forward.
    EXPECT_EQ(FindUnder(*parts.shopPanel, "NextGun")->ActiveSelf(), c.gun != 8) << "no wrap-around offered";
    Tap(*parts.shopPanel, "BuyButton");
    EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), c.left);
    EXPECT_EQ(StoredSettings::GetInt(keys::kSilah[static_cast<size_t>(c.gun)]), c.bought ? 1 : 0);
    EXPECT_EQ(shop.NotEnough->ActiveSelf(), !c.bought);
    EXPECT_EQ(shop.playbutton->ActiveSelf(), c.bought);
    if (c.bought) {
      EXPECT_EQ(Text(*parts.shopPanel, "CoinLabel"), c.shown);
      EXPECT_EQ(Text(*parts.home, "CoinLabel"), c.shown);
      // Reached again (its control is hidden now), an owned gun is not paid for twice.
      StoredSettings::SetInt(keys::kCoins, 100000);
      // Called directly because the button is hidden. 100,000 coins would cover either price, so
      // an unchanged balance shows that ownership stopped the payment and not a lack of coins.
      shop.satinAL();
      EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), 100000);
      Tap(*parts.shopPanel, "PlayGun");
      EXPECT_EQ(StoredSettings::GetInt(keys::kWeaponIndex), c.gun);
    }
  }
}

TEST_F(MenuSceneTest, MissionLocksFollowTheProgress) {
  struct Case {
    int levelsNew;
    int open;
  };
  // With 0 stored, mission 1 is still open; 41 lies past the last mission, so it opens all 40 and
  // no more.
  for (const Case c : {Case{0, 1}, Case{5, 5}, Case{41, 40}}) {
    SCOPED_TRACE(c.levelsNew);
    StoredSettings::SetInt(keys::kLevelsNew, c.levelsNew);
    // Cleared for each case, so that the message below cannot come from an earlier one.
    kx::Log::Clear();
    Open();
    // Switched on directly, without the way through the shop; the step lets the panel read the
    // progress.
    parts.missionPanel->SetActive(true);
    Step(1);
    EXPECT_TRUE(kx::Log::Contains("Levels:" + std::to_string(c.levelsNew)));
    // Mission 1 is open in every case, so the loop starts at 2. With a progress of 5, the locks of
    // 2 to 5 are off and those of 6 to 40 are on.
    for (int k = 2; k <= 40; ++k) {
      EXPECT_EQ(parts.missions->Locked(k)->ActiveSelf(), k > c.open) << k;
    }
  }
  // An open mission other than the first is chosen by its button.
  StoredSettings::SetInt(keys::kLevelsNew, 10);
  Open();
  parts.missionPanel->SetActive(true);
  Step(1);
  Tap(*parts.missionPanel, "Mission7");
  EXPECT_EQ(StoredSettings::GetInt(keys::kLevelSec), 7);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Military");
}

TEST_F(MenuSceneTest, EachExtraPaysOnceAndItsMarkerCoversItsButton) {
  Open();
  Tap(*parts.home, "ExtrasButton");
  // A tap aims at where the element is at that moment, so the panel gets 60 steps to come to rest
  // first.
  Step(60);
  Tap(*parts.extrasPanel, "RateUs");
  Tap(*parts.extrasPanel, "FollowTwitter");
  // The sum of both rewards; the labels below have to follow it in three different panels.
  EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), 3500);
  EXPECT_EQ(parts.extras->coinText->Text(), "3,500");
  EXPECT_EQ(Text(*parts.home, "CoinLabel"), "3,500") << "the home panel's coin box shows what was paid";
  EXPECT_EQ(parts.shop->coin2->Text(), "3,500") << "and the shop's";
  EXPECT_EQ(kx::Application::LastOpenedUrl(), "") << "no address is set";
  EXPECT_TRUE(kx::Log::Contains("Menu: no address is set for the rating page; nothing opened."));
  // A second tap lands on the done marker.
  Tap(*parts.extrasPanel, "RateUs");
  EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), 3500);
  EXPECT_EQ(StoredSettings::GetInt(keys::kExtra1), 1);
  EXPECT_EQ(StoredSettings::GetInt(keys::kExtra3), 1);
  // Called again anyway, a reward taken pays nothing.
  parts.extras->FollowTwitter();
  EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), 3500);

  // The slide-out locks the two home buttons until the panel is gone.
  Tap(*parts.extrasPanel, "CloseExtras");
  EXPECT_FALSE(parts.extras->EButton1->Interactable());
  EXPECT_FALSE(parts.extras->PButton3->Interactable());
  // The tap above has already run one step after the release. The panel is thus still there 61
  // steps after it and gone after 71, and the button is usable again by then.
  Step(60);
  EXPECT_TRUE(parts.extrasPanel->ActiveSelf());
  Step(10);
  EXPECT_FALSE(parts.extrasPanel->ActiveSelf());
  EXPECT_TRUE(parts.extras->EButton1->Interactable());
}

TEST_F(MenuSceneTest, TheVideoCounterAndTheDailyGiftShareTheirMarker) {
  struct Case {
    int extra4;
    int extra5;
    bool markedAtStart;
    bool markedAfterOneVideo;
  };
  // The marker shows once the video count reaches 3, as in 2 + 1, or from the start when the
  // gift's key is 1. One video on an empty store does not bring it up.
  for (const Case c : {Case{0, 0, false, false}, Case{2, 0, false, true}, Case{0, 1, true, true}}) {
    SCOPED_TRACE(c.extra4 * 10 + c.extra5);
    StoredSettings::DeleteAll();
    StoredSettings::SetInt(keys::kExtra4, c.extra4);
    StoredSettings::SetInt(keys::kExtra5, c.extra5);
    Open();
    EXPECT_EQ(parts.extras->done4->ActiveSelf(), c.markedAtStart);
    parts.extras->WatchVideo();
    EXPECT_EQ(StoredSettings::GetInt(keys::kExtra4), c.extra4 + 1);
    EXPECT_EQ(StoredSettings::GetInt(keys::kCoins), 0) << "a video pays nothing";
    EXPECT_EQ(parts.extras->done4->ActiveSelf(), c.markedAfterOneVideo);
  }
}

TEST_F(MenuSceneTest, TheSoundAndMusicSwitchesStartFromTheStoreAndFlip) {
  // The store holds 1 for off and 0 for on, so the music, with nothing stored, starts switched on.
  StoredSettings::SetInt(keys::kSesler, 1);
  Open();
  EXPECT_EQ(parts.switches->butontext1->Text(), "Sounds: OFF");
  EXPECT_EQ(kx::Listener::Volume(), 0.0f);
  EXPECT_EQ(parts.switches->butontext2->Text(), "Music: ON");
  // The sound switch works on the listener and the music switch on its own source, which is why
  // this volume stays at 0.3 while the sounds are off.
  EXPECT_FLOAT_EQ(parts.switches->muzikSes->Volume(), 0.3f);
  Tap(*parts.home, "SoundButton");
  EXPECT_EQ(parts.switches->butontext1->Text(), "Sounds: ON");
  EXPECT_EQ(kx::Listener::Volume(), 1.0f);
  EXPECT_EQ(StoredSettings::GetInt(keys::kSesler), 0);
  Tap(*parts.home, "MusicButton");
  EXPECT_EQ(parts.switches->butontext2->Text(), "Music: OFF");
  EXPECT_EQ(parts.switches->muzikSes->Volume(), 0.0f);
  EXPECT_EQ(StoredSettings::GetInt(keys::kMusics), 1);
}

TEST_F(MenuSceneTest, SettingsUndoDropsASliderChangeAndBackKeepsIt) {
  // Written before the menu opens, so that there is a file for the panel and for Undo to read
  // back.
  ASSERT_TRUE(Korvex::SaveLoad::SavePlayerPreferences());
  Open();
  Tap(*parts.home, "SettingsButton");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Settings"});
  kx::UiSlider& look = *parts.settings->_touchpadSensitivitySlider;
  EXPECT_FLOAT_EQ(look.Value(), 30.0f);
  look.SetValue(55.0f);
  // The slider passes its value on at once, before anything is confirmed, so Undo has a real
  // change to take back.
  EXPECT_FLOAT_EQ(Korvex::SaveLoad::TouchpadSensitivity(), 55.0f);
  Tap(*parts.settingsPanel, "UndoButton");
  EXPECT_FLOAT_EQ(look.Value(), 30.0f);
  look.SetValue(55.0f);
  Tap(*parts.settingsPanel, "BackButton");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Home"});
  // The panel shown again reads the file.
  Korvex::SaveLoad::SetTouchpadSensitivity(1.0f);
  Open();
  Tap(*parts.home, "SettingsButton");
  EXPECT_FLOAT_EQ(parts.settings->_touchpadSensitivitySlider->Value(), 55.0f);
}

}  // namespace
