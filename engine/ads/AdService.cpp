/*
 * Keeps the advert settings and steps banners and interstitials through their states without
 * contacting a provider. A load settles before LoadAd returns, and its outcome depends on whether
 * the unit identifier is empty. The settings are one shared value, filled from the environment on
 * first use unless SetCurrent came earlier.
 */
#include "engine/ads/AdService.h"

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"

namespace kx {

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable gives a null pointer, which must not reach the std::string constructor.
  return v ? std::string(v) : std::string();
}

std::optional<AdSettings>& CurrentSettings() {
  static std::optional<AdSettings> s;
  return s;
}
}  // namespace

AdSettings AdSettings::FromEnvironment() {
  return AdSettings{Env("KORVEX_BANNER_AD_UNIT"), Env("KORVEX_INTERSTITIAL_AD_UNIT"),
                    Env("KORVEX_STORE_PAGE_URL")};
}

const AdSettings& AdSettings::Current() {
  auto& s = CurrentSettings();
  if (!s) {
    // The environment is read once; later changes to it are not picked up.
    s = FromEnvironment();
  }
  return *s;
}

void AdSettings::SetCurrent(const AdSettings& settings) { CurrentSettings() = settings; }

BannerView::BannerView(std::string unitId, AdPosition position)
    : _unitId(std::move(unitId)), _position(position) {}

void BannerView::LoadAd(const AdRequest&) {
  if (_state == AdState::Destroyed) {
    return;
  }
  _state = AdState::Requested;
  if (_unitId.empty()) {
    // No advertiser account is configured in this build: nothing to load.
    _state = AdState::Failed;
    Log::Info("Ads: no banner unit identifier is set; the banner stays empty.");
    return;
  }
  // A Hide made before or between loads is remembered in the flag, so a fresh load does not bring
  // the banner back on screen.
  _state = _hidden ? AdState::Hidden : AdState::Shown;
}

void BannerView::Hide() {
  if (_state == AdState::Destroyed) {
    return;
  }
  _hidden = true;
  if (_state == AdState::Shown) {
    _state = AdState::Hidden;
  }
}

void BannerView::Show() {
  if (_state == AdState::Destroyed) {
    return;
  }
  // The flag is cleared even when nothing is loaded yet, so the next successful load shows the
  // banner.
  _hidden = false;
  if (_state == AdState::Hidden) {
    _state = AdState::Shown;
  }
}

void BannerView::Destroy() {
  Hide();
  _state = AdState::Destroyed;
}

InterstitialAd::InterstitialAd(std::string unitId) : _unitId(std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest&) {
  _state = AdState::Requested;
  if (_unitId.empty()) {
    _state = AdState::Failed;
    Log::Info("Ads: no interstitial unit identifier is set; no interstitial is loaded.");
    return;
  }
  _state = AdState::Loaded;
}

bool InterstitialAd::Show() {
  if (!IsLoaded()) {
    return false;
  }
  ++_shown;
  // Leaving Loaded uses the advert up: a second Show returns false until LoadAd succeeds again.
  _state = AdState::Shown;
  return true;
}

}  // namespace kx
