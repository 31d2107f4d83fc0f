/*
 * Waits kFreezeDelay in a routine, then sets the time scale to 0.
 */
#include "game/missions/FinishMenu.h"

#include "engine/core/Time.h"

void FinishMenu::OnStart() { StartRoutine(Example()); }

kx::Routine FinishMenu::Example() {
  co_await kx::Wait{kFreezeDelay};
  kx::Time::SetTimeScale(0.0f);
}
