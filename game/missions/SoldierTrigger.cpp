/*
 * Activates the soldiers, then checks repeatedly through a self-restarting routine.
 */
#include "game/missions/SoldierTrigger.h"

void SoldierTrigger::OnStart() {
  ActivateSoldiers();
  StartRoutine(Repeat());
}

kx::Routine SoldierTrigger::Repeat() {
  Pass();
  co_await kx::Wait{kCheckInterval};
  StartRoutine(Repeat());
}
