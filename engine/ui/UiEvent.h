#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kx {

/// A list of callbacks a control calls (a click, a new value). Listeners are added at
/// start-up, not per frame.
template <class... Args>
class UiEvent {
 public:
  /// Adds a callback, called after the ones already there.
  void AddListener(std::function<void(Args...)> listener) { _listeners.push_back(std::move(listener)); }
  /// Drops every callback.
  void RemoveAllListeners() { _listeners.clear(); }
  /// Number of callbacks.
  size_t ListenerCount() const { return _listeners.size(); }
  /// Calls every listener in the order they were added.
  void Invoke(Args... args) const {
    // Index loop: a listener may add another.
    for (size_t i = 0; i < _listeners.size(); ++i) {
      _listeners[i](args...);
    }
  }

 private:
  std::vector<std::function<void(Args...)>> _listeners;
};

}  // namespace kx
