#include "engine/core/Time.h"

namespace kx {

namespace {
struct Clock {
  float delta = 0.0f;
  float unscaledDelta = 0.0f;
  double gameTime = 0.0;
  // Time of the last physics step; it trails game time by less than one step.
  double physicsTime = 0.0;
  double unscaledTime = 0.0;
  float scale = 1.0f;
  int64_t frames = 0;
  bool inPhysicsStep = false;
};

Clock& C() {
  static Clock clock;
  return clock;
}

constexpr float kPhysicsStep = 0.02f;
}  // namespace

float Time::DeltaTime() { return C().inPhysicsStep ? (C().scale > 0.0f ? kPhysicsStep : 0.0f) : C().delta; }
float Time::UnscaledDeltaTime() { return C().unscaledDelta; }
double Time::GameTime() { return C().inPhysicsStep ? C().physicsTime : C().gameTime; }
double Time::UnscaledTime() { return C().unscaledTime; }
float Time::PhysicsStep() { return kPhysicsStep; }
float Time::TimeScale() { return C().scale; }
void Time::SetTimeScale(float scale) { C().scale = scale < 0.0f ? 0.0f : scale; }
int64_t Time::FrameCount() { return C().frames; }
bool Time::InPhysicsStep() { return C().inPhysicsStep; }

void Time::BeginFrame(float unscaledDelta) {
  Clock& c = C();
  c.unscaledDelta = unscaledDelta;
  c.delta = unscaledDelta * c.scale;
  c.gameTime += c.delta;
  c.unscaledTime += unscaledDelta;
  ++c.frames;
}

void Time::SetInPhysicsStep(bool inStep) {
  Clock& c = C();
  if (inStep) {
    c.physicsTime += kPhysicsStep;
  }
  c.inPhysicsStep = inStep;
}
void Time::SyncPhysicsTime(double unstepped) { C().physicsTime = C().gameTime - unstepped; }

void Time::Reset() { C() = Clock{}; }

}  // namespace kx
