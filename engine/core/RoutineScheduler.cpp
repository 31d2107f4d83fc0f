/*
 * Drives coroutines and delayed calls from two vectors. Start runs a routine to its first wait,
 * whose awaiter stores the resume times in the promise; Run later resumes those that are due, then
 * makes the due calls. Stopping and cancelling only mark entries dead, and Run or Compact erases
 * them afterwards, so indexes stay valid while steps are running.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace kx {

RoutineScheduler::RoutineScheduler() {
  _routines.reserve(256);
  _runningStack.reserve(16);
  // A soldier and his gun keep up to three calls waiting; room for a big fight.
  _calls.reserve(512);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& r : _routines) {
    if (!r.dead && r.handle) {
      r.handle.destroy();
    }
  }
  _routines.clear();
  _calls.clear();
}

uint64_t RoutineScheduler::Start(Component& owner, Routine::Handle routine) {
  uint64_t id = _nextId++;
  _routines.push_back(RoutineEntry{routine, &owner, id, false});
  Resume(_routines.size() - 1);
  return id;
}

void RoutineScheduler::Resume(size_t index) {
  // A copy, since the step may start other routines and reallocate the vector.
  RoutineEntry entry = _routines[index];
  _runningStack.push_back(entry.id);
  entry.handle.resume();
  _runningStack.pop_back();
  // The vector may have grown while the routine ran; look the entry up again.
  RoutineEntry& e = _routines[index];
  // Dead here means the routine was stopped during its own step, when Kill left the frame for this
  // code to destroy.
  if (e.dead || e.handle.done()) {
    // The error lives in the coroutine frame, so it is read and reported before the frame is
    // destroyed.
    if (auto err = e.handle.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Scene::ReportFailure(*e.owner, "routine", ex.what());
      } catch (...) {
        Scene::ReportFailure(*e.owner, "routine", "unknown failure");
      }
    }
    e.handle.destroy();
    e.dead = true;
  }
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  // A routine mid-step (or one that started it) must not be destroyed under its own feet;
  // Resume destroys a dead-marked one once it suspends.
  return std::find(_runningStack.begin(), _runningStack.end(), id) != _runningStack.end();
}

void RoutineScheduler::Kill(RoutineEntry& e) {
  e.dead = true;
  if (!IsRunning(e.id)) {
    e.handle.destroy();
  }
}

void RoutineScheduler::Stop(uint64_t id) {
  for (auto& e : _routines) {
    if (e.id == id && !e.dead) {
      Kill(e);
    }
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& e : _routines) {
    if (e.owner == &owner && !e.dead) {
      Kill(e);
    }
  }
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (const auto& e : _routines) {
    n += e.dead ? 0 : 1;
  }
  return n;
}

void RoutineScheduler::Schedule(Component& owner, int op, float seconds) {
  // Negative delays count as zero.
  _calls.push_back(CallEntry{&owner, op, Time::GameTime() + std::max(0.0f, seconds), false});
}

void RoutineScheduler::Cancel(const Component& owner, int op) {
  for (auto& c : _calls) {
    if (c.owner == &owner && c.op == op) {
      c.dead = true;
    }
  }
}

bool RoutineScheduler::Pending(const Component& owner, int op) const {
  for (const auto& c : _calls) {
    if (!c.dead && c.owner == &owner && c.op == op) {
      return true;
    }
  }
  return false;
}

void RoutineScheduler::Forget(const Component& owner) {
  StopAll(owner);
  for (auto& c : _calls) {
    if (c.owner == &owner) {
      c.dead = true;
    }
  }
}

void RoutineScheduler::Run() {
  const double now = Time::GameTime() + kTimeSlack;
  const double realNow = Time::UnscaledTime() + kTimeSlack;
  const int64_t frame = Time::FrameCount();
  // Index loops over the entries present at the start: what a step starts waits a frame.
  size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    const RoutineEntry& e = _routines[i];
    // A dead entry's frame may already be destroyed, so its promise must not be read.
    if (e.dead) {
      continue;
    }
    const auto& p = e.handle.promise();
    // All three limits must pass; a wait leaves the unused ones at 0. Wait(0.5) begun on frame 10
    // at game time 2.0 needs frame 11 or later and a game time of about 2.5.
    if (p.resumeFrame <= frame && p.resumeAt <= now && p.resumeAtUnscaled <= realNow) {
      Resume(i);
    }
  }
  std::erase_if(_routines, [](const RoutineEntry& e) { return e.dead; });

  // Counted after the routines ran, so a zero-delay call scheduled by a routine step still runs in
  // this pass, while one scheduled by a call waits for the next.
  n = _calls.size();
  for (size_t i = 0; i < n; ++i) {
    CallEntry e = _calls[i];
    if (e.dead || e.due > now) {
      continue;
    }
    // Marked before the call, so the operation sees itself as no longer pending and can schedule
    // itself again under a new entry.
    _calls[i].dead = true;
    auto& named = e.owner->_named[static_cast<size_t>(e.op)];
    Scene::Guard(*e.owner, named.name.c_str(), named.op);
  }
  std::erase_if(_calls, [](const CallEntry& e) { return e.dead; });
}

void RoutineScheduler::Compact() {
  std::erase_if(_routines, [](const RoutineEntry& e) { return e.dead; });
  std::erase_if(_calls, [](const CallEntry& e) { return e.dead; });
}

}  // namespace kx
