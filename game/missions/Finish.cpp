/*
 * Shows the finish menu on a trigger entry, whichever collider it is.
 */
#include "game/missions/Finish.h"

#include "game/flow/Shown.h"

void Finish::OnTriggerEnter(kx::Collider& other) {
  (void)other;
  Korvex::SetShown(finishMenu, true);
}
