/*
 * Shows a prompt during trigger contact and runs the boarding sequence as a timed routine.
 */
#include "game/missions/Level2Heli.h"

#include "engine/animation/ClipPlayer.h"
#include "game/flow/Shown.h"

void Level2Heli::OnTriggerStay(kx::Collider& other) {
  (void)other;
  Korvex::SetShown(bin, true);
}

void Level2Heli::OnTriggerExit(kx::Collider& other) {
  (void)other;
  Korvex::SetShown(bin, false);
}

void Level2Heli::heliAnimOynat() { StartRoutine(Example()); }

kx::Routine Level2Heli::Example() {
  if (kx::ClipPlayer* h = heli.Get()) {
    h->Play();
  }
  // The waits run even without a helicopter set; Finish appears 15 seconds after boarding.
  co_await kx::Wait{kFlight};
  Korvex::SetShown(level2BlackScreen, true);
  co_await kx::Wait{kFade};
  Korvex::SetShown(Finish, true);
}
