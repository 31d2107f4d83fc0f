/*
 * The trigger sets a static flag shared by all instances, and OnUpdate then turns each one by a
 * step scaled with frame time.
 */
#include "game/vehicles/TekerDonuyor.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/flow/Tags.h"

void TekerDonuyor::OnTriggerEnter(kx::Collider& other) {
  if (other.Object().CompareTag(Korvex::Tags::Car)) {
    tekerok = true;
  }
}

void TekerDonuyor::OnUpdate() {
  if (tekerok) {
    kx::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * kx::AngleAxis(-250.0f * kx::Time::DeltaTime(), kx::kVecUp));
  }
}
