/*
 * Switches the hint object on during contact, off on exit.
 */
#include "game/vehicles/CarCollider.h"

void CarCollider::OnTriggerStay(kx::Collider&) {
  if (bin) {
    bin->SetActive(true);
  }
}

void CarCollider::OnTriggerExit(kx::Collider&) {
  if (bin) {
    bin->SetActive(false);
  }
}
