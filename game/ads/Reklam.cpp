/*
 * Owns one interstitial; showing it does nothing until one is requested and its load has finished.
 */
#include "game/ads/Reklam.h"

void Reklam::RequestInterstitial() {
  interstitial = std::make_unique<kx::InterstitialAd>(kx::AdSettings::Current().interstitialUnitId);
  interstitial->LoadAd(kx::AdRequest{});
}

void Reklam::showInterstitialAd() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
  }
}
