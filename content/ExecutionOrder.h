#pragma once

/// Execution-order bands of a play scene's components (Component::SetExecutionOrder):
/// lower runs first in every pass of the frame, ties in creation order. A subsystem puts
/// all of its components in its band, so that the frame's order does not hang on the
/// order the scene happens to build things in.
namespace content::order {

/// The input model is filled before anything reads it.
inline constexpr int kInput = -400;
/// The camera places the view and the aim target before the player turns its chest to it
/// in the same late update; what works on the placed view comes right after.
inline constexpr int kCamera = -300;
/// The player, its guns, health and hit markers.
inline constexpr int kPlayer = -200;
/// The world: soldiers, cars, props and everything else built at the default order.
inline constexpr int kWorld = 0;
/// The HUD shows what the frame has decided.
inline constexpr int kHud = 200;
/// The flow controller and its panels.
inline constexpr int kFlow = 300;

}  // namespace content::order
