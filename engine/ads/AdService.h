#pragma once

#include <memory>
#include <string>

namespace kx {

/// Where an advert stands.
enum class AdState { Created, Requested, Loaded, Failed, Shown, Hidden, Destroyed };

/// Targeting and extras of an advert request; the game sends the default (none).
struct AdRequest {};

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

/// The advertiser's unit identifiers and the store page, from settings (empty by default):
/// KORVEX_BANNER_AD_UNIT, KORVEX_INTERSTITIAL_AD_UNIT, KORVEX_STORE_PAGE_URL.
struct AdSettings {
  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string storePageUrl;
  /// Read from the environment.
  static AdSettings FromEnvironment();
  /// The settings in use (from the environment unless set).
  static const AdSettings& Current();
  static void SetCurrent(const AdSettings& settings);
};

/// A banner view. The offline provider keeps the whole state machine and draws nothing;
/// with no unit identifier a load fails.
class BannerView {
 public:
  BannerView(std::string unitId, AdPosition position);
  /// Loads an advert; a loaded banner is shown unless it has been hidden.
  void LoadAd(const AdRequest& request);
  void Hide();
  void Show();
  /// Hides the banner for good; later calls do nothing.
  void Destroy();
  AdState State() const { return _state; }
  /// On screen now.
  bool Visible() const { return _state == AdState::Shown; }
  AdPosition Position() const { return _position; }
  const std::string& UnitId() const { return _unitId; }

 private:
  std::string _unitId;
  AdPosition _position;
  AdState _state = AdState::Created;
  bool _hidden = false;
};

/// A full-screen interstitial advert.
class InterstitialAd {
 public:
  explicit InterstitialAd(std::string unitId);
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return _state == AdState::Loaded; }
  /// Shows a loaded advert once; false when there is none to show.
  bool Show();
  AdState State() const { return _state; }
  /// Times an advert has been shown.
  int TimesShown() const { return _shown; }

 private:
  std::string _unitId;
  AdState _state = AdState::Created;
  int _shown = 0;
};

}  // namespace kx
