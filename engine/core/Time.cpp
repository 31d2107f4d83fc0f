/*
 * Advances the current engine's clocks: BeginFrame moves game and real time, and entering a
 * physics step moves a separate physics time.
 */
#include "engine/core/Time.h"

namespace kx {

void Time::SetTimeScale(float scale) { C().scale = scale < 0.0f ? 0.0f : scale; }

void Time::BeginFrame(float unscaledDelta) {
  ClockState& c = C();
  c.unscaledDelta = unscaledDelta;
  c.delta = unscaledDelta * c.scale;
  c.gameTime += c.delta;
  c.unscaledTime += unscaledDelta;
  ++c.frames;
}

void Time::SetInPhysicsStep(bool inStep) {
  ClockState& c = C();
  if (inStep) {
    c.physicsTime += kPhysicsStep;
  }
  c.inPhysicsStep = inStep;
}
// With gameTime 10.0 and 0.015 unstepped, physics time becomes 9.985.
void Time::SyncPhysicsTime(double unstepped) { C().physicsTime = C().gameTime - unstepped; }

void Time::Reset() { C() = ClockState{}; }

}  // namespace kx
