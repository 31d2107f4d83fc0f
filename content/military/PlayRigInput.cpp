#include "content/enemies/SoldierTemplates.h"
#include "content/military/PlayRigParts.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "game/flow/DesktopInputControllerGN.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/input/DesktopInputController.h"

namespace content::playrig {

Korvex::DesktopInputController& BuildInput(kx::Scene& scene) {
  auto& object = scene.CreateObject("InputController");
  object.SetTag(Korvex::Tags::InputController);
  auto& input = object.AddComponent<Korvex::DesktopInputController>();
  input._runSupported = true;
  // The aim ray looks past the player's own capsule, soldiers' capsules and the guns they
  // carry, as the rounds do: what it meets is what a round fired at it hits.
  input._shootingLayers =
      kx::PhysicsLayers::kDefaultRaycastLayers & ~kx::PhysicsLayers::Bit(Korvex::Layers::kPlayer) &
      ~kx::PhysicsLayers::Bit(Korvex::Layers::kEnemyBase) & ~kx::PhysicsLayers::Bit(enemies::kCarriedLayer);
  object.AddComponent<Korvex::DesktopInputControllerGN>();
  return input;
}

}  // namespace content::playrig
