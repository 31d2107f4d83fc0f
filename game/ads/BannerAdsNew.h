#pragma once

#include <memory>

#include "engine/ads/AdService.h"
#include "engine/core/Component.h"

/// The banner at the top of the screen: requested on creation; hidden, shown or destroyed
/// by the game and by controls.
class BannerAdsNew : public kx::Component {
 public:
  std::unique_ptr<kx::BannerView> bannerView;

  void OnCreate() override { RequestBanner(); }
  void RequestBanner();
  void hideAd();
  void ShowAd();
  void DestroyAd();
};
