/*
 * Switches the hint object by trigger contact, whichever collider it is.
 */
#include "game/vehicles/ArabaBin.h"

void ArabaBin::OnTriggerStay(kx::Collider&) {
  if (bin) {
    bin->SetActive(true);
  }
}

void ArabaBin::OnTriggerExit(kx::Collider&) {
  if (bin) {
    bin->SetActive(false);
  }
}
