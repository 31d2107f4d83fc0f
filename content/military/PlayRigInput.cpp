/*
 * Makes the desktop input controller and the layer mask for its aim ray. The mask is a function of
 * its own, declared in the shared header, so other builders can use the same one.
 */
#include "content/enemies/SoldierTemplates.h"
#include "content/military/PlayRigParts.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "game/flow/DesktopInputControllerGN.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/input/DesktopInputController.h"

namespace content::playrig {

uint32_t AimLayers() {
  // Starts from the default raycast layers and clears one bit for each layer the ray must pass
  // through; the other bits stay as they were.
  return kx::PhysicsLayers::kDefaultRaycastLayers & ~kx::PhysicsLayers::Bit(Korvex::Layers::kPlayer) &
         ~kx::PhysicsLayers::Bit(Korvex::Layers::kEnemyBase) &
         ~kx::PhysicsLayers::Bit(enemies::kCarriedLayer);
}

Korvex::DesktopInputController& BuildInput(kx::Scene& scene) {
  auto& object = scene.CreateObject("InputController");
  object.SetTag(Korvex::Tags::InputController);
  auto& input = object.AddComponent<Korvex::DesktopInputController>();
  input._runSupported = true;
  input._shootingLayers = AimLayers();
  // On the controller's own object, so BuildPlayRig's InBand call for the input reaches it too.
  object.AddComponent<Korvex::DesktopInputControllerGN>();
  return input;
}

}  // namespace content::playrig
