#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace kx {

class Component;

/// The timed routines and delayed calls of one scene's components. The scene starts and
/// stops them for its components and runs the due ones once a frame.
class RoutineScheduler {
 public:
  /// Game-time comparisons allow for the rounding of summed frame times, seconds.
  static constexpr double kTimeSlack = 1e-6;

  RoutineScheduler();
  /// Destroys the routines still waiting.
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Takes a routine over and runs it to its first wait. Returns its id for Stop.
  uint64_t Start(Component& owner, Routine::Handle routine);
  /// Stops one routine.
  void Stop(uint64_t id);
  /// Stops every routine of a component.
  void StopAll(const Component& owner);
  /// Routines still running.
  size_t Count() const;

  /// Calls operation op of the owner (an index of its named operations) after a number of
  /// seconds of game time.
  void Schedule(Component& owner, int op, float seconds);
  /// Cancels every pending call of op on the owner.
  void Cancel(const Component& owner, int op);
  /// True while a call of op on the owner is pending.
  bool Pending(const Component& owner, int op) const;

  /// Stops every routine and cancels every call of a component whose life ends.
  void Forget(const Component& owner);
  /// Resumes the routines and runs the calls that are due at this frame's time.
  void Run();
  /// Drops finished and cancelled entries (after removals, so a frame's scans stay short).
  void Compact();
  /// Destroys every routine and call at once (scene teardown).
  void Clear();

 private:
  struct RoutineEntry {
    Routine::Handle handle;
    Component* owner;
    uint64_t id;
    bool dead;
  };
  struct CallEntry {
    Component* owner;
    int op;
    double due;
    bool dead;
  };

  void Resume(size_t index);
  bool IsRunning(uint64_t id) const;
  void Kill(RoutineEntry& e);

  std::vector<RoutineEntry> _routines;
  uint64_t _nextId = 1;
  // Routines mid-step, innermost last: a routine that starts or stops another runs here.
  std::vector<uint64_t> _runningStack;
  std::vector<CallEntry> _calls;
};

}  // namespace kx
