/*
 * Shows the finish object once some listed soldier is gone; an empty list never finishes.
 */
#include "game/missions/LevelAsker.h"

#include "game/flow/Shown.h"

void LevelAsker::ActivateSoldiers() { Korvex::SetAllShown(askerler, true); }

void LevelAsker::Pass() {
  for (const auto& asker : askerler) {
    if (!asker) {
      Korvex::SetShown(finish, true);
    }
  }
}
