#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace kx {

/// A timed routine: a coroutine that waits in game time or frames between its steps.
/// Started with Component::StartRoutine; inside, co_await Wait(seconds) or NextFrame().
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Routine frames come from a pool so that steady-state routines do not allocate.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    /// Game time at which the routine may resume (seconds).
    double resumeAt = 0.0;
    /// Real time at which the routine may resume (seconds), for real-time waits.
    double resumeAtUnscaled = 0.0;
    /// First frame on which the routine may resume.
    int64_t resumeFrame = 0;
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(_handle, {}); }
  bool Valid() const { return static_cast<bool>(_handle); }

 private:
  void Reset() {
    if (_handle) {
      _handle.destroy();
      _handle = {};
    }
  }
  Handle _handle;
};

/// Waits a number of seconds of game time (stands still at time scale 0). At least one frame.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits a number of seconds of real time, whatever the time scale. At least one frame.
struct WaitRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace kx
