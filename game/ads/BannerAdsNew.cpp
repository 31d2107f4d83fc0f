/*
 * Owns one banner view; hiding, showing or destroying does nothing while none has been requested.
 */
#include "game/ads/BannerAdsNew.h"

void BannerAdsNew::RequestBanner() {
  // A repeated request replaces the view held before.
  bannerView = std::make_unique<kx::BannerView>(kx::AdSettings::Current().bannerUnitId, kx::AdPosition::Top);
  bannerView->LoadAd(kx::AdRequest{});
}

void BannerAdsNew::hideAd() {
  if (bannerView) {
    bannerView->Hide();
  }
}

void BannerAdsNew::ShowAd() {
  if (bannerView) {
    bannerView->Show();
  }
}

void BannerAdsNew::DestroyAd() {
  if (bannerView) {
    bannerView->Hide();
    bannerView->Destroy();
  }
}
