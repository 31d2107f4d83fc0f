/*
 * Hides one camera object, then shows the other, when called.
 */
#include "game/missions/Script.h"

#include "game/flow/Shown.h"

void Script::IcCamera() {
  Korvex::SetShown(cam1, false);
  Korvex::SetShown(cam2, true);
}
