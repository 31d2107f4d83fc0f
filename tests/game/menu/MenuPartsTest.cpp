/*
 * These tests cover the small parts of the menu: number formatting, store links, the location
 * chooser and the balance set up at the first start. The first is tested with plain calls, while
 * the others run in the test engine and are judged by what they leave in the log, the last opened
 * address, the stored settings or the scene objects. Stored settings outlast a single object, so
 * the balance test clears them before each case.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiText.h"
#include "game/menu/Fps.h"
#include "game/menu/LocationInformation.h"
#include "game/menu/LocationPreview.h"
#include "game/menu/MenuText.h"
#include "game/menu/StoredKeys.h"
#include "tests/support/TestEngine.h"

namespace Korvex {
namespace {

TEST(MenuTextTest, BalancesAreGroupedByThousandsAndSumsDoNotWrap) {
  struct Case {
    int32_t value;
    const char* shown;
  };
  // The rows sit on both sides of the first comma and at the lowest value, which has no positive
  // counterpart in 32 bits and so cannot simply be negated before grouping.
  const Case cases[] = {{0, "0"},
                        {999, "999"},
                        {1000, "1,000"},
                        {12500, "12,500"},
                        {-3000, "-3,000"},
                        {1234567, "1,234,567"},
                        {std::numeric_limits<int32_t>::min(), "-2,147,483,648"}};
  for (const Case& c : cases) {
    EXPECT_EQ(GroupedNumber(c.value), c.shown);
  }
  // The true sum would be 1990 above the largest value, so it is held at that limit instead of
  // wrapping to a negative balance.
  EXPECT_EQ(SaturatingAdd(std::numeric_limits<int32_t>::max() - 10, 2000),
            std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SaturatingAdd(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(SaturatingAdd(1500, 2000), 3500);
}

using MenuLinkTest = kx::test::EngineTest;

TEST_F(MenuLinkTest, AnEmptyAddressOpensNothingAndSaysSo) {
  SetStoreLinkAddress(StoreLink::DeveloperPage, "");
  OpenStoreLink(StoreLink::DeveloperPage);
  EXPECT_EQ(kx::Application::LastOpenedUrl(), "");
  EXPECT_TRUE(kx::Log::Contains("Menu: no address is set for the developer page; nothing opened."));
  SetStoreLinkAddress(StoreLink::DeveloperPage, "https://example.org/dev");
  OpenStoreLink(StoreLink::DeveloperPage);
  EXPECT_EQ(kx::Application::LastOpenedUrl(), "https://example.org/dev");
  // An address stays set after the call, so it is put back to what this test began with.
  SetStoreLinkAddress(StoreLink::DeveloperPage, "");
}

class LocationPreviewTest : public kx::test::EngineTest {
 protected:
  // Builds a chooser whose entries can be told apart: entry i has scene index 10 + i and the text
  // "Place i". The references are filled in before the single step, so that the chooser's first
  // frame finds them.
  LocationPreview& Build(int entries) {
    kx::Scene& s = TestScene();
    auto& panel = s.CreateObject("Locations");
    auto& chooser = panel.AddComponent<LocationPreview>();
    for (int i = 0; i < entries; ++i) {
      auto& entry = s.CreateObject("Entry" + std::to_string(i), &panel.GetTransform());
      auto& info = entry.AddComponent<LocationInformation>();
      info._availableSceneImage = &s.CreateObject("Picture", &entry.GetTransform());
      info._availableSceneImage->SetActive(false);
      info._sceneIndex = 10 + i;
      info._information = "Place " + std::to_string(i);
      chooser._locations.emplace_back(&entry);
    }
    chooser._locationInformationText = &s.CreateObject("Text").AddComponent<kx::UiText>();
    chooser._previousButton = &s.CreateObject("Previous");
    chooser._nextButton = &s.CreateObject("Next");
    Step(1);
    return chooser;
  }
};

TEST_F(LocationPreviewTest, PagingWrapsAndTheButtonsHideAtTheEnds) {
  LocationPreview& c = Build(3);
  EXPECT_FALSE(c.Object().ActiveSelf()) << "the chooser hides itself once set up";
  // Within this test the name Step means this struct and not the fixture's function that runs
  // frames.
  struct Step {
    void (LocationPreview::*page)();
    int at;
    bool previous;
    bool next;
  };
  // Each row carries on from the one before, starting at entry 0: back from 0 wraps to 2, and
  // forward from 2 wraps to 0.
  const Step steps[] = {{&LocationPreview::PreviousLocation, 2, true, false},
                        {&LocationPreview::NextLocation, 0, false, true},
                        {&LocationPreview::NextLocation, 1, true, true},
                        {&LocationPreview::NextLocation, 2, true, false}};
  for (const Step& s : steps) {
    (c.*s.page)();
    EXPECT_EQ(c._currentLocation, s.at);
    EXPECT_EQ(c._previousButton->ActiveSelf(), s.previous) << s.at;
    EXPECT_EQ(c._nextButton->ActiveSelf(), s.next) << s.at;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c._locations[static_cast<size_t>(i)]->ActiveSelf(), i == s.at);
    }
    EXPECT_EQ(c._locationInformationText->Text(), "Place " + std::to_string(s.at));
  }
  c.ShowBuyWeaponPreview();
  // Entry 2 was the last one shown, and its scene index is 10 + 2.
  EXPECT_EQ(LocationPreview::DowndloadedScene(), 12);
}

TEST_F(LocationPreviewTest, AnEntryWithoutItsInformationIsReportedAndDropped) {
  LocationPreview& c = Build(2);
  c._locations.emplace_back(&TestScene().CreateObject("Bare"));
  c.OnValidate();
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{
                "LocationPreview: Location element 2 does not have LocationInformation script."});
  // The slot is emptied but stays in the list, so the entries keep their indices.
  EXPECT_FALSE(c._locations[2]);
  EXPECT_TRUE(c._locations[1]);
}

using FpsTest = kx::test::EngineTest;

TEST_F(FpsTest, TheFirstStartSetsUpABalanceButKeepsCoinsAlreadyEarned) {
  struct Case {
    bool stored;  // coins written before the menu first ran (a win in the play scene)
    int coins;
  };
  for (const Case c : {Case{false, 0}, Case{true, 777}}) {
    SCOPED_TRACE(c.coins);
    // Each case must look like a first start, so what the case before it stored is wiped,
    // including the marker checked below.
    kx::StoredSettings::DeleteAll();
    // Without stored coins the key is missing altogether, and the start has to create it with 0.
    // With 777 stored, the start must leave the amount alone.
    if (c.stored) {
      kx::StoredSettings::SetInt(StoredKeys::kCoins, c.coins);
    }
    auto& fps = TestScene().CreateObject("Fps").AddComponent<::Fps>();
    fps.coin = &TestScene().CreateObject("Coin").AddComponent<kx::UiText>();
    fps.coin->SetText("untouched");
    Step(1);
    EXPECT_TRUE(kx::StoredSettings::HasKey(StoredKeys::kCoins));
    EXPECT_EQ(kx::StoredSettings::GetInt(StoredKeys::kCoins), c.coins);
    EXPECT_EQ(kx::StoredSettings::GetInt(StoredKeys::kIlkDefaCoin), 1);
    // Off the menu scene the labels are left alone.
    EXPECT_EQ(fps.coin->Text(), "untouched");
  }
  // A later start never touches the balance.
  kx::StoredSettings::SetInt(StoredKeys::kCoins, 5);
  TestScene().CreateObject("Fps").AddComponent<::Fps>();
  Step(1);
  EXPECT_EQ(kx::StoredSettings::GetInt(StoredKeys::kCoins), 5);
  // A desktop window is the user's: the phone's size is not asked for.
  EXPECT_EQ(kx::Screen::Width(), 1280);
  EXPECT_FALSE(kx::Screen::FullScreen());
}

}  // namespace
}  // namespace Korvex
