#pragma once

#include <memory>

#include "engine/ads/AdService.h"
#include "engine/core/Component.h"

/// The full-screen interstitial: loaded once before the first frame, shown on request.
class Reklam : public kx::Component {
 public:
  std::unique_ptr<kx::InterstitialAd> interstitial;

  void OnStart() override { RequestInterstitial(); }
  void RequestInterstitial();
  void showInterstitialAd();
};
