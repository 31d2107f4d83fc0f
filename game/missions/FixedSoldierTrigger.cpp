/*
 * Shows the first _count soldiers; Pass opens the finish and hides the banner once none of their
 * references holds.
 */
#include "game/missions/FixedSoldierTrigger.h"

#include "game/flow/Shown.h"

void FixedSoldierTrigger::ActivateSoldiers() {
  for (int i = 0; i < _count; ++i) {
    Korvex::SetShown(*_soldiers[static_cast<size_t>(i)], true);
  }
}

void FixedSoldierTrigger::Pass() {
  // With _count at 0 the finish opens at once.
  for (int i = 0; i < _count; ++i) {
    if (*_soldiers[static_cast<size_t>(i)]) {
      return;
    }
  }
  BeforeFinish();
  Korvex::SetShown(finish, true);
  if (BannerAdsNew* banner = script.Get()) {
    banner->hideAd();
  }
}
