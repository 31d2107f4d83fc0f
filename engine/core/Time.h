#pragma once

#include <cstdint>

#include "engine/core/EngineContext.h"

namespace kx {

/// Game time. The engine's frame loop advances it; gameplay reads it. The readers are
/// inline: read all the time, each is one pointer to the current engine's clock.
class Time {
 public:
  /// Seconds since the previous frame, scaled; inside a physics step, the step length.
  static float DeltaTime() {
    const ClockState& c = C();
    return c.inPhysicsStep ? (c.scale > 0.0f ? kPhysicsStep : 0.0f) : c.delta;
  }
  /// Seconds since the previous frame, not scaled.
  static float UnscaledDeltaTime() { return C().unscaledDelta; }
  /// Game time since start-up, seconds (scaled; stands still at time scale 0). Inside a
  /// physics step, the time of that step: steps advance it by the step length.
  static double GameTime() {
    const ClockState& c = C();
    return c.inPhysicsStep ? c.physicsTime : c.gameTime;
  }
  /// Real time since start-up, seconds.
  static double UnscaledTime() { return C().unscaledTime; }
  /// Physics step length, seconds.
  static float PhysicsStep() { return kPhysicsStep; }
  /// The global time scale: 1 is normal speed, 0 stops game time.
  static float TimeScale() { return C().scale; }
  /// Sets the global time scale (negative values count as 0).
  static void SetTimeScale(float scale);
  /// Frames run since start-up.
  static int64_t FrameCount() { return C().frames; }
  /// True while the engine runs physics-step hooks.
  static bool InPhysicsStep() { return C().inPhysicsStep; }

  /// The frame loop's side: start a frame of the given real length, seconds.
  static void BeginFrame(float unscaledDelta);
  /// Enters a physics step (advancing the physics clock by one step) or leaves it.
  static void SetInPhysicsStep(bool inStep);
  /// Puts the physics clock at game time less the time not yet stepped (seconds), so that
  /// dropped or skipped steps do not leave it behind.
  static void SyncPhysicsTime(double unstepped);
  /// Back to the start-up state (a new engine's clock).
  static void Reset();

 private:
  static constexpr float kPhysicsStep = 0.02f;
  static ClockState& C() { return EngineContext::Current().Clock(); }
};

}  // namespace kx
