/*
 * Keeps a count of starts in the stored settings to choose when the advert object is active, and
 * opens the configured store page on request.
 */
#include "game/ads/ReklamADS.h"

#include <limits>

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"
#include "game/menu/StoredKeys.h"

void ReklamADS::OnStart() {
  // The count comes from the store and may be anything: stop at the top instead of overflowing.
  const int stored = kx::StoredSettings::GetInt(Korvex::StoredKeys::kReklamAds);
  const int n = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
  kx::StoredSettings::SetInt(Korvex::StoredKeys::kReklamAds, n);
  if (n == 0) {
    reklamGoster->SetActive(false);
  } else if (n == 1) {
    reklamGoster->SetActive(true);
  } else if (n == 2) {
    reklamGoster->SetActive(false);
  }
  // Stored 0 gives 1 (shown), then 2 (hidden); the third start writes 0 over the 3, so the cycle
  // repeats, and leaves reklamGoster as it was.
  if (n == 3) {
    kx::StoredSettings::SetInt(Korvex::StoredKeys::kReklamAds, 0);
  }
}

void ReklamADS::ReklamURL() {
  const std::string& url = kx::AdSettings::Current().storePageUrl;
  if (url.empty()) {
    kx::Log::Error("ReklamADS: no store page address is set.");
    return;
  }
  kx::Application::OpenUrl(url);
}
