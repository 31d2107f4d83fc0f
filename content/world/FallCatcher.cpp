/*
 * Sorts what enters the trigger by the root of its hierarchy: a LastSafeSpot there means put back,
 * otherwise an attached rigid body means removal, and anything else is left alone.
 */
#include "content/world/FallCatcher.h"

#include "content/world/LastSafeSpot.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace content {

void FallCatcher::OnTriggerEnter(kx::Collider& other) {
  kx::SceneObject& root = other.GetTransform().Root().Object();
  if (auto* spot = root.GetComponent<LastSafeSpot>()) {
    spot->PutBack();
    // Without this return, a character with a rigid body would be removed as well.
    return;
  }
  if (other.AttachedRigidBody()) {
    kx::Log::Info("FallCatcher: " + root.Name() + " fell out of the world and is removed.");
    GetScene().Remove(root);
  }
}

}  // namespace content
