/*
 * Checks a banner, an interstitial and a house advert against settings held by the test instead of
 * those of the machine. The settings are shared static state, so they are put in place before a
 * component is created and restored after each test. The banner is ready as soon as its component
 * is added, while the interstitial and the house advert are given a Step first.
 */
#include <limits>

#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"
#include "game/ads/BannerAdsNew.h"
#include "game/ads/Reklam.h"
#include "game/ads/ReklamADS.h"
#include "tests/support/TestEngine.h"

namespace {

class AdsTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    kx::AdSettings::SetCurrent(kx::AdSettings{"banner-unit", "interstitial-unit", ""});
  }
  void TearDown() override { kx::AdSettings::SetCurrent(kx::AdSettings::FromEnvironment()); }
};

TEST_F(AdsTest, TheBannerLoadsOnCreationAndHidesShowsAndDies) {
  auto& b = TestScene().CreateObject("Ads").AddComponent<BannerAdsNew>();
  ASSERT_TRUE(b.bannerView);
  EXPECT_EQ(b.bannerView->UnitId(), "banner-unit");
  EXPECT_EQ(b.bannerView->Position(), kx::AdPosition::Top);
  EXPECT_TRUE(b.bannerView->Visible());
  b.hideAd();
  EXPECT_FALSE(b.bannerView->Visible());
  b.ShowAd();
  EXPECT_TRUE(b.bannerView->Visible());
  // Destroying keeps the view object, so the later ShowAd and the state query still have something
  // to call.
  b.DestroyAd();
  b.ShowAd();
  EXPECT_FALSE(b.bannerView->Visible()) << "a destroyed banner has nothing to show";
  EXPECT_EQ(b.bannerView->State(), kx::AdState::Destroyed);
}

TEST_F(AdsTest, WithoutAUnitIdentifierNothingLoadsAndNothingShows) {
  // Must come before the components are added, since the banner requests its advert on creation.
  // The failed view stays in place and can be asked for its state.
  kx::AdSettings::SetCurrent(kx::AdSettings{});
  auto& o = TestScene().CreateObject("Ads");
  auto& banner = o.AddComponent<BannerAdsNew>();
  auto& inter = o.AddComponent<Reklam>();
  Step(1);
  EXPECT_EQ(banner.bannerView->State(), kx::AdState::Failed);
  EXPECT_FALSE(inter.interstitial->IsLoaded());
  inter.showInterstitialAd();
  EXPECT_EQ(inter.interstitial->TimesShown(), 0);
}

TEST_F(AdsTest, TheInterstitialIsShownOnceAndNotRequestedAgain) {
  auto& inter = TestScene().CreateObject("Ads").AddComponent<Reklam>();
  Step(1);
  ASSERT_TRUE(inter.interstitial->IsLoaded());
  inter.showInterstitialAd();
  inter.showInterstitialAd();
  EXPECT_EQ(inter.interstitial->TimesShown(), 1);
}

// A start adds 1 to the stored count and acts on the result: 1 shows the advert, 2 or 0 hides it,
// 3 leaves it alone and stores 0. The largest int stays as it is.
TEST_F(AdsTest, TheHouseAdvertCyclesOverThreeStarts) {
  struct Case {
    int stored;
    bool startsShown;
    bool shown;
    int storedAfter;
  };
  const Case cases[] = {
      {0, false, true, 1},   // first start of a fresh install shows it
      {1, true, false, 2},   // hidden
      {2, true, true, 0},    // left as the scene has it, and the count starts over
      {2, false, false, 0},  // (either way)
      {-1, true, false, 0},  // a stored 0 after the increment hides it
      {7, true, true, 8},    // other values leave it alone
      {std::numeric_limits<int32_t>::max(), false, false,
       std::numeric_limits<int32_t>::max()},  // no overflow
      {std::numeric_limits<int32_t>::min(), true, true, std::numeric_limits<int32_t>::min() + 1},
  };
  for (const auto& c : cases) {
    kx::StoredSettings::SetInt("reklamAds", c.stored);
    auto& advert = TestScene().CreateObject("HouseAdvert");
    advert.SetActive(c.startsShown);
    auto& r = TestScene().CreateObject("ReklamADS").AddComponent<ReklamADS>();
    // The count, the advert's state and this pointer have to be set before the Step, which is when
    // the component does its work.
    r.reklamGoster = &advert;
    Step(1);
    EXPECT_EQ(advert.ActiveSelf(), c.shown) << c.stored;
    EXPECT_EQ(kx::StoredSettings::GetInt("reklamAds"), c.storedAfter) << c.stored;
    // The component goes before the advert it points to, so it never outlives its target.
    TestScene().Remove(r.Object());
    TestScene().Remove(advert);
    Step(1);
  }
}

TEST_F(AdsTest, TheStorePageOpensOnlyWhenItIsSet) {
  auto& r = TestScene().CreateObject("ReklamADS").AddComponent<ReklamADS>();
  r.reklamGoster = &r.Object();
  r.ReklamURL();
  EXPECT_TRUE(kx::Log::Contains("ReklamADS: no store page address is set."));
  // The same component sees the new address, so the settings are read at the call and not kept
  // from creation.
  kx::AdSettings::SetCurrent(kx::AdSettings{"", "", "https://example.org/korvex-store"});
  r.ReklamURL();
  EXPECT_EQ(kx::Application::LastOpenedUrl(), "https://example.org/korvex-store");
}

}  // namespace
