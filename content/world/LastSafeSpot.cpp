#include "content/world/LastSafeSpot.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterCapsule.h"
#include "game/player/PlayerBehaviour.h"

namespace content {

void LastSafeSpot::OnStart() {
  _capsule = GetComponent<kx::CharacterCapsule>();
  _spot = GetTransform().Position();
}

void LastSafeSpot::OnLateUpdate() {
  if (_capsule && _capsule->IsGrounded()) {
    _spot = GetTransform().Position();
  }
}

void LastSafeSpot::PutBack() {
  kx::Log::Info("LastSafeSpot: " + Object().Name() + " fell out of the world and is put back.");
  // A little above the ground, so that the capsule settles onto it instead of starting inside.
  GetTransform().SetPosition(_spot + kx::Vec3(0.0f, 0.05f, 0.0f));
  if (auto* player = GetComponent<Korvex::PlayerBehaviour>()) {
    // The fall's speed would carry on into the next frame.
    player->_gravity = player->_baseGravity;
    player->_resetGravity = false;
  }
}

}  // namespace content
